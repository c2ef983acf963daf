/*
 * Runs the game against a private Xvfb server and looks at its windows through Xlib, xdotool and
 * /proc. The session makes a temporary runtime folder and starts the server; StartGame forks
 * children pointed at both, and the window queries travel over the session's own display
 * connection. That folder's path in a child's environment also marks the child as belonging to
 * this session, which is how GameProcesses finds strays. The destructor ends the games first, then
 * the strays, the server and the folder. WindowManager needs a session whose display is open.
 */
#include "x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// The split keeps the nanosecond field below one billion: 1500 ms becomes 1 s and 500,000,000 ns.
// A signal may cut the sleep short, which only makes WaitUntil look sooner.
void Nap(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

// Windows come and go while they are listed and asked about: a window gone
// in between is no failure of the test. Any other error is.
XErrorHandler defaultErrorHandler = nullptr;
// Returning 0 lets the failed Xlib call come back to its caller, which then sees a zero status or
// a null image. Xlib's default handler would end the whole test process instead. BadMatch is among
// them because XGetImage raises it for a window that is no longer viewable.
int SurviveVanishedWindows(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch) return 0;
  return defaultErrorHandler != nullptr ? defaultErrorHandler(display, error) : 0;
}

// Xvfb names its display on this descriptor once it accepts clients.
std::string ReadDisplayNumber(int fd, double seconds) {
  std::string number;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    // The 100 ms slices bring the loop back to the deadline even when nothing is ever written.
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    // End of file means the server died or was never executed, so give up now rather than wait out
    // the deadline. Digits without their newline count as no answer, since the number could be cut
    // short.
    if (read(fd, &c, 1) != 1) break;
    if (c == '\n') return number;
    number += c;
  }
  return "";
}

// Reads to the end of the stream without asking for a size, because files under /proc report a
// size of zero. A file that cannot be opened gives an empty string.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// The condition is tried before the clock is read, so a wait of 0 seconds still takes one look.
bool WaitUntil(const std::function<bool()>& condition, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    Nap(50);
  }
}

XvfbSession::XvfbSession() {
  // Orphans of the game (a box left behind) come to us, so none outlives the test.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  // The handler is process-wide and is installed once. Installing it again for a second session
  // would save it as its own default, and an unexpected error would then call it without end.
  if (defaultErrorHandler == nullptr) defaultErrorHandler = XSetErrorHandler(SurviveVanishedWindows);
  char pattern[] = "/tmp/twsmokeXXXXXX";
  runtime_ = mkdtemp(pattern);
  StartServer();
}

// Does nothing but return false while a server is recorded; KillServer clears that record, so the
// two can be called in turn.
bool XvfbSession::StartServer() {
  int ready[2];
  if (server_ > 0 || pipe(ready) != 0) return false;
  server_ = fork();
  if (server_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a killed test
    close(ready[0]);
    // The descriptor stays open across exec, and its number tells Xvfb where to write the display
    // it picked for itself.
    const std::string fd = std::to_string(ready[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
           static_cast<char*>(nullptr));
    // _exit, not exit: the child must not run the test's exit handlers or flush its copied output
    // buffers.
    _exit(127);
  }
  // With our copy of the write end still open, the read would never see end of file if the server
  // died.
  close(ready[1]);
  const std::string number = server_ > 0 ? ReadDisplayNumber(ready[0], 60) : "";
  close(ready[0]);
  if (!number.empty()) {
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
  }
  // Also reached when a number came but the connection failed. The server is reaped and forgotten,
  // so a later StartServer can try again.
  if (display_ == nullptr && server_ > 0) {
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
    server_ = -1;
  }
  return display_ != nullptr;
}

void XvfbSession::KillServer() {
  // Our own connection first: Xlib would end the test when it broke.
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
  if (server_ > 0) {
    kill(server_, SIGKILL);
    waitpid(server_, nullptr, 0);
  }
  server_ = -1;
}

XvfbSession::~XvfbSession() {
  // Holds only children that WaitExit has not reaped, so no pid here has been passed on to another
  // process.
  for (pid_t g : games_) {
    kill(g, SIGKILL);
    waitpid(g, nullptr, 0);
  }
  // Children the games forked. Their parents are dead by now, so they have become our own children
  // and waitpid can reap them.
  for (pid_t left : GameProcesses()) {
    kill(left, SIGKILL);
    waitpid(left, nullptr, 0);
  }
  if (display_) XCloseDisplay(display_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
  // Collects what had already ended by itself; a zombie has no executable link, so GameProcesses
  // passes over it.
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  std::string cmd = "rm -rf '" + runtime_ + "'";
  if (system(cmd.c_str()) != 0) {
  }
}

pid_t XvfbSession::StartGame(const std::string& errFile, bool withDisplay, const std::string& videoDriver) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // As a desktop session starts a program, whatever started the test.
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_DFL);
    // The mask of blocked signals survives exec, so one blocked by the test runner would stay
    // blocked in the game.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Otherwise SDL could open its window on the desktop's Wayland session, where the Xlib queries
    // would not find it.
    unsetenv("WAYLAND_DISPLAY");
    if (videoDriver.empty()) {
      unsetenv("SDL_VIDEODRIVER");
    } else {
      setenv("SDL_VIDEODRIVER", videoDriver.c_str(), 1);
    }
    if (withDisplay) {
      setenv("DISPLAY", name_.c_str(), 1);
    } else {
      unsetenv("DISPLAY");
    }
    // GameProcesses searches for exactly this entry, so the two must change together.
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The display drivers keep allocations until exit; the unit tests
    // check our own leaks.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 0);
    if (FILE* f = freopen(errFile.c_str(), "w", stderr); f == nullptr) _exit(126);
    execl(TW_GAME_BINARY, TW_GAME_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  games_.push_back(pid);
  return pid;
}

// A pid that is not an unreaped child of ours also runs to the timeout, so ask only once for each
// process.
int XvfbSession::WaitExit(pid_t pid, double seconds) {
  int result = -1000;
  WaitUntil(
      [&] {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        // Once reaped, the pid may be given to another process, which the destructor would then
        // kill.
        std::erase(games_, pid);
        // Only the low eight bits of an exit code arrive: exit(-1) is seen as 255, and the signed
        // cast turns it back into -1.
        result = WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -2000;
        return true;
      },
      seconds);
  return result;
}

std::vector<pid_t> XvfbSession::GameProcesses() {
  std::vector<pid_t> found;
  char game[PATH_MAX];
  // The exe links in /proc hold resolved paths, so the game's path must be resolved before
  // comparing.
  if (realpath(TW_GAME_BINARY, game) == nullptr) return found;
  const std::string mark = "XDG_RUNTIME_DIR=" + runtime_;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* entry = readdir(proc)) {
    // Names that are not numbers, such as "self", become 0 and are skipped.
    const pid_t pid = static_cast<pid_t>(atoi(entry->d_name));
    if (pid <= 0) continue;
    const std::string dir = std::string("/proc/") + entry->d_name;
    char exe[PATH_MAX];
    const ssize_t n = readlink((dir + "/exe").c_str(), exe, sizeof exe - 1);
    if (n <= 0 || std::string(exe, static_cast<size_t>(n)) != game) continue;  // zombies have none
    const std::string environment = ReadWhole(dir + "/environ");
    // The entries are separated by null bytes. Each is compared whole, so a longer path that
    // starts with ours does not match.
    for (size_t at = 0; at < environment.size();) {
      const size_t end = environment.find('\0', at);
      if (environment.compare(at, end - at, mark) == 0) {
        found.push_back(pid);
        break;
      }
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  closedir(proc);
  return found;
}

// Appends the descendants of w, parents before children, but not w itself. Depth matters because a
// window manager puts the game's window inside a frame. If a window vanishes midway, only its
// branch is left out.
void XvfbSession::Collect(Window w, std::vector<Window>* out) {
  Window root, parent, *children = nullptr;
  unsigned n = 0;
  if (!XQueryTree(display_, w, &root, &parent, &children, &n)) return;
  for (unsigned i = 0; i < n; ++i) {
    out->push_back(children[i]);
    Collect(children[i], out);
  }
  if (children) XFree(children);
}

std::string XvfbSession::TitleOf(Window w) {
  std::string title;
  Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
  Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units, so 1024 reads up to 4096 bytes of title. A window
  // without the property gives an empty title.
  if (XGetWindowProperty(display_, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

std::vector<Window> XvfbSession::WindowsTitled(const std::string& title) {
  std::vector<Window> all, titled;
  Collect(DefaultRootWindow(display_), &all);
  for (Window w : all)
    if (TitleOf(w) == title) titled.push_back(w);
  return titled;
}

Window XvfbSession::WaitForWindow(const std::string& title, double seconds) {
  Window found = 0;
  WaitUntil(
      [&] {
        for (Window w : WindowsTitled(title)) {
          XWindowAttributes a;
          // IsViewable also requires every ancestor to be mapped. WaitForNoWindow has no such
          // test, so a hidden window with the title still keeps it waiting.
          if (XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable) {
            found = w;
            return true;
          }
        }
        return false;
      },
      seconds);
  return found;
}

bool XvfbSession::WaitForNoWindow(const std::string& title, double seconds) {
  return WaitUntil([&] { return WindowsTitled(title).empty(); }, seconds);
}

bool XvfbSession::Size(Window w, int* width, int* height) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(display_, w, &a)) return false;
  *width = a.width;
  *height = a.height;
  return true;
}

unsigned long XvfbSession::Pixel(Window w, int x, int y) {
  XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return 0xFFFFFFFFul;
  // The mask leaves 24 bits, so no real pixel can equal the failure value 0xFFFFFFFF.
  const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return p;
}

bool XvfbSession::SyncWithWindowManager(double seconds) {
  Window root = DefaultRootWindow(display_);
  // Never mapped: a window manager answers this request for unmapped windows too, by setting the
  // property on the asker.
  const Window asker = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = asker;
  event.xclient.message_type = XInternAtom(display_, "_NET_REQUEST_FRAME_EXTENTS", False);
  event.xclient.format = 32;
  const bool answered = WaitUntil(
      [&] {
        // Asked again at every look: a window manager that has just started
        // may take a request before it listens, and then sleep on it.
        XSendEvent(display_, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(display_);
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, asker, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) != Success ||
            data == nullptr)
          return false;
        XFree(data);
        return count == 4;
      },
      seconds);
  XDestroyWindow(display_, asker);
  XFlush(display_);
  return answered;
}

WindowManager::WindowManager(XvfbSession& x) {
  const std::string display = DisplayString(x.display());
  pid_ = fork();
  if (pid_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("DISPLAY", display.c_str(), 1);
    if (freopen("/dev/null", "w", stderr) == nullptr) _exit(126);
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  // A window manager that follows the EWMH sets this on the root window. If openbox cannot be
  // executed it never appears, and Running stays false after the full wait.
  const Atom check = XInternAtom(x.display(), "_NET_SUPPORTING_WM_CHECK", False);
  running_ = WaitUntil(
      [&] {
        Atom type;
        int format;
        unsigned long count = 0, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x.display(), DefaultRootWindow(x.display()), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &after, &data) != Success ||
            data == nullptr)
          return false;
        XFree(data);
        return count == 1;
      },
      kPatience);
  // openbox names itself before it takes requests: a window mapped in
  // between would wait for good.
  running_ = running_ && x.SyncWithWindowManager(kPatience);
}

WindowManager::~WindowManager() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string XvfbSession::Titles() {
  std::vector<Window> all;
  Collect(DefaultRootWindow(display_), &all);
  std::string titles;
  for (Window w : all)
    if (const std::string t = TitleOf(w); !t.empty()) titles += "\"" + t + "\" ";
  return titles;
}

std::string XvfbSession::NoGameWindow(pid_t game) {
  return "no window titled " + kGameCaption + "; the windows: " + Titles() + "; " + Describe(game);
}

std::string XvfbSession::Describe(pid_t pid) {
  const std::string dir = "/proc/" + std::to_string(pid);
  const std::string stat = ReadWhole(dir + "/stat");
  if (stat.empty()) return "process " + std::to_string(pid) + " gone";
  // The name in parentheses may itself contain spaces or a parenthesis, so search from the right:
  // in "12 (a) b) S 1" the state is S, two places after the last one.
  const size_t state = stat.rfind(')');
  std::string text = "process " + std::to_string(pid) + " state " + stat.substr(state + 2, 1) + ", threads wait in";
  if (DIR* tasks = opendir((dir + "/task").c_str())) {
    while (dirent* task = readdir(tasks))
      if (task->d_name[0] != '.') text += " " + ReadWhole(dir + "/task/" + task->d_name + "/wchan");
    closedir(tasks);
  }
  return text;
}

void XvfbSession::RequestClose(Window w) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers to the client that created the window.
  XSendEvent(display_, w, False, NoEventMask, &event);
  XFlush(display_);
}

// The arguments pass through a shell, so special characters need quoting. The result is a raw wait
// status: 0 for success, 256 for an exit code of 1.
int XvfbSession::Xdotool(const std::string& args) {
  const std::string cmd = "DISPLAY=" + name_ + " xdotool " + args + " >/dev/null 2>&1";
  return system(cmd.c_str());
}
