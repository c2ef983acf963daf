// The logo and the attention notice: one full-screen picture each, faded
// in, held and faded out, skipped by a click or Enter.
#include "engine/graphics/system_motions.h"
#include "game/app/capp.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr int kSequenceEnd = 18;  // this or more, or below 0, ends a sequence

// Built anew for each frame's call, so only what the two references point to, the manager and the
// step, lasts between frames.
struct PictureScreen {
  CDXLAYERMANAGER*& manager;
  int& step;
  const char* image;
  int sequence[4];
  int nextMode;
};

bool EndsSequence(int entry) { return entry >= kSequenceEnd || entry < 0; }

// Phase 1 builds the layer and starts the first motion, phase 2 moves through the sequence, and
// phase 3 tears down and switches screen. Each phase change takes effect on the next call.
void RunPictureScreen(CAPP& app, const PictureScreen& screen) {
  switch (app.ScreenPhase) {
    case 1: {
      screen.manager = CreateScreenManager(app);
      screen.manager->CreateLayer("lay_bg01", 800, 600);
      CDXLAYER* layer = screen.manager->Layer(screen.manager->FindLayer("lay_bg01"));
      if (layer != nullptr) layer->LoadImage(screen.image);
      StartSystemMotion(app, layer, screen.sequence[0]);
      app.ScreenPhase = 2;
      screen.step = 0;
      break;
    }
    case 2: {
      const ScreenEvents events = ReadScreenEvents(app.mouseState, app.InputObject);
      // A click goes straight to phase 3, so the remaining motions, the fade-out included, are not
      // played.
      if (events.Click()) {
        app.ScreenPhase = 3;
        break;
      }
      CDXLAYER* layer = screen.manager != nullptr ? screen.manager->Layer(screen.manager->FindLayer("lay_bg01"))
                                                  : nullptr;
      if (layer == nullptr || !layer->finished) break;
      ++screen.step;
      // The range is tested before the step is used as an index. With the logo's sequence, steps
      // 0, 1 and 2 fade in, wait and fade out; step 3 finds kSequenceEnd, so the step goes back to
      // 2, the last motion played, and phase 3 follows.
      if (screen.step < 0 || screen.step >= 4 || EndsSequence(screen.sequence[screen.step])) {
        --screen.step;
        app.ScreenPhase = 3;
      } else {
        StartSystemMotion(app, layer, screen.sequence[screen.step]);
      }
      break;
    }
    case 3:
      StopStreamChannels(app, 0, 3);
      DeleteScreenManager(screen.manager);
      SwitchScreen(app, screen.nextMode, 1);
      break;
    default:
      break;
  }
  UpdateScreenManager(screen.manager);
}

}  // namespace

void RunLogoScreen(CAPP& app) {
  RunPictureScreen(app, {app.LogoLayers, app.LogoStep, "data/if/if01bg_logo.png",
                         {kSysFadein250ms, kSysTimeWait3000ms, kSysFadeout250ms, kSequenceEnd}, 7});
}

void RunAttentionScreen(CAPP& app) {
  RunPictureScreen(app, {app.AttentionLayers, app.AttentionStep, "data/if/if02bg_attention.png",
                         {kSysFadein250ms, kSysTimeWait3000ms, kSysFadeout500ms, kSequenceEnd}, 8});
}
