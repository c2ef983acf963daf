/*
 * Turns the stored settings into the ConfigValueTable and builds the configuration layers from it.
 * Table and kConfigElements share their row numbers: a slider's entry is its position in pixels, a
 * button's or radio's entry is the letter that ends its image name. FillConfigValueTable therefore
 * has to run before CreateConfigLayers, which takes the first widths and images from the entries.
 */
#include "game/screens/config_layers.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/cdxstatictextlayer.h"
#include "engine/graphics/system_motions.h"
#include "game/app/capp.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr ElementImage kControl = ElementImage::Control;

// The chosen radio: 'c'; everything else starts 'n'.
constexpr int kNormal = 'n', kChosen = 'c';

// A choice is stored as the row number of its radio, so a screenChoice of 12 writes 'c' to entry
// 12. A number outside the table is dropped, which leaves the radios as they were.
void Choose(CAPP& app, int row) {
  // Stored choices come back from the file unchecked.
  if (row >= 0 && row < static_cast<int>(sizeof app.ConfigValueTable / sizeof app.ConfigValueTable[0]))
    app.ConfigValueTable[row] = kChosen;
}

// A stored 174 gives 74, a bare 74 stays 74, and 300 gives 200, which is cut to the slider's
// maximum.
int AutoSliderPosition(int stored) {
  const int position = stored >= kAutoSliderStoredOffset ? stored - kAutoSliderStoredOffset : stored;
  return std::clamp(position, 0, ConfigData::kSliderMax);
}

}  // namespace

// The row numbers are also used by the constants in config_screen.cpp and by the stored radio
// choices, so moving a row changes what both refer to.
const ScreenElement kConfigElements[kConfigElementCount] = {
    {"if_bg", "data/if/if07bg_config.png", ElementAt(0, 0, 800, 600), ElementImage::Whole, kSysShow0ms},
    {"if_title", "data/if/if07btn_totitle", ElementAt(164, 528, 186, 31), kControl, kSysShow0ms},
    {"if_toend", "data/if/if07btn_toend", ElementAt(399, 528, 219, 31), kControl, kSysShow0ms},
    {"if_togame", "data/if/if07btn_togame", ElementAt(635, 11, 40, 40), kControl, kSysShow0ms},
    {"if_text_nomal", "data/if/if07btn_vol_text", ElementAt(416, 410, 148, 24), kControl, kSysShow0ms},
    {"if_auto_nomal", "data/if/if07btn_vol_auto", ElementAt(416, 452, 148, 24), kControl, kSysShow0ms},
    {"if_skip_all", "data/if/if07btn_skip_all", ElementAt(391, 367, 53, 31), kControl, kSysShow0ms},
    {"if_skip_kidoku", "data/if/if07btn_skip_kidoku", ElementAt(510, 367, 100, 31), kControl, kSysShow0ms},
    {"if_bgm_volume_0", "data/if/if07btn_vol_bgm", ElementAt(416, 197, 148, 24), kControl, kSysShow0ms},
    {"if_sem_volume_0", "data/if/if07btn_vol_se", ElementAt(416, 239, 148, 24), kControl, kSysShow0ms},
    {"if_voc_volume_0", "data/if/if07btn_vol_voice", ElementAt(416, 281, 148, 24), kControl, kSysShow0ms},
    {"if_screen_full", "data/if/if07btn_screen_full", ElementAt(355, 65, 123, 29), kControl, kSysShow0ms},
    {"if_screen_window", "data/if/if07btn_screen_window", ElementAt(515, 65, 91, 29), kControl, kSysShow0ms},
    {"if_effectspeed_1", "data/if/if07btn_effects_on", ElementAt(367, 106, 101, 32), kControl, kSysShow0ms},
    {"if_effectspeed_2", "data/if/if07btn_effects_off", ElementAt(509, 106, 103, 32), kControl, kSysShow0ms},
    {"if_temporary", "", ElementAt(33, 383, 341, 54), ElementImage::None, -1},
};

bool IsConfigSlider(int row) { return row == 4 || row == 5 || row == 8 || row == 9 || row == 10; }

void FillConfigValueTable(CAPP& app) {
  const ConfigData& config = app.configData;
  // Choose only ever writes 'c', so the whole table is reset first; otherwise an earlier choice
  // would stay marked beside the new one.
  for (int& value : app.ConfigValueTable) value = kNormal;
  app.ConfigValueTable[4] = config.textSliderPos;
  app.ConfigValueTable[5] = AutoSliderPosition(config.autoSliderValue);
  app.ConfigValueTable[8] = config.musicSliderPos;
  app.ConfigValueTable[9] = config.seSliderPos;
  app.ConfigValueTable[10] = config.voiceSliderPos;
  Choose(app, config.skipSetting);
  Choose(app, config.screenChoice);
  Choose(app, config.effectsChoice);
  for (int reserved : config.reservedChoices) Choose(app, reserved);
  Choose(app, config.reservedChoice);
}

void CreateConfigLayers(CAPP& app) {
  // The managers are created with new, so a second run would replace the pointers to the first
  // pair.
  if (app.ConfigLayersCreated != 0) return;
  app.ConfigLayers = new CDXLAYERMANAGER(app.direct3DDevice, &app.mouseState, nullptr);
  app.SampleTextLayers = new CDXLAYERMANAGER(app.direct3DDevice, &app.mouseState, nullptr);
  if (CDXLAYER* sample = app.SampleTextLayers->CreateStaticTextLayer("SamTxt", 256, 32)) {
    StartSystemMotion(app, sample, kSysShow0ms);
    PlaceLayer(*sample, 77, 394);
  }
  for (int row = 0; row < kConfigElementCount; ++row) {
    const ScreenElement& element = kConfigElements[row];
    const ElementRect& r = element.rect;
    CDXLAYER* layer =
        app.ConfigLayers->CreateLayer(element.layer, static_cast<int>(r.width), static_cast<int>(r.height));
    // The overlay gets a layer but no image, motion or place here; its table motion of -1 is not
    // used.
    if (layer == nullptr || row == kConfigOverlayRow) continue;
    const int value = app.ConfigValueTable[row];
    // The background's table entry is a full file name, while the other rows hold a base to which
    // the ending is added.
    if (row == 0) {
      layer->LoadImage(element.image);
    } else if (IsConfigSlider(row)) {
      LoadControlImage(*layer, element.image, "_n.png");
      layer->width = value;  // only the bar's leftmost `position` pixels show
    } else {
      char path[128];
      // Row 13 with 'c' loads data/if/if07btn_effects_on_c.png.
      std::snprintf(path, sizeof path, "%s_%c.png", element.image, static_cast<char>(value));
      layer->LoadImage(path);
    }
    StartSystemMotion(app, layer, element.motion);
    PlaceLayer(*layer, r.x, r.y);
    // The hit area comes from the table and not from the layer's width, so a slider cut down to a
    // few pixels keeps the area of its whole bar.
    layer->hitWidth = static_cast<int>(r.width);
    layer->hitHeight = static_cast<int>(r.height);
  }
  app.ConfigLayersCreated = 1;
}
