// The process entry of the game on the real backend.
#include "game/app/capp.h"
#include "platform/sdl/sdl_backend.h"

namespace {
// Declared first so it outlives the application object, whose destructor
// still releases the device at exit.
platform::SdlBackend backend;
CAPP theApp;
}  // namespace

int main(int, char**) {
  // Without a display the game would run unseen; the backend said why.
  if (!backend.Ok()) return 1;
  return WinMain(nullptr, nullptr, "", 10);
}
