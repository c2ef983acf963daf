/*
 * Runs the application with its quit set to the third frame and checks start-up from outside: the
 * window, the first picture, the accelerators and the single-instance lock with its clean-up of
 * leftover files. The accelerator test calls Init without Run and hands key messages to
 * TranslateAccelerator itself. The lock test points XDG_RUNTIME_DIR at its scratch folder and puts
 * the former state back at the end.
 */
#include "game/app/capp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/process.h"
#include "tests/support/scratch_dir.h"

using namespace platform;

namespace {

// The game's own application object, quitting after a few frames.
class QuittingApp : public CAPP {
 public:
  int frames = 0;
  int Update() override {
    if (++frames == 3) PostQuitMessage(0);
    return CAPP::Update();
  }
};

}  // namespace

TEST(AppStartup, OpensTheCentredWindowAndClearsWhite) {
  HeadlessBackend backend;
  QuittingApp app;
  // Constructing the object is enough to make it the one App() returns.
  EXPECT_EQ(&App(), &app);
  EXPECT_EQ(app.Run(nullptr, nullptr, "", 10), 0);
  ASSERT_NE(app.mainWindow, nullptr);
  EXPECT_EQ(app.mainWindow->caption, "Tesselwick製品版 Ver 1.00");
  EXPECT_STREQ(app.className, "classname");
  EXPECT_STREQ(app.propertyName, "winprop");
  EXPECT_TRUE(app.mainWindow->visible);
  Rect client;
  GetClientRect(app.mainWindow, &client);
  EXPECT_EQ(client.Width(), 800);
  EXPECT_EQ(client.Height(), 600);
  // Centred on x = 960: the outer width is 800 of client area and 6 of frame, so the left edge is
  // 960 - 403 = 557.
  EXPECT_EQ(app.mainWindow->outer.left, 960 - 806 / 2);
  EXPECT_EQ(app.frameExtraWidth, 6);
  EXPECT_EQ(app.frameExtraHeight, 25);
  EXPECT_EQ(app.pauseWhenInactive, 1);
  EXPECT_EQ(app.closeConfirm, 1);
  EXPECT_EQ(app.ScreenMode, 6);  // start, boot, the logo's set-up
  EXPECT_EQ(app.frames, 3);
  EXPECT_TRUE(backend.boxes.empty());
  // The size comes first, since the loop below would pass on an empty frame.
  ASSERT_EQ(backend.graphics.lastFrame.size(), 800u * 600u);
  for (std::uint32_t pixel : backend.graphics.lastFrame) ASSERT_EQ(pixel, 0xFFFFFFFFu);
}

// Outside the test because WindowProcedure is a plain function pointer, which cannot carry
// captured state.
std::vector<std::uint64_t> commands;
std::int64_t RecordCommands(WindowHandle, MessageKind kind, std::uint64_t wParam, std::int64_t) {
  // The mask drops the accelerator mark in the high word: 0x10003 is recorded as 3.
  if (kind == MessageKind::Command) commands.push_back(wParam & 0xFFFF);
  return 0;
}

TEST(AppStartup, AcceleratorsBecomeCommandsOnlyWithTheirExactModifiers) {
  struct Case {
    std::uint64_t key;
    std::int64_t modifiers;
    int command;  // -1: not an accelerator
  } cases[] = {
      {VK_ESCAPE, 0, 0},  {VK_ESCAPE, kKeyRepeat, 0}, {VK_RETURN, kKeyAlt, 1}, {VK_RETURN, 0, -1},
      {VK_RETURN, kKeyAlt | kKeyCtrl, -1}, {'H', 0, 3}, {'H', kKeyShift, -1}, {VK_KANJI, 0, 6},
      {'J', 0, -1},
  };
  HeadlessBackend backend;
  QuittingApp app;
  app.Init();
  WindowClass cls;
  cls.className = "recorder";
  cls.procedure = RecordCommands;
  ASSERT_NE(RegisterClassEx(cls), 0);
  WindowHandle window = CreateWindowEx("recorder", "", 0, 0, 0, 10, 10);
  for (const Case& c : cases) {
    commands.clear();
    const Message key{window, MessageKind::KeyDown, c.key, c.modifiers};
    // The command is sent, not posted, so the list is already filled when the call returns.
    EXPECT_EQ(TranslateAccelerator(window, app.accelerators, key), c.command >= 0) << c.key;
    EXPECT_EQ(commands, c.command >= 0 ? std::vector<std::uint64_t>{std::uint64_t(c.command)}
                                       : std::vector<std::uint64_t>{})
        << c.key;
  }
}

// A run killed in the middle of a save leaves its temporary file behind.
// The next start removes such leftovers once it holds the single-instance
// lock; a start refused because another run holds it touches nothing.
TEST(AppStartup, LeftoverWriteTemporariesGoOnceTheLockIsHeld) {
  ScratchDir dir;
  // The lock file goes to the scratch folder too.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // Copied, because setenv may invalidate the text getenv pointed to. Afterwards the pointer
  // itself is only compared with null.
  const std::string previousRuntime = runtime != nullptr ? runtime : "";
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  const std::string name = "leftovers";
  ScratchDir::Write("save/.twtmpK1ll3d", "half a save");
  ScratchDir::Write("save/save01.dat", "a save");
  ScratchDir::Write("config/.twtmpAbCdEf", "half the settings");
  {
    // The test plays the other run by holding the lock itself. The block also destroys the refused
    // application and its backend before the second start makes new ones.
    InstanceLock* other = nullptr;
    ASSERT_EQ(AcquireInstanceLock(name, &other), InstanceLockResult::Taken);
    HeadlessBackend backend;
    QuittingApp app;
    app.SetMutexName(name.c_str());
    EXPECT_EQ(app.Run(nullptr, nullptr, "", 10), -1);
    // Released only after the refused run, so that the second start can take the lock.
    ReleaseInstanceLock(other);
  }
  EXPECT_EQ(ScratchDir::List("save"), ".twtmpK1ll3d save01.dat");
  EXPECT_EQ(ScratchDir::List("config"), ".twtmpAbCdEf");

  HeadlessBackend backend;
  QuittingApp app;
  app.SetMutexName(name.c_str());
  EXPECT_EQ(app.Run(nullptr, nullptr, "", 10), 0);
  // The temporary is gone and the finished save stays; svl01.dat comes from this run itself, as
  // conf.dat does below.
  EXPECT_EQ(ScratchDir::List("save"), "save01.dat svl01.dat");
  EXPECT_EQ(ScratchDir::List("config"), "conf.dat");
  EXPECT_EQ(ScratchDir::Read("save/save01.dat"), "a save");
  // A variable that was unset is removed again, which is not the same as leaving it empty.
  if (runtime != nullptr) {
    ::setenv("XDG_RUNTIME_DIR", previousRuntime.c_str(), 1);
  } else {
    ::unsetenv("XDG_RUNTIME_DIR");
  }
}
