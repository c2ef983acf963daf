#pragma once
// The display connection can break under the running game: the X server
// ends with its session, Xwayland with its compositor, a remote connection
// drops. Xlib's own answer is exit(), whose teardown then calls SDL on the
// dead connection, where SDL waits forever. Instead every call that may
// reach the display runs through OnDisplay: when the connection breaks
// inside it, the call is abandoned, the loss is said once on standard error,
// and the backend ends the game in order (status 1) without touching the
// display again.
#include <type_traits>

struct SDL_Window;

namespace platform {

// Before SDL opens the display.
void WatchDisplayConnection();
// SDL's Wayland driver reports a broken connection only as a quit: true
// when the connection of `window` broke (the loss is then declared), its
// hang-up waited for up to `waitMs`.
bool CheckWaylandConnection(SDL_Window* window, int waitMs = 0);

bool DisplayLost();
// True on the first call after the loss, so the quit is posted once.
bool TakeDisplayLoss();
// The loss seen on another connection to the same display (a box's own).
void DisplayLostElsewhere();

bool RunOnDisplay(void (*call)(void*), void* context);

// Runs `call` unless the display is lost; false when it is, or when the
// connection broke during the call. An abandoned call is left where it
// stood, so `call` holds nothing that needs destroying, and SDL is not
// called again.
template <class Call>
bool OnDisplay(Call&& call) {
  using Plain = std::remove_reference_t<Call>;
  return RunOnDisplay([](void* c) { (*static_cast<Plain*>(c))(); }, &call);
}

}  // namespace platform
