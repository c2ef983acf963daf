#include "x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

namespace {

void Nap(int ms) {
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

// A window of the game may go while the tree is walked (SDL makes its
// window again for the renderer it picks); the walk skips it.
int IgnoreVanishedWindow(Display*, XErrorEvent*) { return 0; }

}  // namespace

XvfbSession::XvfbSession() {
  char pattern[] = "/tmp/twsmokeXXXXXX";
  runtime_ = mkdtemp(pattern);
  for (int n = 50 + getpid() % 200, tries = 0; tries < 20 && display_ == nullptr; ++n, ++tries) {
    name_ = ":" + std::to_string(n);
    if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) == 0) continue;
    server_ = fork();
    if (server_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a killed test
      execlp("Xvfb", "Xvfb", name_.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    for (int i = 0; i < 100 && display_ == nullptr; ++i) {
      Nap(50);
      display_ = XOpenDisplay(name_.c_str());
      if (display_ != nullptr) XSetErrorHandler(IgnoreVanishedWindow);
      int status = 0;
      if (display_ == nullptr && waitpid(server_, &status, WNOHANG) == server_) break;
    }
    if (display_ == nullptr) {
      kill(server_, SIGKILL);
      waitpid(server_, nullptr, 0);
      server_ = -1;
    }
  }
}

XvfbSession::~XvfbSession() {
  for (pid_t g : games_) {
    kill(g, SIGKILL);
    waitpid(g, nullptr, 0);
  }
  if (display_) XCloseDisplay(display_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
  std::string cmd = "rm -rf '" + runtime_ + "'";
  if (system(cmd.c_str()) != 0) {
  }
}

pid_t XvfbSession::StartGame(const std::string& errFile) {
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    setenv("DISPLAY", name_.c_str(), 1);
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

int XvfbSession::WaitExit(pid_t pid, double seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::erase(games_, pid);
      return WIFEXITED(status) ? static_cast<signed char>(WEXITSTATUS(status)) : -2000;
    }
    Nap(50);
  }
  return -1000;
}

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
  if (XGetWindowProperty(display_, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    title.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  return title;
}

Window XvfbSession::WaitForWindow(const std::string& title, double seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    std::vector<Window> all;
    Collect(DefaultRootWindow(display_), &all);
    for (Window w : all) {
      XWindowAttributes a;
      if (TitleOf(w) == title && XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable) return w;
    }
    Nap(50);
  }
  return 0;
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
  const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return p;
}

int XvfbSession::Xdotool(const std::string& args) {
  const std::string cmd = "DISPLAY=" + name_ + " xdotool " + args + " >/dev/null 2>&1";
  return system(cmd.c_str());
}
