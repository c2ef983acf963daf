/*
 * Does the start-up work in one call: it creates the objects that later screens use, loads the
 * slot list and the settings, and switches to screen 6. The order carries dependencies. The system
 * motions are created before a layer starts one, the slot list is loaded before its texts are
 * painted, and the settings are loaded before the volumes and the configuration layers are set
 * from them.
 */
#include <cstdio>

#include "engine/graphics/cdxstatictextlayer.h"
#include "engine/graphics/motion_list.h"
#include "engine/graphics/system_motions.h"
#include "engine/system/cdxinput.h"
#include "game/app/capp.h"
#include "game/script/variable_table.h"
#include "game/screens/config_layers.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr int kBacklogHistory = 3;
constexpr int kFullScreenChoice = 11;  // the full-screen radio's layer

// Slots 1 to 10 in the left column, 11 to 20 in the right, 42 pixels apart.
void CreateSlotTextLayers(CAPP& app) {
  app.SlotTextLayers = new CDXLAYERMANAGER(app.direct3DDevice, &app.mouseState, nullptr);
  for (int slot = 1; slot <= SlotList::kSlots; ++slot) {
    char name[16];
    std::snprintf(name, sizeof name, "lay_txt%02d", slot);
    CDXSTATICTEXTLAYER* layer = app.SlotTextLayers->CreateStaticTextLayer(name, 512, 64);
    if (layer == nullptr) continue;
    StartSystemMotion(app, layer, kSysShow0ms);
    // Slots 1 and 11 both give row 0 and share a height; slot 13 gives row 2, so it sits at x 467,
    // y 66 + 84 = 150.
    const int row = (slot - 1) % 10;
    PlaceLayer(*layer, slot <= 10 ? 122 : 467, 66 + 42 * row);
    layer->PaintText(app.slotList.Entry(slot), app.SlotDateFont, 512, 64);
  }
}

}  // namespace

void RunBootScreen(CAPP& app) {
  platform::CloseInputMethod(app.mainWindow);
  app.BacklogRing = new CursorRing;
  app.BacklogRing->Init(kBacklogHistory, 0);
  app.variableTable = new VariableTable;
  app.InputObject = new Kestrune::SYSTEM::CDXINPUT(app.mainWindow);
  app.motionList = new MotionList;
  CreateSystemMotions(*app.motionList);

  if (app.SlotListPage == 0) app.SlotListPage = 1;
  LoadSlotList(&app.slotList);
  CreateSlotTextLayers(app);

  app.settingsFile.Load(&app.configData);
  // Has to come before the calls below, which all read the settings.
  app.configData.ClampToRanges();
  FillConfigValueTable(app);
  ApplyVolumeLevels(app);
  CreateConfigLayers(app);
  // The player's display choice, so that the screen radios tell the truth.
  if (app.configData.screenChoice == kFullScreenChoice) app.SetFullScreen(1);

  SwitchScreen(app, 6, 1);
  app.LogoStep = 0;
}
