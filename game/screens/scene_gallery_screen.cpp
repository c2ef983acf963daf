// The scene gallery: six pages of the scenes the reader has seen; a click
// on one replays it in the game screen, which comes back here afterwards,
// on the same page.
#include <cstdio>

#include "engine/graphics/system_motions.h"
#include "game/app/capp.h"
#include "game/screens/gallery_grid.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr int kPages = 6, kScenes = 65;
constexpr int kOverlay = 5;
constexpr int kTitleMode = 8, kGameMode = 9;

const ScreenElement kElements[] = {
    {"lay_bg01", "", ElementAt(0, 0, 800, 600), ElementImage::None, kSysShow0ms},
    {"lay_if01", "data/if/if09btn_page_l", ElementAt(135, 531, 167, 33), ElementImage::Control, kSysShow0ms},
    {"lay_if02", "data/if/if09btn_page_r", ElementAt(494, 531, 167, 33), ElementImage::Control, kSysShow0ms},
    {"lay_if03", "data/if/if09btn_totitle", ElementAt(760, 0, 40, 40), ElementImage::Control, kSysShow0ms},
    {"lay_if06", "data/if/if09obj_minyu.png", ElementAt(0, 0, 160, 120), ElementImage::Whole, kSysHide0ms},
    {"lay_if08", "data/if/if09obj_minyu.png", ElementAt(0, 0, 255, 255), ElementImage::Whole, kSysHide0ms},
};

Gallery SceneGallery(CAPP& app) {
  return {kElements,
          kOverlay,
          "data/if/if09bg_sce",
          "data/if/if09obj_thum%02d_s",
          kPages,
          kScenes,
          app.configData.SceneFlags,
          app.SceneGalleryLayers,
          app.SceneGalleryPage,
          app.SceneLayersKept,
          app.SceneInputDelay,
          {app.SceneHoverIndex, app.SceneLastHover, app.ScenePressedIndex, app.SceneLastPressed}};
}

// Only exactly 1 counts as seen.
bool SceneSeen(const int* entry) { return entry[1] == 1; }

// The game screen runs the scene's script from its first line as the main
// script and comes back here when it leaves.
void StartReplay(CAPP& app, int scene) {
  app.ReplayState = 1;
  std::snprintf(app.saveState.scenarioScript, sizeof app.saveState.scenarioScript, "data/scp/sceview%02d.txt",
                scene);
  app.AfterGameMode = kGameMode;
  app.ScreenPhase = 3;
  app.saveState.resumeFlag = 1;
}

void RunGallery(CAPP& app) {
  const Gallery gallery = SceneGallery(app);
  if (gallery.layers == nullptr || GalleryInputWaits(app, gallery)) return;
  const GalleryChoice choice =
      RunGalleryControls(app, gallery, ReadScreenEvents(app.mouseState, app.InputObject));
  if (choice.kind == GalleryChoice::Back) {
    app.AfterGameMode = kTitleMode;
    app.ScreenPhase = 3;
  } else if (choice.kind == GalleryChoice::Item) {
    StartReplay(app, choice.item);
  }
}

}  // namespace

void RunSceneGalleryScreen(CAPP& app) {
  switch (app.ScreenPhase) {
    case 1:
      SetUpGallery(app, SceneGallery(app), SceneSeen);
      break;
    case 2:
      RunGallery(app);
      break;
    case 3:
      StopStreamChannels(app, 0, 3);
      DeleteScreenManager(app.SceneGalleryLayers);
      SwitchScreen(app, app.AfterGameMode, 1);
      break;
    default:
      break;
  }
  UpdateScreenManager(app.SceneGalleryLayers);
}

void DrawSceneGalleryPass(CAPP& app) { DrawGalleryPass(app, SceneGallery(app)); }
