// CAPP::Render: the current screen's managers over a white (up to the
// title) or black clear, the short menu on top, then present.
#include <cstdio>

#include "engine/graphics/cdxlayermanager.h"
#include "game/app/capp.h"
#include "game/screens/screens.h"

using namespace platform;
using Kestrune::GRAPHICS::CDXLAYERMANAGER;

namespace {

void Draw(CDXLAYERMANAGER* manager) {
  if (manager == nullptr) return;
  manager->SetRenderStates();
  manager->DrawAll();
}

void DrawScreen(CAPP& app) {
  switch (app.ScreenMode) {
    case 6: Draw(app.LogoLayers); break;
    case 7: Draw(app.AttentionLayers); break;
    case 8: Draw(app.TitleLayers); break;
    case 9:
      Draw(app.SceneLayers);
      if (app.BarMode >= 1) Draw(app.BarLayers);
      break;
    case 10: case 17: case 18:
      Draw(app.SaveLoadLayers);
      Draw(app.SlotTextLayers);
      break;
    case 11:
      Draw(app.CgLayers);
      if (app.CgLayers != nullptr && app.CgViewerOpen == 0) DrawCgGalleryPass(app);
      break;
    case 12:
      Draw(app.SceneGalleryLayers);
      if (app.SceneGalleryLayers != nullptr) DrawSceneGalleryPass(app);
      break;
    case 14: Draw(app.BgmRoomLayers); break;
    case 15:
      // Entered from the game, the first frame hides the layers until their
      // first update has placed them.
      if (app.ConfigLayers != nullptr && app.ConfigDrawDelay) app.ConfigDrawDelay = 0;
      else Draw(app.ConfigLayers);
      Draw(app.SampleTextLayers);
      break;
    case 19:
      Draw(app.BacklogLayers);
      Draw(app.BacklogTextLayers);
      break;
    default:
      break;
  }
}

}  // namespace

int CAPP::Render() {
  if (direct3D == nullptr || direct3DDevice == nullptr) {
    char caption[32];
    std::snprintf(caption, sizeof caption, "Error(%d)", static_cast<int>(GetLastError()));
    MessageBox(nullptr, "エラーが発生しました。", caption, MB_OK);
    return 0;
  }
  const D3DCOLOR color = ScreenMode <= 8 ? 0xFFFFFFFFu : 0xFF000000u;
  direct3DDevice->Clear(0, nullptr, D3DCLEAR_TARGET, color, 1.0f, 0);
  if (Succeeded(direct3DDevice->BeginScene())) {
    DrawScreen(*this);
    Draw(ShortMenuLayers);
    direct3DDevice->EndScene();
  }
  return direct3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
}
