// The short menu: a full-screen picture over the frozen screen below, with
// one button back to it. The dispatch runs it instead of that screen while
// it is open, so nothing below moves until it closes.
#include "engine/graphics/system_motions.h"
#include "game/app/capp.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"
#include "game/screens/tracking_refs.h"

using namespace Kestrune::GRAPHICS;

namespace {

enum ShortMenuRow : int { kBackground = 0, kBack, kOverlay };

constexpr ScreenElement kElements[] = {
    {"if_bg", "data/if/if11bg_short.png", ElementAt(0, 0, 800, 600), ElementImage::Whole, kSysShow0ms},
    {"if_back", "data/if/if11btn_togame", ElementAt(599, 557, 193, 32), ElementImage::Control, kSysShow0ms},
    {"if_temp", "data/if/if11btn_togame", ElementAt(599, 557, 193, 32), ElementImage::Control, kSysHide0ms},
};
constexpr int kControls[] = {kBack};

TrackingRefs Tracking(CAPP& app) {
  return {app.ShortMenuHoverIndex, app.ShortMenuLastHover, app.ShortMenuPressedIndex, app.ShortMenuLastPressed};
}

void SetUp(CAPP& app) {
  if (app.ShortMenuLayers == nullptr) app.ShortMenuLayers = CreateScreenManager(app);
  PlayClickSound(app);  // opening sounds like a click
  CreateScreenLayers(app, *app.ShortMenuLayers, kElements);
  app.ShortMenuReady = 1;
  app.ShortMenuState = 2;
  Tracking(app).Store(ButtonTracking{});
}

void Run(CAPP& app) {
  if (app.ShortMenuLayers == nullptr) return;
  const ButtonScreen screen{kElements, kControls, kOverlay, kBack};
  ButtonTracking tracking = Tracking(app).Load();
  const ButtonResult result = RunButtons(app, *app.ShortMenuLayers, screen, tracking,
                                         ReadScreenEvents(app.mouseState, app.InputObject));
  Tracking(app).Store(tracking);
  if (result.Clicked()) app.ShortMenuState = 3;
}

void Close(CAPP& app) {
  DeleteScreenManager(app.ShortMenuLayers);
  app.ShortMenuOpen = 0;
  app.ShortMenuReady = 0;
}

}  // namespace

void RunShortMenu(CAPP& app) {
  switch (app.ShortMenuState) {
    case 1: SetUp(app); break;
    case 2: Run(app); break;
    case 3: Close(app); break;
    default: break;
  }
  UpdateScreenManager(app.ShortMenuLayers);
}
