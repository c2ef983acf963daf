#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "x11_session.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

TEST(RealWindow, OpensRendersWhiteRefusesASecondStartAndQuitsOnYes) {
  XvfbSession x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  const pid_t game = x.StartGame();
  Window w = x.WaitForWindow(kGameCaption, kPatience);
  ASSERT_NE(w, 0u) << x.NoGameWindow(game);
  // The window that shows the picture is the one to ask from here on.
  EXPECT_TRUE(WaitUntil(
      [&] {
        if (const Window now = x.WaitForWindow(kGameCaption, 0)) w = now;
        return x.Pixel(w, 400, 300) == 0xFFFFFFul;
      },
      kPatience))
      << std::hex << x.Pixel(w, 400, 300);
  int width = 0, height = 0;
  ASSERT_TRUE(x.Size(w, &width, &height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_EQ(x.Pixel(w, 0, 0), 0xFFFFFFul);
  EXPECT_EQ(x.Pixel(w, 799, 599), 0xFFFFFFul);

  // A second start shows the refusal and ends with -1 once it is answered.
  const std::string err = std::string(testing::TempDir()) + "second_start.err";
  const pid_t second = x.StartGame(err);
  const Window box = x.WaitForWindow(kRefusalCaption, kPatience);
  ASSERT_NE(box, 0u) << "no refusal box";
  EXPECT_EQ(x.WaitExit(game, 0.1), -1000) << "the first game must keep running";
  // Press its one button (the bottom middle of the box).
  int bw = 0, bh = 0;
  ASSERT_TRUE(x.Size(box, &bw, &bh));
  x.Xdotool("mousemove --window " + std::to_string(box) + " " + std::to_string(bw / 2) + " " +
            std::to_string(bh - 16) + " click 1");
  EXPECT_EQ(x.WaitExit(second, kPatience), -1) << "its error output: " << ReadFile(err);

  // Escape asks the quit question; Yes ends the game normally, through the
  // application object's destruction at exit.
  x.Xdotool("mousemove --window " + std::to_string(w) + " 400 300 key Escape");
  const Window question = x.WaitForWindow(kQuestionCaption, kPatience);
  ASSERT_NE(question, 0u) << "no quit question";
  int qw = 0, qh = 0;
  ASSERT_TRUE(x.Size(question, &qw, &qh));
  x.Xdotool("mousemove --window " + std::to_string(question) + " " + std::to_string(qw / 4) + " " +
            std::to_string(qh - 16) + " click 1");  // the left button, Yes
  EXPECT_EQ(x.WaitExit(game, kPatience), 0);
}

TEST(RealWindow, AStillPictureIsDrawnAgainWhenTheWindowIsUncovered) {
  XvfbSession x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  const pid_t game = x.StartGame();
  Window w = x.WaitForWindow(kGameCaption, kPatience);
  ASSERT_NE(w, 0u) << x.NoGameWindow(game);
  // Clicks past the logo and the attention notice (a click too early is
  // lost, one too many lands beside the title's buttons) until the title
  // keeps still with the pointer off its buttons.
  constexpr unsigned long kBlank = 0xFFFFFF, kLogo = 0xFAFAFC, kAttention = 0x0C0E18;
  unsigned long sky = 0;
  const bool onTitle = WaitUntil(
      [&] {
        if (const Window now = x.WaitForWindow(kGameCaption, 0)) w = now;
        x.Xdotool("mousemove --window " + std::to_string(w) + " 400 300 click 1 sleep 1");
        const unsigned long before = x.Pixel(w, 100, 100);
        usleep(1000000);
        sky = x.Pixel(w, 100, 100);
        return sky == before && sky != kBlank && sky != kLogo && sky != kAttention;
      },
      kPatience);
  ASSERT_TRUE(onTitle) << "not on the title: " << std::hex << sky;

  Display* d = x.display();
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0x00FF00;
  const Window cover = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1280, 1024, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(d, cover);
  XSync(d, False);
  usleep(300000);
  XDestroyWindow(d, cover);
  XSync(d, False);
  unsigned long shown = 0;
  EXPECT_TRUE(WaitUntil([&] { return (shown = x.Pixel(w, 100, 100)) == sky; }, kPatience))
      << std::hex << shown << " where the title showed " << sky;
}
