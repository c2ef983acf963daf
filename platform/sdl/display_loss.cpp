#include "platform/sdl/display_loss.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include "platform/sdl/sdl_message_box.h"

namespace platform {
namespace {

std::atomic<bool> lost{false}, taken{false};
pid_t owner = 0;
// The guarded call running on this thread, to abandon when the display breaks.
thread_local std::jmp_buf* guard = nullptr;

void Declare(const char* where) {
  if (lost.exchange(true)) return;
  std::fprintf(stderr, "lost the display: the connection to %s broke\n", where);
  std::fflush(stderr);
}

// Xlib calls this when the connection breaks and exits if it returns; SDL
// may be waiting inside Xlib for an event that will never come, so it does
// not return: the guarded call is abandoned where it stood.
int OnXConnectionBroken(Display* display) {
  // A box's child has its own connection and nothing of the game to end.
  if (getpid() != owner) {
    MessageBoxLostDisplay();
    _exit(1);
  }
  Declare(display != nullptr ? DisplayString(display) : "the X server");
  if (guard != nullptr) std::longjmp(*guard, 1);
  // Only SDL's calls reach the display, and they all run guarded; should a
  // library call it from elsewhere, nothing there can go on.
  EndMessageBoxes();
  _exit(1);
}

// SDL's Wayland driver reports a broken connection as a quit; only the
// display's own error state tells the two apart, or, before anything was
// read, the socket's hang-up, waited for up to `waitMs`. The library is
// SDL's, already loaded.
bool WaylandConnectionBroke(SDL_Window* window, int waitMs) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return false;
  using Query = int (*)(void*);
  const auto getError = reinterpret_cast<Query>(dlsym(library, "wl_display_get_error"));
  const auto getFd = reinterpret_cast<Query>(dlsym(library, "wl_display_get_fd"));
  bool broke = getError != nullptr && getError(info.info.wl.display) != 0;
  if (!broke && getFd != nullptr) {
    pollfd socket{getFd(info.info.wl.display), 0, 0};
    broke = poll(&socket, 1, waitMs) == 1 && (socket.revents & (POLLHUP | POLLERR)) != 0;
  }
  dlclose(library);
  return broke;
}

}  // namespace

void WatchDisplayConnection() {
  owner = getpid();
  // Before SDL opens the display: Xlib keeps a handler already set.
  XSetIOErrorHandler(OnXConnectionBroken);
}

bool DisplayLost() { return lost.load(); }

bool TakeDisplayLoss() { return lost.load() && !taken.exchange(true); }

void DisplayLostElsewhere() {
  const char* name = std::getenv("DISPLAY");
  Declare(name != nullptr && name[0] != '\0' ? name : "the X server");
}

bool CheckWaylandConnection(SDL_Window* window, int waitMs) {
  if (lost.load()) return true;
  if (!WaylandConnectionBroke(window, waitMs)) return false;
  const char* name = std::getenv("WAYLAND_DISPLAY");
  Declare(name != nullptr && name[0] != '\0' ? name : "wayland-0");
  return true;
}

bool RunOnDisplay(void (*call)(void*), void* context) {
  if (lost.load()) return false;
  std::jmp_buf here;
  std::jmp_buf* const outer = guard;
  if (setjmp(here) != 0) {
    guard = outer;
    return false;
  }
  guard = &here;
  call(context);
  guard = outer;
  return true;
}

}  // namespace platform
