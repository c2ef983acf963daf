#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>

#include <fstream>
#include <sstream>
#include <string>

#include "x11_session.h"

namespace {

const std::string kCaption = reinterpret_cast<const char*>(u8"Tesselwick製品版 Ver 1.00");

// Windows come and go while the window manager starts; a query of one
// that has just gone is no failure.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// A window manager in the session: full screen on X is its job.
class WindowManager {
 public:
  explicit WindowManager(XvfbSession& x) {
    const std::string display = DisplayString(x.display());
    pid_ = fork();
    if (pid_ == 0) {
      setenv("DISPLAY", display.c_str(), 1);
      if (freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    const Atom check = XInternAtom(x.display(), "_NET_SUPPORTING_WM_CHECK", False);
    for (int i = 0; i < 100 && !running_; ++i, usleep(50000)) {
      Atom type;
      int format;
      unsigned long count, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(x.display(), DefaultRootWindow(x.display()), check, 0, 1, False, XA_WINDOW, &type,
                             &format, &count, &after, &data) == Success &&
          data) {
        running_ = count == 1;
        XFree(data);
      }
    }
  }
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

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
  bool WaitFor(const std::string& line, double seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
      std::ifstream in(out_);
      std::string l;
      for (int n = 0; std::getline(in, l); ++n) {
        if (n < seen_) continue;
        if (l == line) {
          seen_ = n + 1;
          return true;
        }
      }
      usleep(50000);
    }
    return false;
  }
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

TEST(RealWindowInput, ClicksAndKeysReachTheMouseStateAndThePadAndAltEnterSwitchesToFullScreenAndBack) {
  XvfbSession x;
  ASSERT_TRUE(x.Ok()) << "Xvfb did not start";
  XSetErrorHandler(IgnoreXErrors);
  WindowManager wm(x);
  ASSERT_TRUE(wm.Running()) << "openbox did not start";
  Probe probe(x);
  const Window w = x.WaitForWindow(kCaption, 20);
  ASSERT_NE(w, 0u) << "no window titled " << kCaption;
  const std::string win = " --window " + std::to_string(w);
  x.Xdotool("windowfocus --sync" + win);
  // Frames run only while the window has the focus.
  ASSERT_TRUE(probe.WaitFor("running", 10));

  x.Xdotool("mousemove --sync" + win + " 120 340 mousedown 1 sleep 0.2 mouseup 1");
  EXPECT_TRUE(probe.WaitFor("left down 120 340", 10)) << probe.Output();
  EXPECT_TRUE(probe.WaitFor("left up 120 340", 10)) << probe.Output();
  // A quick click lands between two frames: one sees the press, the next the release.
  x.Xdotool("click 3");
  EXPECT_TRUE(probe.WaitFor("right down 120 340", 10)) << probe.Output();
  EXPECT_TRUE(probe.WaitFor("right up 120 340", 10)) << probe.Output();
  x.Xdotool("click 4");
  EXPECT_TRUE(probe.WaitFor("wheel 120 120 340", 10)) << probe.Output();

  // A key held over some frames is a press and then a release.
  x.Xdotool("keydown --delay 200 Return keyup Return");
  EXPECT_TRUE(probe.WaitFor("button 0 pressed", 10)) << probe.Output();
  EXPECT_TRUE(probe.WaitFor("button 0 released", 10)) << probe.Output();
  x.Xdotool("keydown --delay 200 Down keyup Down");
  EXPECT_TRUE(probe.WaitFor("direction 1 pressed", 10)) << probe.Output();
  // So is a quick tap between two polls.
  x.Xdotool("key Return");
  EXPECT_TRUE(probe.WaitFor("button 0 pressed", 10)) << probe.Output();
  EXPECT_TRUE(probe.WaitFor("button 0 released", 10)) << probe.Output();

  // Full screen is the desktop-sized window with the picture letterboxed:
  // on 1280x1024 it is 1280x960 from y = 32.
  x.Xdotool("key alt+Return");
  ASSERT_TRUE(probe.WaitFor("fullscreen 1", 10)) << probe.Output();
  int width = 0, height = 0;
  for (int i = 0; i < 100 && width != 1280; ++i, usleep(50000)) x.Size(w, &width, &height);
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 1024);
  x.Xdotool("mousemove" + win + " 640 512 click 1");
  EXPECT_TRUE(probe.WaitFor("left up 400 300", 10)) << probe.Output();
  x.Xdotool("mousemove" + win + " 640 10 click 1");  // in the bar above: y -14 as an unsigned word
  EXPECT_TRUE(probe.WaitFor("left up 400 65522", 10)) << probe.Output();

  x.Xdotool("key alt+Return");
  ASSERT_TRUE(probe.WaitFor("fullscreen 0", 10)) << probe.Output();
  for (int i = 0; i < 100 && width != 800; ++i, usleep(50000)) x.Size(w, &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}
