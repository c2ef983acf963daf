/*
 * Drives the application's message handling on a headless backend, with no loop running. The
 * fixture starts the app up to its first frame, and each test then sets a few app fields by hand
 * and delivers messages in one of two ways: through SendMessage to the main window, or as a whole
 * Message given to app.DispatchWindowMessage. Results are read from three places: the app's own
 * fields, what the backend recorded (boxes, device resets, presentation), and the messages left in
 * the queue. Queued messages stay until a test takes them out, so the queue has to be empty before
 * a check on it means anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/app/capp.h"
#include "platform/headless/headless_backend.h"

using namespace platform;

namespace {

// The application started up to its first frame, without running the loop.
class WindowProcTest : public ::testing::Test {
 protected:
  // The order matters: the window must exist before SetProp can tie the app to it, and Direct3D,
  // display and application setup follow once that tie is in place. The property name is also
  // copied from the app into the shared WindowPropertyName buffer, so both spell the same key.
  WindowProcTest() {
    app.Init();
    app.RegisterWindowClass();
    app.CreateMainWindow();
    SetProp(app.mainWindow, app.propertyName, &app);
    Kestrune::SYSTEM::CopyText(Kestrune::SYSTEM::WindowPropertyName, sizeof Kestrune::SYSTEM::WindowPropertyName,
                               app.propertyName);
    app.InitDirect3D();
    app.InitDisplay();
    app.InitApplication();
    // Discards whatever startup queued, so that a later Drain reports what the test itself caused.
    Drain();
  }

  // Returns the handler's own result, and its effects are complete on return. Anything it posts is
  // still waiting in the queue, to be seen with Drain.
  std::int64_t Send(MessageKind kind, std::uint64_t wParam = 0, std::int64_t lParam = 0) {
    return SendMessage(app.mainWindow, kind, wParam, lParam);
  }
  // Takes every queued message out without handling it.
  std::vector<MessageKind> Drain() {
    // Passing true to PeekMessage removes each message as it is read; without that the loop would
    // see the same one forever.
    std::vector<MessageKind> kinds;
    Message m;
    while (PeekMessage(&m, true)) kinds.push_back(m.kind);
    return kinds;
  }
  // Looks for presence alone: position in the queue and repeats make no difference.
  static bool Has(const std::vector<MessageKind>& kinds, MessageKind kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
  }

  // Declared before app so that it is constructed first and destroyed last; the app then has a
  // backend for its whole life.
  HeadlessBackend backend;
  CAPP app;
};

// Packs a position as mouse messages carry it, x in the low word and y in the next. The masks keep
// a negative x from filling the y word with ones: At(-5, -10) is 0xFFF6FFFB, whose words read back
// unsigned as 65531 and 65526.
std::int64_t At(int x, int y) { return (x & 0xFFFF) | (static_cast<std::int64_t>(y & 0xFFFF) << 16); }
// Puts the delta in the high word. Going through 16 bits first drops the sign extension:
// Wheel(-120) is 0xFF880000, with nothing above bit 31.
std::uint64_t Wheel(int delta) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(delta)) << 16; }

// Compares raw bytes, so a field added to MouseState is checked without a change here, but padding
// would count too. Show needs the new field added by hand.
bool SameMouse(const MouseState& a, const MouseState& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
std::string Show(const MouseState& m) {
  char text[160];
  std::snprintf(text, sizeof text, "x %d y %d wheel %d changed %d%d%d down %d%d%d up %d%d%d moved %d", m.x, m.y,
                m.wheel, m.leftChanged, m.middleChanged, m.rightChanged, m.leftDown, m.middleDown, m.rightDown,
                m.leftUp, m.middleUp, m.rightUp, m.moved);
  return text;
}

}  // namespace

// Each row seeds the whole state, sends its steps and compares every field, so a handler that
// touches one field too many fails as well.
TEST_F(WindowProcTest, PointerMessagesWriteTheMouseStateAsTheirRowsSay) {
  struct Step {
    MessageKind kind;
    std::uint64_t wParam;
    std::int64_t lParam;
  };
  // Fields: x, y, wheel, changed l m r, down l m r, up l m r, moved.
  const MouseState rest{7, 9, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0};
  // Rules the rows pin down: a button message sets its changed flag, makes down and up opposites,
  // and leaves the position alone, so At(1, 2) still gives 7, 9. A move reads its words unsigned
  // and sets moved. A wheel message reads them signed, so -3 stays -3, and stores the position
  // without setting moved.
  const struct {
    const char* name;
    std::vector<Step> steps;
    MouseState before, after;
  } cases[] = {
      {"move", {{MessageKind::MouseMove, 0, At(200, 100)}}, rest, {200, 100, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
      {"move left of and above the picture reads as unsigned words",
       {{MessageKind::MouseMove, 0, At(-5, -10)}},
       rest,
       {65531, 65526, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1}},
      {"left down", {{MessageKind::LButtonDown, 0, At(1, 2)}}, rest, {7, 9, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0}},
      {"left up",
       {{MessageKind::LButtonUp, 0, At(1, 2)}},
       {7, 9, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0},
       {7, 9, 0, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0}},
      {"middle down", {{MessageKind::MButtonDown, 0, 0}}, rest, {7, 9, 0, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0}},
      {"middle up",
       {{MessageKind::MButtonUp, 0, 0}},
       {7, 9, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0},
       {7, 9, 0, 0, 1, 0, 0, 0, 0, 1, 1, 1, 0}},
      {"right down", {{MessageKind::RButtonDown, 0, 0}}, rest, {7, 9, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0}},
      {"right up",
       {{MessageKind::RButtonUp, 0, 0}},
       {7, 9, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0},
       {7, 9, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0}},
      {"press and release in one frame is a release",
       {{MessageKind::LButtonDown, 0, 0}, {MessageKind::LButtonUp, 0, 0}},
       {7, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {7, 9, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {"wheel towards the user at the pointer's client position",
       {{MessageKind::MouseWheel, Wheel(-120), At(-3, 50)}},
       rest,
       {-3, 50, -120, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}},
      {"wheel away, two notches",
       {{MessageKind::MouseWheel, Wheel(240), At(640, 480)}},
       rest,
       {640, 480, 240, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Overwrites everything the previous row left, which keeps the rows independent of their
    // order.
    app.mouseState = c.before;
    for (const Step& s : c.steps) EXPECT_EQ(Send(s.kind, s.wParam, s.lParam), 0);
    EXPECT_TRUE(SameMouse(app.mouseState, c.after)) << Show(app.mouseState) << "\nwanted " << Show(c.after);
  }
}

// Traces closeConfirm through a close. From 1 the box appears and the value is 2 while it is open;
// yes leaves 3 and quits, no puts back 1. Starting from 0, 2 or 3 the close quits at once and
// leaves the value as it was.
TEST_F(WindowProcTest, CloseAsksOnlyWhileConfirmationIsDueAndNeverDestroysTheWindow) {
  const struct {
    int confirm;
    int answer;  // 0: no box expected
    int confirmAfter;
    bool quits;
  } cases[] = {
      {1, IDYES, 3, true}, {1, IDNO, 1, false}, {0, 0, 0, true}, {2, 0, 2, true}, {3, 0, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("closeConfirm " + std::to_string(c.confirm) + " answer " + std::to_string(c.answer));
    backend.boxes.clear();
    backend.boxAnswers.clear();
    if (c.answer) backend.boxAnswers.push_back(c.answer);
    // A value the app never holds in these rows, so the later check for 2 also fails if the hook
    // did not run.
    int confirmDuringBox = -1;
    // The hook captures a local of this pass by reference, so each pass must install a new one
    // before it sends anything.
    backend.duringBox = [&](const BoxRecord&) { confirmDuringBox = app.closeConfirm; };
    app.closeConfirm = c.confirm;
    EXPECT_EQ(Send(MessageKind::Close), 0);
    EXPECT_EQ(app.closeConfirm, c.confirmAfter);
    const auto queued = Drain();
    EXPECT_EQ(Has(queued, MessageKind::Quit), c.quits);
    EXPECT_FALSE(Has(queued, MessageKind::Destroy));
    // Stops the test on a mismatch, because the checks below index boxes[0].
    ASSERT_EQ(backend.boxes.size(), c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(confirmDuringBox, 2);
      EXPECT_EQ(backend.boxes[0].text, "終了しますか？");
      EXPECT_EQ(backend.boxes[0].caption, "終了確認");
      EXPECT_EQ(backend.boxes[0].flags, MB_YESNO | MB_ICONQUESTION);
      EXPECT_EQ(backend.boxes[0].owner, app.mainWindow);
    }
  }
}

// The inner close arrives while closeConfirm is 2, so it queues the quit without a box. Answering
// no to the outer question does not take that quit back.
TEST_F(WindowProcTest, ACloseWhileTheQuestionIsOpenQuitsWithoutASecondQuestion) {
  backend.duringBox = [&](const BoxRecord&) { Send(MessageKind::Close); };
  backend.boxAnswers.push_back(IDNO);
  Send(MessageKind::Close);
  EXPECT_EQ(backend.boxes.size(), 1u);
  EXPECT_TRUE(Has(Drain(), MessageKind::Quit));
}

// Escape asks the same question but, when accepted, posts a Close instead of quitting. A yes
// leaves closeConfirm at 3, which is why the Close that follows goes through without a second box;
// 0 gets there with no box at all.
TEST_F(WindowProcTest, EscapeAsksAndPostsACloseThatThenQuitsWithoutAsking) {
  const struct {
    int confirm;
    int answer;
    int confirmAfter;
    bool closes;
  } cases[] = {{1, IDYES, 3, true}, {1, IDNO, 1, false}, {0, 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE("closeConfirm " + std::to_string(c.confirm) + " answer " + std::to_string(c.answer));
    backend.boxes.clear();
    if (c.answer) backend.boxAnswers.push_back(c.answer);
    app.closeConfirm = c.confirm;
    app.DispatchWindowMessage(Message{app.mainWindow, MessageKind::KeyDown, VK_ESCAPE, 0});
    EXPECT_EQ(app.closeConfirm, c.confirmAfter);
    EXPECT_EQ(backend.boxes.size(), c.answer ? 1u : 0u);
    Message m;
    // Takes one message and requires it to be the Close, so anything queued ahead of it would fail
    // the row. The kind is read after PeekMessage succeeds, since m is not filled in otherwise.
    const bool posted = PeekMessage(&m, true) && m.kind == MessageKind::Close;
    EXPECT_EQ(posted, c.closes);
    if (!posted) continue;
    // Nothing pumps the queue here, so the posted message has to be handed on by the test.
    app.DispatchWindowMessage(m);
    EXPECT_EQ(backend.boxes.size(), c.answer ? 1u : 0u) << "the posted close asks nothing";
    EXPECT_TRUE(Has(Drain(), MessageKind::Quit));
  }
}

// Opening sets both fields to 1 whatever state was left behind. Closing moves the state to 3 but
// keeps ShortMenuOpen at 1: the key starts the closing and does not finish it.
TEST_F(WindowProcTest, TheShortMenuCommandOpensAClosedMenuAndClosesAnOpenOne) {
  const struct {
    int open, state, openAfter, stateAfter;
  } cases[] = {{0, 0, 1, 1}, {0, 2, 1, 1}, {1, 1, 1, 3}, {1, 2, 1, 3}};
  for (const auto& c : cases) {
    app.ShortMenuOpen = c.open;
    app.ShortMenuState = c.state;
    app.DispatchWindowMessage(Message{app.mainWindow, MessageKind::KeyDown, 'H', 0});
    EXPECT_EQ(app.ShortMenuOpen, c.openAfter) << c.open << " " << c.state;
    EXPECT_EQ(app.ShortMenuState, c.stateAfter) << c.open << " " << c.state;
  }
}

TEST_F(WindowProcTest, EachTriggerSwitchesToFullScreenAndBackToACentredWindow) {
  const struct {
    const char* name;
    MessageKind kind;
    std::uint64_t wParam;
    std::int64_t lParam;
  } triggers[] = {
      {"Alt+Enter", MessageKind::KeyDown, VK_RETURN, kKeyAlt},
      {"title bar double click", MessageKind::NcLButtonDblClk, 0, 0},
      {"maximise", MessageKind::SysCommand, SC_MAXIMIZE, 0},
  };
  for (const auto& t : triggers) {
    SCOPED_TRACE(t.name);
    // Every trigger is a toggle. Going to full screen and then back leaves the app windowed, which
    // is the start the next trigger relies on.
    for (const int full : {1, 0}) {
      SCOPED_TRACE(full ? "to full screen" : "to window");
      app.displayModeChanged = 0;
      // Resets pile up over the passes, so the check is for exactly one more than before this
      // message.
      const std::size_t resets = backend.graphics.resets.size();
      app.DispatchWindowMessage(Message{app.mainWindow, t.kind, t.wParam, t.lParam});
      EXPECT_EQ(app.fullScreen, full);
      EXPECT_EQ(app.fullScreenDevice, full);
      EXPECT_EQ(app.displayModeChanged, 1);
      // Entries 11 and 12 mirror each other: the current mode's entry holds 'c' and the other 'n',
      // and a switch must write both.
      EXPECT_EQ(app.ConfigValueTable[11], full ? 'c' : 'n');
      EXPECT_EQ(app.ConfigValueTable[12], full ? 'n' : 'c');
      ASSERT_EQ(backend.graphics.resets.size(), resets + 1);
      EXPECT_EQ(backend.graphics.resets.back().Windowed, !full);
      EXPECT_EQ(app.mainWindow->style, full ? app.fullScreenStyle : app.windowedStyle);
      EXPECT_EQ(backend.presentation.fullScreen, bool(full));
      const Rect outer = backend.presentation.outer, client = backend.presentation.client;
      if (full) {
        EXPECT_EQ(outer.Width(), 1920);
        EXPECT_EQ(outer.Height(), 1080);
      } else {
        EXPECT_EQ(client.Width(), 800);
        EXPECT_EQ(client.Height(), 600);
        // The outer rectangle is what gets centred. With a frame adding 6 and 25, it is 806 by
        // 625, so left is 557 and top is 227, the half pixel of 455 / 2 being dropped. Another
        // frame size would need new numbers here.
        EXPECT_EQ(outer.left, (1920 - 806) / 2);
        EXPECT_EQ(outer.top, (1080 - 625) / 2);
        EXPECT_EQ(outer.Width(), 800 + app.frameExtraWidth);
        EXPECT_EQ(outer.Height(), 600 + app.frameExtraHeight);
      }
    }
  }
  EXPECT_TRUE(backend.boxes.empty());
}

// The window is already windowed, so SetFullScreen(0) must return without a device reset or a
// raised displayModeChanged.
TEST_F(WindowProcTest, OtherSystemCommandsAndTheKanjiKeyLeaveThePresentationAlone) {
  app.DispatchWindowMessage(Message{app.mainWindow, MessageKind::KeyDown, VK_KANJI, 0});
  Send(MessageKind::SysCommand, SC_MAXIMIZE | 2);  // the whole command is compared
  Send(MessageKind::SysCommand, SC_MINIMIZE);
  app.SetFullScreen(0);
  EXPECT_EQ(app.fullScreen, 0);
  EXPECT_EQ(app.displayModeChanged, 0);
  EXPECT_TRUE(backend.graphics.resets.empty());
  EXPECT_TRUE(Drain().empty());
}

// The failed reset is reported once and does not roll back: the app's flag and the presentation
// both still end in full screen.
TEST_F(WindowProcTest, AFailedResetShowsItsBoxAndTheSwitchGoesOn) {
  backend.graphics.resetResult = E_FAIL;
  Send(MessageKind::NcLButtonDblClk);
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].text, "DirectX デバイスのリセットに失敗しました");
  EXPECT_EQ(app.fullScreen, 1);
  EXPECT_TRUE(backend.presentation.fullScreen);
}

TEST_F(WindowProcTest, ScreenSaverAndMonitorPowerAreRefusedAndImeNotificationsCloseTheInputMethod) {
  EXPECT_EQ(Send(MessageKind::SysCommand, SC_SCREENSAVE), 0);
  EXPECT_EQ(Send(MessageKind::SysCommand, SC_MONITORPOWER, 2), 0);
  EXPECT_EQ(backend.screenSaverAllowed, 0);
  // A control for the check above: default processing does raise the counter, so its staying 0
  // shows that the handler kept the command from getting there.
  DefWindowProc(app.mainWindow, MessageKind::SysCommand, SC_SCREENSAVE, 0);
  EXPECT_EQ(backend.screenSaverAllowed, 1) << "what default processing would have done";

  // Startup may already have closed the input method, so the count is taken relative to this
  // point. One close is expected per message, whatever the notification value.
  const int closed = backend.inputMethodClosed;
  for (std::uint64_t notification : {0x0, 0x5, 0x8}) EXPECT_EQ(Send(MessageKind::ImeNotify, notification), 0);
  EXPECT_EQ(backend.inputMethodClosed, closed + 3);
}

TEST_F(WindowProcTest, DestroyQuitsAndFocusAndKeyMessagesDoNothing) {
  for (MessageKind kind : {MessageKind::SetFocus, MessageKind::KillFocus, MessageKind::KeyDown})
    EXPECT_EQ(Send(kind, 'A'), 0);
  // Also empties the queue, so the Quit found below can have come from Destroy alone.
  EXPECT_TRUE(Drain().empty());
  Send(MessageKind::Destroy);
  EXPECT_TRUE(Has(Drain(), MessageKind::Quit));
}
