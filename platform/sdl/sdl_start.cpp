#include "platform/sdl/sdl_start.h"

#include <SDL.h>

#include <cstdio>

#include "platform/sdl/display_loss.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/session_end.h"

namespace platform {

bool StartSdlOnDesktop() {
  // SDL's own handlers would make a signal the window's close, which asks.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  PrepareMessageBoxes();
  WatchSessionEnd(EndMessageBoxes);
  // The environment's SDL_VIDEODRIVER still wins over this hint.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,wayland");
  WatchDisplayConnection();
  int started = -1;
  // A display lost at once has been said already.
  if (!OnDisplay([&] { started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS); })) return false;
  if (started == 0) return true;
  std::fprintf(stderr, "cannot open a display: %s\n", SDL_GetError());
  return false;
}

}  // namespace platform
