/*
 * Steps the game frame by frame and checks how ScreenMode and ScreenPhase move, what each frame
 * polls and what its tail does. Most tests call Boot, set the mode or a request directly and run
 * Frame, then read the result from app and from the headless backend, which supplies message box
 * answers and counts keyboard reads. The loop test instead goes through Run, to show that the quit
 * answer really ends the program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/screens/screen_fixture.h"

using platform::IDNO;
using platform::IDYES;
using platform::MessageKind;

namespace {

using ScreenMachine = ScreenFixture;

bool Has(const std::vector<MessageKind>& kinds, MessageKind kind) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

TEST_F(ScreenMachine, TheFirstFramesGoFromStartThroughTheBootToTheLogo) {
  // Mode and phase after each frame. The boot takes one frame and leaves the logo in its set-up
  // phase 1; the repeated last row shows that it then waits in phase 2.
  const struct {
    int mode, phase;
  } after[] = {{5, 0}, {6, 1}, {6, 2}, {6, 2}};
  ASSERT_EQ(app.ScreenMode, 4);
  for (const auto& frame : after) {
    Frame();
    EXPECT_EQ(app.ScreenMode, frame.mode);
    EXPECT_EQ(app.ScreenPhase, frame.phase);
  }
}

TEST_F(ScreenMachine, TheQuitQuestionIsAskedAtTheEndOfTheFrame) {
  Boot();
  const struct {
    int answer;
    int closeConfirm, quitRequest;
    bool closes;
  } cases[] = {{IDNO, 1, 0, false}, {IDYES, 3, 2, true}};
  // No clears the request, so the next frame does not ask. Yes leaves it at 2 and posts Close,
  // with closeConfirm at 3.
  for (const auto& c : cases) {
    backend.boxes.clear();
    backend.boxAnswers = {c.answer};
    app.QuitRequest = 2;
    Frame();
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].owner, app.mainWindow);
    EXPECT_EQ(backend.boxes[0].text, "終了しますか？");
    EXPECT_EQ(backend.boxes[0].caption, "終了確認");
    EXPECT_EQ(backend.boxes[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
    EXPECT_EQ(app.closeConfirm, c.closeConfirm);
    EXPECT_EQ(app.QuitRequest, c.quitRequest);
    EXPECT_EQ(Has(Drain(), MessageKind::Close), c.closes);
    if (!c.closes) {
      Frame();
      EXPECT_EQ(backend.boxes.size(), 1u) << "No is not asked again";
    }
  }
}

namespace {

// The game's loop, with an end button pressed on the fifth frame.
class EndButtonApp : public CAPP {
 public:
  int frames = 0;
  // The request is set before the base update, so the same frame's tail handles it. The limit of
  // 50 turns a loop that never ends into a failed count.
  int Update() override {
    if (++frames == 5) QuitRequest = 2;
    if (frames > 50) platform::PostQuitMessage(1);  // the question did not end the loop
    return CAPP::Update();
  }
};

}  // namespace

TEST(ScreenMachineLoop, YesEndsTheProgramWithoutAskingAgain) {
  ScratchDir scratch;
  platform::HeadlessBackend backend;
  backend.boxAnswers = {IDYES};
  EndButtonApp app;
  EXPECT_EQ(app.Run(nullptr, nullptr, "", 10), 0);
  EXPECT_EQ(app.frames, 5);
  EXPECT_EQ(backend.boxes.size(), 1u);
}

TEST_F(ScreenMachine, TheTailEndsTheFramesMouseEventsAndKeepsTheButtonLevels) {
  Boot();
  // This mode polls no input, so nothing refills the mouse state before it is checked.
  app.ScreenMode = 21;
  // Every event is set, and the levels alternate between left, middle and right, so a cleared or
  // swapped one would show.
  const MouseState before{12, 34, 120, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1};
  app.mouseState = before;
  Frame();
  const MouseState& after = app.mouseState;
  EXPECT_EQ(after.x, 12);
  EXPECT_EQ(after.y, 34);
  EXPECT_EQ(after.wheel, 0);
  EXPECT_EQ(after.leftChanged + after.middleChanged + after.rightChanged + after.moved, 0);
  EXPECT_EQ(after.leftDown, 1);
  EXPECT_EQ(after.middleDown, 0);
  EXPECT_EQ(after.rightDown, 1);
  EXPECT_EQ(after.leftUp, 0);
  EXPECT_EQ(after.middleUp, 1);
  EXPECT_EQ(after.rightUp, 0);
}

TEST_F(ScreenMachine, ScreensFromTheLogoOnPollTheInputOnceOtherModesOnlyRunTheTail) {
  Boot();
  const struct {
    int mode;
    int polls;
  } cases[] = {{6, 1},  {7, 1},  {8, 1},  {9, 1},  {10, 1}, {11, 1}, {12, 1}, {13, 0}, {14, 1}, {15, 1},
               {16, 0}, {17, 1}, {18, 1}, {19, 1}, {20, 0}, {21, 0}, {3, 0},  {-1, 0}, {99, 0}};
  for (const auto& c : cases) {
    app.ScreenMode = c.mode;
    app.ScreenPhase = 2;  // the built screens wait in their run phase
    // The counter keeps running through the test, so only the difference belongs to this frame.
    const int reads = backend.input.keyboardReads;
    Frame();
    EXPECT_EQ(backend.input.keyboardReads - reads, c.polls) << "mode " << c.mode;
    if (c.polls == 0) {
      EXPECT_EQ(app.ScreenMode, c.mode);
      EXPECT_EQ(app.ScreenPhase, 2);
    }
  }
}

TEST_F(ScreenMachine, TheOpenShortMenuRunsInPlaceOfTheScreenFromTheTitleOn) {
  Boot();
  Frame();  // the logo's set-up
  app.ShortMenuOpen = 1;
  const int reads = backend.input.keyboardReads;
  LeftUp(5, 5);
  Frame();
  // The click moved the logo on although the menu is open.
  EXPECT_EQ(app.ScreenPhase, 3) << "below the title the logo still runs";
  app.ScreenMode = 8;
  Frame();
  // One read comes from the logo's frame and one from the menu's. A third would mean that the
  // title had run beside the menu.
  EXPECT_EQ(backend.input.keyboardReads - reads, 2) << "the short menu polls too";
}
