/*
 * Runs the application frame on the headless backend and checks what a whole run leaves behind:
 * device attempts, message boxes, frame starts, handled messages and the exit code. A test sets up
 * its faults and timed events on the backend first, then hands control to RunFrame, which returns
 * once the loop has ended. What must happen during the run is done from the onUpdate hook or from
 * AtMs callbacks. Clock values are microseconds of virtual time, so 16 ms reads 16000 and the
 * bounds can be tight.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "frame_fixture.h"

using namespace platform;

namespace {

const char* const kInit = "DirectX Graphicsの初期化に失敗しました";
const char* const kCreate = "DirectX デバイスの作成に失敗しました。";
// E_FAIL is 0x80004005, which printed as a signed 32-bit number gives -2147467259.
const std::string kEFail = "Error(-2147467259)";


std::vector<std::pair<std::string, std::string>> Boxes(const HeadlessBackend& backend) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const BoxRecord& b : backend.boxes) out.emplace_back(b.text, b.caption);
  return out;
}

}  // namespace

// Each failed attempt leads to the next weaker one, and the first success stops the search: with
// hw failing, hw and sw are tried and ref is not. A fallback that works stays silent, so no box
// may appear.
TEST(DeviceCreation, FallsBackFromHardwareToSoftwareToReference) {
  using Attempt = std::pair<D3DDEVTYPE, std::uint32_t>;
  const Attempt hw{D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING};
  const Attempt sw{D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
  const Attempt ref{D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING};
  struct Case {
    std::set<Attempt> failing;
    std::vector<Attempt> tried;
  } cases[] = {
      {{}, {hw}},
      {{hw}, {hw, sw}},
      {{hw, sw}, {hw, sw, ref}},
  };
  for (const Case& c : cases) {
    HeadlessBackend backend;
    backend.graphics.failCreate = c.failing;
    RecordingFrame frame;
    frame.onUpdate = QuitAfter(1);
    EXPECT_EQ(RunFrame(frame), 0);
    EXPECT_EQ(backend.graphics.createAttempts, c.tried);
    EXPECT_TRUE(backend.boxes.empty());
  }
}

// A failure is reported once at each level it passes on its way out, from the innermost step to
// kInit last. The run then returns 1 without an Update or a Shutdown, which is why no quit is
// posted here.
TEST(DeviceCreation, EachFailureShowsItsBoxesInOrderAndEndsWithOne) {
  const HRESULT createFailure = D3DERR_OUTOFVIDEOMEMORY;
  struct Case {
    const char* name;
    std::function<void(HeadlessGraphics&)> fault;
    std::vector<std::pair<std::string, std::string>> boxes;
  } cases[] = {
      {"no Direct3D object", [](HeadlessGraphics& g) { g.noGraphics = true; },
       {{"DirectX インスタンスの生成に失敗しました。", kEFail}, {kInit, kEFail}}},
      {"display mode unreadable", [](HeadlessGraphics& g) { g.failDisplayMode = true; },
       {{kCreate, kEFail}, {kInit, kEFail}}},
      {"no usable device type",
       [](HeadlessGraphics& g) { g.unusableTypes = {D3DDEVTYPE_HAL, D3DDEVTYPE_REF}; },
       {{"デバイスの環境チェックに失敗しました。\nお使いのパソコンではDirectXがお使いになれません。", kEFail},
        {kCreate, kEFail},
        {kInit, kEFail}}},
      {"every creation fails",
       [&](HeadlessGraphics& g) {
         // A code other than E_FAIL shows which box carries the device's own result: the REF box
         // does, while the two outer boxes still show E_FAIL.
         g.createResult = createFailure;
         g.failCreate = {{D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
                         {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
                         {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING}};
       },
       {{"DirectX デバイスの作成に失敗しました(REF)", "Error(" + std::to_string(createFailure) + ")"},
        {kCreate, kEFail},
        {kInit, kEFail}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend backend;
    c.fault(backend.graphics);
    RecordingFrame frame;
    EXPECT_EQ(RunFrame(frame), 1);
    EXPECT_EQ(Boxes(backend), c.boxes);
    for (const BoxRecord& b : backend.boxes) {
      EXPECT_EQ(b.owner, nullptr);
      EXPECT_EQ(b.flags, MB_OK);
    }
    EXPECT_TRUE(frame.frameStarts.empty());
    EXPECT_EQ(frame.shutdowns, 0);
  }
}

TEST(DeviceCreation, PresentParametersForWindowAndFullScreen) {
  HeadlessBackend backend;
  RecordingFrame frame;
  // Run creates the windowed device; calling CreateDevice again from frame 1, with that device in
  // place, takes the reset path instead. The one recorded reset therefore holds the full-screen
  // parameters, whose 800 by 600 matches the size Init passes to SetWindowRect.
  frame.onUpdate = QuitAfter(1, [&](int) {
    frame.fullScreenDevice = 1;
    EXPECT_EQ(frame.CreateDevice(), S_OK);
  });
  const D3DPRESENT_PARAMETERS* first = nullptr;
  EXPECT_EQ(RunFrame(frame), 0);
  (void)first;
  ASSERT_EQ(backend.graphics.resets.size(), 1u);
  const D3DPRESENT_PARAMETERS& full = backend.graphics.resets[0];
  EXPECT_EQ(full.BackBufferWidth, 800u);
  EXPECT_EQ(full.BackBufferHeight, 600u);
  EXPECT_EQ(full.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(full.SwapEffect, D3DSWAPEFFECT_COPY);
  EXPECT_FALSE(full.Windowed);
  EXPECT_EQ(full.FullScreen_RefreshRateInHz, 60u);
  EXPECT_EQ(full.FullScreen_PresentationInterval, D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_EQ(frame.windowedBackBufferWidth, 800);
  EXPECT_EQ(frame.fullScreenBackBufferHeight, 600);
}

TEST(DeviceCreation, FailedResetShowsItsBoxAndTheProgramGoesOn) {
  HeadlessBackend backend;
  backend.graphics.resetResult = E_FAIL;
  RecordingFrame frame;
  HRESULT reset = S_OK;
  frame.onUpdate = QuitAfter(3, [&](int n) {
    if (n == 1) reset = frame.CreateDevice();
  });
  EXPECT_EQ(RunFrame(frame), 0);
  EXPECT_EQ(reset, E_FAIL);
  EXPECT_EQ(Boxes(backend), (std::vector<std::pair<std::string, std::string>>{
                                {"DirectX デバイスのリセットに失敗しました", kEFail}}));
  EXPECT_EQ(frame.frameStarts.size(), 3u);
}

TEST(Pacing, FramesStartSixteenMillisecondsApartAndLateFramesAreNotMadeUp) {
  HeadlessBackend backend;
  backend.idleStep = 10;  // 10 microseconds a spin
  RecordingFrame frame;
  frame.onUpdate = QuitAfter(40, [&](int n) {
    // Frame 20's start is already recorded here, so the 40 ms fall in the gap to frame 21, which
    // is index 20 below.
    if (n == 20) backend.AdvanceMs(40);  // a slow frame
  });
  EXPECT_EQ(RunFrame(frame), 0);
  ASSERT_EQ(frame.frameStarts.size(), 40u);
  // The loop can notice a due frame up to one idle step late, hence the upper bounds. Gaps after
  // the slow one must again be at least 16000, which fails if the loop hurries to catch up.
  for (size_t i = 1; i < frame.frameStarts.size(); ++i) {
    const std::int64_t gap = frame.frameStarts[i] - frame.frameStarts[i - 1];
    if (i == 20) {
      // The next frame follows the slow one at once.
      EXPECT_GE(gap, 40000);
      EXPECT_LE(gap, 40000 + backend.idleStep);
    } else {
      EXPECT_GE(gap, 16000) << i;
      EXPECT_LE(gap, 16000 + backend.idleStep) << i;  // 16 ms, not 16.67
    }
  }
  EXPECT_EQ(frame.shutdowns, 1);
}

TEST(Pacing, SleepingBetweenFramesKeepsTheirStartsAndWakesForEachMessage) {
  // The same run spinning and sleeping between frames.
  struct Run {
    std::vector<std::int64_t> starts, handled;  // clock at each frame and at each message
    int sleeps = 0;
  };
  struct Frame : RecordingFrame {
    HeadlessBackend* backend = nullptr;
    std::vector<std::int64_t> handledAt;
    std::int64_t WindowProc(WindowHandle window, MessageKind message, std::uint64_t wParam,
                            std::int64_t lParam) override {
      if (message == MessageKind::User) handledAt.push_back(backend->now);
      return RecordingFrame::WindowProc(window, message, wParam, lParam);
    }
  };
  constexpr std::int64_t kSpin = 10;
  auto run = [](bool sleeping) {
    HeadlessBackend backend;
    backend.sleeping = sleeping;
    backend.idleStep = kSpin;
    // The message at 70 ms has to land inside frame 4's slow 20 ms, or the fourth due time below
    // would not hold.
    for (int ms : {5, 23, 24, 70}) backend.AtMs(ms, [&backend] { backend.Send(MessageKind::User); });
    Frame frame;
    frame.backend = &backend;
    frame.onUpdate = QuitAfter(8, [&](int n) {
      if (n == 4) backend.AdvanceMs(20);  // a slow frame, during which a message comes
    });
    EXPECT_EQ(RunFrame(frame), 0);
    return Run{frame.frameStarts, frame.handledAt, backend.sleeps};
  };
  const Run spun = run(false), slept = run(true);
  EXPECT_EQ(spun.sleeps, 0);
  EXPECT_GT(slept.sleeps, 0);
  for (const Run* r : {&spun, &slept}) {
    ASSERT_EQ(r->starts.size(), 8u);
    for (size_t i = 1; i < r->starts.size(); ++i) {
      // Index 4 is the gap after frame 4: its own 20 ms exceed the 16 ms pace, so the next start
      // is due at 20000, not at 36000.
      const std::int64_t gap = r->starts[i] - r->starts[i - 1], least = i == 4 ? 20000 : 16000;
      EXPECT_GE(gap, least) << i;
      EXPECT_LE(gap, least + kSpin) << i;
    }
    // Handled as soon as they come, the last one once the slow frame is over.
    ASSERT_EQ(r->handled.size(), 4u);
    // The first three are due at their send times. The fourth arrives while Update is still busy,
    // so it waits until frame 4's start plus 20000.
    const std::int64_t due[] = {5000, 23000, 24000, r->starts[3] + 20000};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_GE(r->handled[i], due[i]) << i;
      EXPECT_LE(r->handled[i], due[i] + kSpin) << i;
    }
  }
}

// Init turns pausing on, so a window in the background gets no Update, yet the message at 100 ms
// still has to reach WindowProc.
TEST(Pacing, InactiveWindowRunsNoFrameButHandlesMessages) {
  HeadlessBackend backend;
  backend.foreground = false;
  backend.AtMs(100, [&] { backend.Send(MessageKind::User, 1); });
  backend.AtMs(200, [&] {
    backend.foreground = true;
    backend.Send(MessageKind::User, 2);
  });
  RecordingFrame frame;
  frame.onUpdate = QuitAfter(3);
  EXPECT_EQ(RunFrame(frame), 0);
  ASSERT_EQ(frame.frameStarts.size(), 3u);
  EXPECT_GE(frame.frameStarts[0], 200000);
  EXPECT_EQ(std::count(frame.handled.begin(), frame.handled.end(), MessageKind::User), 2);
  EXPECT_FALSE(backend.starved);
}

// No frame runs, so the quit at 50 ms is the only way out. Code 7 differs from the plain 0, which
// shows that Run passes the quit code on.
TEST(Pacing, QuitWhileWaitingInactiveRunsShutdownAndReturnsItsCode) {
  HeadlessBackend backend;
  backend.foreground = false;
  backend.AtMs(50, [] { PostQuitMessage(7); });
  RecordingFrame frame;
  EXPECT_EQ(RunFrame(frame), 7);
  EXPECT_TRUE(frame.frameStarts.empty());
  EXPECT_EQ(frame.shutdowns, 1);
  EXPECT_EQ(frame.direct3D, nullptr);  // released after the shutdown hook
}

// A fatal frame returns 0 just like a normal quit, so the box and the absent Shutdown are what
// tell them apart. No quit is posted: the error itself has to end the loop.
TEST(FatalFrame, FailingUpdateOrPresentEndsWithZeroAndNoShutdown) {
  struct Case {
    const char* name;
    int updateResult;
    HRESULT presentResult;
    std::string caption;
  } cases[] = {
      {"update", 5, S_OK, "Error(5)"},
      {"present", 0, E_FAIL, kEFail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend backend;
    backend.graphics.presentResult = c.presentResult;
    RecordingFrame frame;
    frame.onUpdate = [&](int n) { return n == 2 ? c.updateResult : 0; };
    if (c.presentResult != S_OK) frame.onUpdate = [](int) { return 0; };
    EXPECT_EQ(RunFrame(frame), 0);
    EXPECT_EQ(Boxes(backend), (std::vector<std::pair<std::string, std::string>>{{"エラーが発生しました。", c.caption}}));
    EXPECT_EQ(backend.boxes[0].owner, nullptr);
    EXPECT_EQ(frame.shutdowns, 0);
  }
}

TEST(LostDevice, FramesGoOnAboutTenASecondUntilTheResetSucceeds) {
  HeadlessBackend backend;
  backend.graphics.lostChecksBeforeNotReset = 5;
  RecordingFrame frame;
  frame.onUpdate = QuitAfter(20, [&](int n) {
    if (n == 3) backend.graphics.LoseDevice();
  });
  EXPECT_EQ(RunFrame(frame), 0);
  ASSERT_EQ(frame.frameStarts.size(), 20u);
  // Frame 3's present finds the device lost; frames 4 to 9 each wait 100 ms
  // in the check (five still lost, the sixth resets); then 16 ms again.
  for (int i = 4; i <= 9; ++i) {
    // Index i holds frame i + 1, so this gap spans frame i. The upper bound leaves room for the 16
    // ms pace on top of the 100 ms wait.
    const std::int64_t gap = frame.frameStarts[i] - frame.frameStarts[i - 1];
    EXPECT_GE(gap, 100000) << i;
    EXPECT_LT(gap, 120000) << i;
  }
  EXPECT_LE(frame.frameStarts[11] - frame.frameStarts[10], 17000);
  EXPECT_EQ(frame.releases, 1);
  EXPECT_EQ(frame.restores, 1);
  EXPECT_EQ(frame.deviceLost, 0);
  EXPECT_TRUE(backend.boxes.empty());
  EXPECT_EQ(frame.renders, 20);
}

TEST(LostDevice, FailedRestoreIsRetriedEveryFrame) {
  struct Case {
    const char* name;
    HRESULT resetResult;
    int restoreResult;
    const char* box;
    size_t boxes;  // frames 2 to 6 each try again while the reset fails
  } cases[] = {
      {"reset fails", E_FAIL, 0, "DirectX デバイスの復元に失敗しました", 5},
      // After a good reset the device works: the next check clears the loss.
      {"resources fail", S_OK, -3, "DirectX リソースの取得に失敗しました", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend backend;
    RecordingFrame frame;
    frame.restoreResult = c.restoreResult;
    frame.onUpdate = QuitAfter(6, [&](int n) {
      // Frame 1 loses the device and sets the reset result; its Present notices, and the five
      // later frames run the check. A failing reset shows a box in each of them, a failing restore
      // only once, since the successful reset has made the device usable.
      if (n == 1) {
        backend.graphics.LoseDevice();
        backend.graphics.resetResult = c.resetResult;
      }
    });
    EXPECT_EQ(RunFrame(frame), 0);
    ASSERT_EQ(backend.boxes.size(), c.boxes);
    for (const BoxRecord& b : backend.boxes) EXPECT_EQ(b.text, c.box);
    EXPECT_EQ(frame.deviceLost, c.boxes == 5 ? 1 : 0);
  }
}

// The button messages handled before each frame, by frame.
TEST(ButtonDelivery, APressAndItsReleaseBeforeOneFrameAreSeenByTwoFrames) {
  using K = MessageKind;
  // A release waits for the next frame when its press was handled since the last one, and whatever
  // was posted after it waits too, so order is kept. The double tap shows it: down goes to frame
  // 2, up and the second down to frame 3, the last up to frame 4. A release with no such press is
  // not held.
  const struct {
    const char* name;
    std::vector<K> posted;                 // during frame 1
    std::vector<std::vector<K>> perFrame;  // handled before frames 2, 3, 4
  } cases[] = {
      {"right tap, then a move", {K::RButtonDown, K::RButtonUp, K::MouseMove},
       {{K::RButtonDown}, {K::RButtonUp, K::MouseMove}, {}}},
      {"left tap", {K::LButtonDown, K::LButtonUp}, {{K::LButtonDown}, {K::LButtonUp}, {}}},
      {"middle tap", {K::MButtonDown, K::MButtonUp}, {{K::MButtonDown}, {K::MButtonUp}, {}}},
      {"double tap", {K::LButtonDown, K::LButtonUp, K::LButtonDown, K::LButtonUp},
       {{K::LButtonDown}, {K::LButtonUp, K::LButtonDown}, {K::LButtonUp}}},
      {"two buttons", {K::LButtonDown, K::RButtonDown, K::RButtonUp, K::LButtonUp},
       {{K::LButtonDown, K::RButtonDown}, {K::RButtonUp, K::LButtonUp}, {}}},
      {"a release alone", {K::RButtonUp, K::LButtonUp}, {{K::RButtonUp, K::LButtonUp}, {}, {}}},
  };
  const std::set<K> watched{K::LButtonDown, K::LButtonUp, K::MButtonDown, K::MButtonUp,
                            K::RButtonDown, K::RButtonUp, K::MouseMove};
  for (const auto& c : cases)
    for (bool sleeping : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (sleeping ? ", sleeping between frames" : ""));
      HeadlessBackend backend;
      backend.sleeping = sleeping;
      RecordingFrame frame;
      std::vector<std::vector<K>> seen;
      // Index of the first handled message no frame has claimed yet, so each Update collects just
      // what came since the last.
      std::size_t taken = 0;
      int sleepsBefore = 0, sleepsBetween = 0;
      frame.onUpdate = QuitAfter(4, [&](int n) {
        std::vector<K> before;
        for (; taken < frame.handled.size(); ++taken)
          if (watched.count(frame.handled[taken])) before.push_back(frame.handled[taken]);
        // What came before frame 1 precedes the posting and is dropped; frames 2 to 4 give the
        // three lists of perFrame.
        if (n > 1) seen.push_back(before);
        if (n == 1)
          for (K kind : c.posted) backend.Send(kind);
        if (n == 1) sleepsBefore = backend.sleeps;
        if (n == 2) sleepsBetween = backend.sleeps - sleepsBefore;
      });
      EXPECT_EQ(RunFrame(frame), 0);
      EXPECT_EQ(seen, c.perFrame);
      // A release held for the next frame lets the loop sleep until then.
      if (sleeping) {
        EXPECT_GT(sleepsBetween, 0);
      }
    }
}

// Holding the release for a frame would hold it for good here, as no frame runs in the background.
// Quit code 3 ends the wait at 200 ms.
TEST(ButtonDelivery, WhileInactiveATapIsHandledWithoutWaitingForAFrame) {
  HeadlessBackend backend;
  backend.foreground = false;
  backend.AtMs(100, [&] {
    backend.Send(MessageKind::RButtonDown);
    backend.Send(MessageKind::RButtonUp);
  });
  backend.AtMs(200, [] { PostQuitMessage(3); });
  RecordingFrame frame;
  EXPECT_EQ(RunFrame(frame), 3);
  EXPECT_TRUE(frame.frameStarts.empty());
  EXPECT_EQ(std::count(frame.handled.begin(), frame.handled.end(), MessageKind::RButtonUp), 1);
}
