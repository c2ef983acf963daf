#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "x11_session.h"

namespace {

// The input probe in the session's display, its standard output in a file.
class Probe {
 public:
  explicit Probe(XvfbSession& x) {
    char pattern[] = "/tmp/twprobeXXXXXX";
    const int fd = mkstemp(pattern);
    out_ = pattern;
    const std::string display = DisplayString(x.display());
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      dup2(fd, STDOUT_FILENO);
      if (freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
      execl(TW_INPUT_PROBE, TW_INPUT_PROBE, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fd);
  }
  ~Probe() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    unlink(out_.c_str());
  }

  // Waits for a line of output that is exactly `line`, after those already seen.
  bool WaitFor(const std::string& line, double seconds = kPatience) {
    return WaitUntil(
        [&] {
          std::ifstream in(out_);
          std::string l;
          for (int n = 0; std::getline(in, l); ++n) {
            if (n < seen_) continue;
            if (l == line) {
              seen_ = n + 1;
              return true;
            }
          }
          return false;
        },
        seconds);
  }
  pid_t pid() const { return pid_; }
  std::string Output() const {
    std::ifstream in(out_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  pid_t pid_ = -1;
  std::string out_;
  int seen_ = 0;
};

}  // namespace

TEST(RealWindowInput, ClicksAndKeysReachTheMouseStateAndThePadAndAltEnterOnlySwitchesToFullScreenAndBack) {
  XvfbSession x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  WindowManager wm(x);
  ASSERT_TRUE(wm.Running()) << "openbox did not start";
  Probe probe(x);
  Window w = x.WaitForWindow(kGameCaption, kPatience);
  ASSERT_NE(w, 0u) << x.NoGameWindow(probe.pid());
  x.Xdotool("windowfocus --sync --window " + std::to_string(w));
  // Frames run only while the window has the focus.
  ASSERT_TRUE(probe.WaitFor("running"));
  // The game has made and placed its window for good by now; the pointer
  // goes where the window manager has put it.
  w = x.WaitForWindow(kGameCaption, kPatience);
  ASSERT_NE(w, 0u) << "the window went";
  const std::string win = " --window " + std::to_string(w);
  x.Xdotool("windowfocus --sync" + win);
  ASSERT_TRUE(x.SyncWithWindowManager(kPatience)) << "openbox did not answer";

  // Each press is held until a frame has seen it.
  x.Xdotool("mousemove --sync" + win + " 120 340 mousedown 1");
  EXPECT_TRUE(probe.WaitFor("left down 120 340")) << probe.Output();
  x.Xdotool("mouseup 1");
  EXPECT_TRUE(probe.WaitFor("left up 120 340")) << probe.Output();
  // A quick click lands between two frames: one sees the press, the next the release.
  x.Xdotool("click 3");
  EXPECT_TRUE(probe.WaitFor("right down 120 340")) << probe.Output();
  EXPECT_TRUE(probe.WaitFor("right up 120 340")) << probe.Output();
  x.Xdotool("click 4");
  EXPECT_TRUE(probe.WaitFor("wheel 120 120 340")) << probe.Output();

  // Held keys are sampled once per frame, so each is held until seen.
  x.Xdotool("keydown Return");
  EXPECT_TRUE(probe.WaitFor("button 0 pressed")) << probe.Output();
  x.Xdotool("keyup Return");
  EXPECT_TRUE(probe.WaitFor("button 0 released")) << probe.Output();
  x.Xdotool("keydown Down");
  EXPECT_TRUE(probe.WaitFor("direction 1 pressed")) << probe.Output();
  x.Xdotool("keyup Down");
  EXPECT_TRUE(probe.WaitFor("direction 1 released")) << probe.Output();
  // A quick tap between two polls is a press and then a release too.
  x.Xdotool("key Return");
  EXPECT_TRUE(probe.WaitFor("button 0 pressed")) << probe.Output();
  EXPECT_TRUE(probe.WaitFor("button 0 released")) << probe.Output();
  // Two taps 12 ms apart, as input tools and remote desktops send them.
  x.Xdotool("key Down Down");
  for (int tap = 0; tap < 2; ++tap) {
    EXPECT_TRUE(probe.WaitFor("direction 1 pressed")) << tap << probe.Output();
    EXPECT_TRUE(probe.WaitFor("direction 1 released")) << tap << probe.Output();
  }

  // Full screen is the desktop-sized window with the picture letterboxed:
  // on 1280x1024 it is 1280x960 from y = 32.
  x.Xdotool("key alt+Return");
  ASSERT_TRUE(probe.WaitFor("fullscreen 1")) << probe.Output();
  int width = 0, height = 0;
  EXPECT_TRUE(WaitUntil([&] { return x.Size(w, &width, &height) && width == 1280 && height == 1024; }, kPatience))
      << width << "x" << height;
  x.Xdotool("mousemove" + win + " 640 512 click 1");
  EXPECT_TRUE(probe.WaitFor("left up 400 300")) << probe.Output();
  x.Xdotool("mousemove" + win + " 640 10 click 1");  // in the bar above: y -14 as an unsigned word
  EXPECT_TRUE(probe.WaitFor("left up 400 65522")) << probe.Output();

  x.Xdotool("key alt+Return");
  ASSERT_TRUE(probe.WaitFor("fullscreen 0")) << probe.Output();
  EXPECT_TRUE(WaitUntil([&] { return x.Size(w, &width, &height) && width == 800 && height == 600; }, kPatience))
      << width << "x" << height;

  // The Enter of Alt+Enter was no press for the game: the presses of Enter
  // are the two above and this one.
  x.Xdotool("key Return");
  EXPECT_TRUE(probe.WaitFor("button 0 released")) << probe.Output();
  const std::string out = probe.Output();
  int enters = 0;
  for (std::size_t at = out.find("button 0 pressed"); at != std::string::npos; at = out.find("button 0 pressed", at + 1))
    ++enters;
  EXPECT_EQ(enters, 3) << out;
}
