/*
 * Runs RunFrame on a headless backend with a RecordingFrame and checks how a program starts,
 * refuses to start and ends. The single-instance tests hold the lock in real child processes,
 * since the point is what happens to it when its holder exits or is killed. Successful runs end
 * through QuitAfter in onUpdate; without it the frame loop would go on. The remaining tests cover
 * the frame's setters and the text copy helper.
 */
#include "engine/system/cmain.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "frame_fixture.h"

using namespace platform;

namespace {

// Each test gets its own runtime folder, so lock files never collide.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    // An array and not a pointer to a literal, because mkdtemp writes the real name into it.
    char pattern[] = "/tmp/twlockXXXXXX";
    path_ = mkdtemp(pattern);
    const char* old = getenv("XDG_RUNTIME_DIR");
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~RuntimeFolder() {
    if (hadOld_)
      setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    std::string cmd = "rm -rf '" + path_ + "'";
    // A failed removal is ignored, as the folder's name is unique and later tests don't use it.
    if (system(cmd.c_str()) != 0) {
    }
  }

 private:
  std::string path_, old_;
  bool hadOld_ = false;
};

// A child process that holds the lock until it is told to go. With `helper`
// it first forks a process of its own that lives on, as a message box's
// helper does, and hands back its pid.
pid_t HoldLockInChild(const char* name, int* release, pid_t* helper = nullptr) {
  int ready[2], go[2];
  if (pipe(ready) != 0 || pipe(go) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    InstanceLock* lock = nullptr;
    // The answer is written before the helper is forked, so the parent can read one byte and then
    // the helper's pid from the same pipe.
    const char ok = AcquireInstanceLock(name, &lock) == InstanceLockResult::Taken ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    // The helper is forked after the lock is taken and so inherits the holder's open descriptors.
    // The lock must come free even though this process lives on.
    if (helper != nullptr && fork() == 0) {
      // Running here, the helper is past whatever fork does for it.
      const pid_t self = getpid();
      if (write(ready[1], &self, sizeof self) != sizeof self) _exit(2);
      for (;;) pause();
    }
    char c;
    // Waits for a byte. The child has its own copy of the pipe's write end, so closing the
    // parent's end alone wouldn't wake it.
    if (read(go[0], &c, 1) < 0) _exit(3);
    _exit(0);
  }
  char c = 0;
  if (read(ready[0], &c, 1) != 1 || c != 'y') return -1;
  if (helper != nullptr && read(ready[0], helper, sizeof *helper) != sizeof *helper) return -1;
  *release = go[1];
  return pid;
}

}  // namespace

TEST(SingleInstance, SecondStartIsRefusedAndTheLockIsFreedWhenTheHolderEnds) {
  RuntimeFolder folder;
  const struct {
    const char* name;
    bool kill, helper;
  } cases[] = {
      {"holder exits", false, false},
      {"holder killed", true, false},
      {"holder killed, a process it forked lives on", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int release = -1;
    pid_t helper = 0;
    const pid_t holder = HoldLockInChild("mutexname", &release, c.helper ? &helper : nullptr);
    ASSERT_GT(holder, 0);
    {
      // The fork is already done, so the child has no copy of this backend. The scope ends it
      // before the second start builds its own.
      HeadlessBackend backend;
      RecordingFrame frame;
      frame.SetMutexName("mutexname");
      // A refused start returns -1, shows one box without an owner and creates no window.
      EXPECT_EQ(RunFrame(frame), -1);
      ASSERT_EQ(backend.boxes.size(), 1u);
      EXPECT_EQ(backend.boxes[0].text, "二重起動できません");
      EXPECT_EQ(backend.boxes[0].caption, "エラー");
      EXPECT_EQ(backend.boxes[0].owner, nullptr);
      EXPECT_EQ(backend.boxes[0].flags, MB_ICONERROR);
      EXPECT_EQ(MainWindow(), nullptr);
    }
    if (c.kill) {
      kill(holder, SIGKILL);
    } else if (write(release, "x", 1) != 1) {
      FAIL();
    }
    // Without this wait the second start could run while the holder is still ending and be
    // refused.
    waitpid(holder, nullptr, 0);
    close(release);
    if (c.helper) {
      ASSERT_GT(helper, 0);
    }

    HeadlessBackend backend;
    RecordingFrame frame;
    frame.SetMutexName("mutexname");
    frame.onUpdate = QuitAfter(1);
    EXPECT_EQ(RunFrame(frame), 0);
    EXPECT_TRUE(backend.boxes.empty());
    // The helper has to stay alive through the second start, so it is killed last. The test for a
    // positive pid matters: kill with 0 would signal the whole process group.
    if (helper > 0) kill(helper, SIGKILL);
  }
}

TEST(SingleInstance, EmptyNameSkipsTheCheck) {
  RuntimeFolder folder;
  InstanceLock* lock = nullptr;
  // The empty name is taken here first, and the frame, which has no mutex name either, still
  // starts. An empty name therefore excludes nobody, and the frame's mutex stays null.
  ASSERT_EQ(AcquireInstanceLock("", &lock), InstanceLockResult::Taken);
  HeadlessBackend backend;
  RecordingFrame frame;
  frame.onUpdate = QuitAfter(1);
  EXPECT_EQ(RunFrame(frame), 0);
  EXPECT_EQ(frame.mutex, nullptr);
  ReleaseInstanceLock(lock);
}

TEST(RunStartup, FailuresShowTheirBoxAndEndWithZero) {
  // An init result of 1 shows a box while 2 ends without one. Each of these runs returns 0, unlike
  // the -1 of a refused second start.
  struct Case {
    const char* name;
    int initResult;
    bool takeClass, failWindow;
    const char* box;  // null: no box
  } cases[] = {
      {"init fails", 1, false, false, "初期化に失敗しました"},
      {"init ends quietly", 2, false, false, nullptr},
      {"class not registered", 0, true, false, "ウィンドウの登録に失敗しました"},
      {"window not created", 0, false, true, "ウィンドウの作成に失敗しました"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessBackend backend;
    backend.failCreateWindow = c.failWindow;
    // Registering the class name beforehand makes the frame's own registration fail.
    if (c.takeClass) {
      WindowClass taken;
      taken.className = "testclass";
      taken.procedure = DefWindowProc;
      ASSERT_NE(RegisterClassEx(taken), 0);
    }
    RecordingFrame frame;
    frame.initResult = c.initResult;
    EXPECT_EQ(RunFrame(frame), 0);
    EXPECT_TRUE(frame.frameStarts.empty());
    if (c.box == nullptr) {
      EXPECT_TRUE(backend.boxes.empty());
    } else {
      ASSERT_EQ(backend.boxes.size(), 1u);
      EXPECT_EQ(backend.boxes[0].text, c.box);
      EXPECT_EQ(backend.boxes[0].caption, "エラー");
      EXPECT_EQ(backend.boxes[0].owner, nullptr);
      EXPECT_EQ(backend.boxes[0].flags, MB_ICONERROR);
    }
  }
}

TEST(RunStartup, WindowFindsItsObjectThroughTheProperty) {
  HeadlessBackend backend;
  RecordingFrame frame;
  // The message is sent on update 1 and the loop ends on update 2, so the window procedure has to
  // find the frame through its property while the loop is still running.
  frame.onUpdate = QuitAfter(2, [&](int n) {
    if (n == 1) backend.Send(MessageKind::User, 1, 2);
  });
  EXPECT_EQ(RunFrame(frame), 0);
  EXPECT_STREQ(Kestrune::SYSTEM::WindowPropertyName, "testprop");
  EXPECT_EQ(GetProp(frame.mainWindow, "testprop"), &frame);
  ASSERT_FALSE(frame.handled.empty());
  EXPECT_EQ(frame.handled.back(), MessageKind::User);
}

TEST(FrameSetters, NamesConfirmAndAccelerators) {
  HeadlessBackend backend;
  RecordingFrame frame;
  frame.SetNames("cls", "first", "prop");
  // Empty names leave the earlier class name and caption as they were.
  frame.SetNames("", "", "other");
  EXPECT_STREQ(frame.className, "cls");
  EXPECT_STREQ(frame.caption, "first");
  EXPECT_STREQ(frame.propertyName, "prop");  // an already set property name stays

  // Values above 3 become 3. The argument is unsigned, so 0xFFFFFFFF counts as the largest value
  // and not as -1.
  for (auto [in, out] : {std::pair{0u, 0}, {1u, 1}, {2u, 2}, {3u, 3}, {7u, 3}, {0xFFFFFFFFu, 3}}) {
    frame.SetCloseConfirm(in);
    EXPECT_EQ(frame.closeConfirm, out) << in;
  }

  AcceleratorHandle table = CreateAcceleratorTable({{FVIRTKEY, VK_ESCAPE, 0}});
  EXPECT_EQ(frame.SetAccelerator(table), 0);
  // A null table is refused with 1 and the one already set stays.
  EXPECT_EQ(frame.SetAccelerator(nullptr), 1);
  EXPECT_EQ(frame.accelerators, table);

  EXPECT_EQ(frame.frameRate, 60);
  EXPECT_STREQ(frame.confirmCaption, "終了確認");
  EXPECT_STREQ(frame.confirmText, "終了しますか？");
}

TEST(FrameSetters, WindowRectCountsEachMetricOnceAndCentres) {
  HeadlessBackend backend;  // edge 2, frame 3, border 1, caption 19; screen 1920 x 1080
  RecordingFrame frame;
  // The width grows by 6, which is 2 + 3 + 1, and the height by the same 6 plus the caption's 19.
  // A position of -1 centres the window: 960 - 403 = 557 and 540 - 312 = 228, as half of 625 is
  // cut to 312.
  frame.SetWindowRect(-1, -1, 800, 600);
  EXPECT_EQ(frame.windowWidth, 806);
  EXPECT_EQ(frame.windowHeight, 625);
  EXPECT_EQ(frame.windowX, 960 - 403);
  EXPECT_EQ(frame.windowY, 540 - 312);
  // Positions from 0 up are taken as given, so 0 doesn't centre.
  frame.SetWindowRect(10, 0, 320, 240);
  EXPECT_EQ(frame.windowX, 10);
  EXPECT_EQ(frame.windowY, 0);
  EXPECT_EQ(frame.windowWidth, 326);
  backend.screenWidth = 801;
  // -5 centres just as -1 does. Screen and window are halved separately, 400 - 403 = -3, where
  // halving the difference of -5 would give -2.
  frame.SetWindowRect(-5, -1, 800, 600);
  EXPECT_EQ(frame.windowX, 400 - 403);  // halves truncate toward zero
}

TEST(CopyText, NeverSplitsATwoByteCharacter) {
  // Room for three bytes and the terminator. In the first text a one-byte and a two-byte character
  // fit exactly. In the second, the lead byte 0x82 would fit after "ab" but its partner wouldn't,
  // so both are left out.
  char out[4];
  Kestrune::SYSTEM::CopyText(out, sizeof out, "a\x82\xa0\x82\xa2");
  EXPECT_STREQ(out, "a\x82\xa0");
  Kestrune::SYSTEM::CopyText(out, sizeof out, "ab\x82\xa0");
  EXPECT_STREQ(out, "ab");
}
