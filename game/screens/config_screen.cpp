// The configuration screen: three buttons, five sliders and three radio
// pairs over the layers the boot built. Every change applies at once; the
// settings file is written when the screen is left.
#include <cstdio>

#include "engine/graphics/cdxtextlayer.h"
#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/motion_list.h"
#include "engine/graphics/system_motions.h"
#include "engine/sound/cc3dsoundbgm.h"
#include "engine/system/cmain.h"
#include "game/app/capp.h"
#include "game/script/message_font.h"
#include "game/screens/config_layers.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"
#include "game/screens/story_state.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr int kToTitle = 1, kToEnd = 2, kBack = 3;
constexpr int kTextSlider = 4, kAutoSlider = 5, kMusicSlider = 8, kSeSlider = 9, kVoiceSlider = 10;
constexpr int kSkipAll = 6, kSkipRead = 7, kFullScreen = 11, kWindow = 12, kEffectsOn = 13, kEffectsOff = 14;
constexpr int kControls[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
constexpr int kSliderMax = ConfigData::kSliderMax;
// The overlay's full width, the same as in its row of kConfigElements; SetWidths cuts it down over
// a slider.
constexpr int kOverlayWidth = 341;
constexpr int kNormal = 'n', kChosen = 'c';
// These are also the screen numbers that Leave passes to SwitchScreen.
constexpr int kReturnToTitle = 8, kReturnToGame = 9;
constexpr platform::D3DCOLOR kReadColour = 0xFFFFFF99, kUnreadColour = 0xFFFFFFFF;

// Gives null for a missing manager, so callers need just one test.
CDXLAYER* Row(CAPP& app, int row) { return app.ConfigLayers != nullptr ? app.ConfigLayers->Layer(row) : nullptr; }

// A button or radio shows "<base>_<letter>.png" by its value-table letter.
void ReloadLettered(CAPP& app, int row) {
  CDXLAYER* layer = Row(app, row);
  if (layer == nullptr) return;
  char path[128];
  std::snprintf(path, sizeof path, "%s_%c.png", kConfigElements[row].image,
                static_cast<char>(app.ConfigValueTable[row]));
  layer->LoadImage(path);
}

// Both entries are reset before one is set, so exactly one of the pair ends up chosen, provided
// chosen is first or second. The images are reloaded last because they are picked by the entries.
void ChooseRadio(CAPP& app, int first, int second, int chosen) {
  app.ConfigValueTable[first] = app.ConfigValueTable[second] = kNormal;
  app.ConfigValueTable[chosen] = kChosen;
  ReloadLettered(app, first);
  ReloadLettered(app, second);
}

// f = position / 148 as a float: silent below 0.1, else f + 0.5, at most 1.
float SliderLevel(int position) {
  // Position 14 gives 0.095 and is silent, 15 gives 0.101 and so about 0.6, and from 74, the
  // middle of the bar, the level is already 1.
  const float f = static_cast<float>(position) / static_cast<float>(kSliderMax);
  if (f < 0.1f) return 0.0f;
  return f + 0.5f < 1.0f ? f + 0.5f : 1.0f;
}

void StoreSlider(ConfigData& config, int row, int position) {
  switch (row) {
    case kTextSlider:
      config.textSliderPos = position;
      // The division drops the remainder and the scale runs backwards: position 0 stores 7, 100
      // stores 2 and 148 stores 0.
      config.textSpeed = (kSliderMax - position) / 20;
      break;
    case kAutoSlider:
      // Position 30 is stored as 130; AutoSliderPosition in config_layers.cpp takes the 100 off
      // again.
      config.autoSliderValue = position + kAutoSliderStoredOffset;
      break;
    case kMusicSlider:
      config.musicSliderPos = position;
      config.musicLevel = SliderLevel(position);
      break;
    case kSeSlider:
      config.seSliderPos = position;
      config.scriptSeLevel = SliderLevel(position);
      break;
    case kVoiceSlider:
      config.voiceSliderPos = position;
      config.voiceLevel = SliderLevel(position);
      break;
    default:
      break;
  }
}

// The overlay gets the slider's width too, so that the highlight covers just the visible part of
// the bar.
void SetWidths(CAPP& app, int row, int width) {
  if (CDXLAYER* slider = Row(app, row)) slider->width = width;
  if (CDXLAYER* overlay = Row(app, kConfigOverlayRow)) overlay->width = width;
}

// The pointer's column on the bar; the ends snap, so 1 and 147 never occur.
void Drag(CAPP& app, int row, int x, int y) {
  const ScreenElement& element = kConfigElements[row];
  // Off the bar's height, both edges included, the drag is ignored and the slider keeps its last
  // position.
  if (y < element.rect.y || y > element.rect.y + 24) return;
  // 416 is the left edge of all five bars in kConfigElements, so x 490 gives 74. The two tests
  // below also hold a pointer beyond either end to 0 or the maximum.
  int position = x - 416;
  if (x <= 417) position = 0;
  if (x >= 563) position = kSliderMax;
  // Entry, widths and setting change together: Run redraws the bar from the entry on hover, while
  // the settings file is written from the ConfigData.
  app.ConfigValueTable[row] = position;
  SetWidths(app, row, position);
  StoreSlider(app.configData, row, position);
}

// From a game: asks first, and on Yes the game's layers and scripts go.
void BackToTitle(CAPP& app) {
  if (app.ConfigReturnMode == kReturnToGame &&
      Kestrune::SYSTEM::AskYesNo(app.mainWindow, "確認", "タイトルに戻りますか？") != platform::IDYES)
    return;
  app.ScreenPhase = 3;
  // Coming from the title there is no story to end, and the return mode is already the title.
  if (app.ConfigReturnMode != kReturnToGame) return;
  EndRunningStory(app);
  // Leave reads this mode at the next call; left at the game's value, it would go back to the
  // story that has just been ended.
  app.ConfigReturnMode = kReturnToTitle;
}

// Buttons change the phase or ask to quit, radios update both their pair and the setting, and
// sliders only swap their image, since Drag sets their value. Row 0 means no control and falls to
// the default.
void Click(CAPP& app, int row) {
  ConfigData& config = app.configData;
  switch (row) {
    case kToTitle:
      BackToTitle(app);
      break;
    case kToEnd:
      app.QuitRequest = 2;
      break;
    case kBack:
      app.ScreenPhase = 3;
      break;
    case kTextSlider:
    case kAutoSlider:
      if (CDXLAYER* layer = Row(app, row)) LoadControlImage(*layer, kConfigElements[row].image, "_c.png");
      break;
    case kMusicSlider:
    case kSeSlider:
    case kVoiceSlider:
      if (CDXLAYER* layer = Row(app, row)) LoadControlImage(*layer, kConfigElements[row].image, "_n.png");
      break;
    case kSkipAll:
    case kSkipRead:
      ChooseRadio(app, kSkipAll, kSkipRead, row);
      config.skipSetting = row;
      break;
    case kFullScreen:
    case kWindow:
      ChooseRadio(app, kFullScreen, kWindow, row);
      config.screenChoice = row;
      app.SetFullScreen(row == kFullScreen ? 1 : 0);
      // ChooseRadio has already set the pair, so RefreshDisplayRadios has nothing left to do for
      // this switch.
      app.displayModeChanged = 0;
      break;
    case kEffectsOn:
    case kEffectsOff:
      ChooseRadio(app, kEffectsOn, kEffectsOff, row);
      config.effectsChoice = row;
      config.effectSpeed = row == kEffectsOn ? 1 : 6;
      break;
    default:
      break;
  }
}

// The window procedure switched the display: the screen radios follow it.
void RefreshDisplayRadios(CAPP& app) {
  // Works only on a raised flag and clears it below, so the two images are not loaded again at
  // each call.
  if (app.displayModeChanged == 0) return;
  app.ConfigValueTable[kFullScreen] = app.fullScreen ? kChosen : kNormal;
  app.ConfigValueTable[kWindow] = app.fullScreen ? kNormal : kChosen;
  ReloadLettered(app, kFullScreen);
  ReloadLettered(app, kWindow);
  app.displayModeChanged = 0;
}

// The game keeps playing under the screen with the new levels.
void ApplyLevels(CAPP& app) {
  // The four channels go to full volume and the settings act through the category volumes: 2 for
  // music, 1 for sound effects, 3 for voice.
  for (int channel = 0; channel <= 3; ++channel) app.StreamChannels[channel].SetVolumeLinear(1.0f);
  app.soundDevice.SetCategoryVolume(2, app.configData.musicLevel);
  app.soundDevice.SetCategoryVolume(1, app.configData.scriptSeLevel);
  app.soundDevice.SetCategoryVolume(3, app.configData.voiceLevel);
}

// The layers outlive the screen, so each visit only puts the slider widths back to the table's
// values and clears the tracking left from the last one.
void SetUp(CAPP& app) {
  for (int row : {kTextSlider, kAutoSlider, kMusicSlider, kSeSlider, kVoiceSlider})
    if (CDXLAYER* slider = Row(app, row)) slider->width = app.ConfigValueTable[row];
  app.ConfigLayersCreated = 1;
  app.ConfigHoverIndex = app.ConfigLastHover = app.ConfigPressedIndex = app.ConfigLastPressed = 0;
  app.ScreenPhase = 2;
}

void Run(CAPP& app) {
  const ScreenEvents events = ReadScreenEvents(app.mouseState, app.InputObject);
  RefreshDisplayRadios(app);
  // Without layers there is nothing to click, but the levels still apply.
  if (app.ConfigLayers == nullptr) {
    ApplyLevels(app);
    return;
  }
  ButtonTracking tracking{app.ConfigHoverIndex, app.ConfigLastHover, app.ConfigPressedIndex, app.ConfigLastPressed};
  MouseState& mouse = app.mouseState;
  bool click = events.Click();
  // A right release can count as a click on the way out: the back button when the screen was
  // opened from a game, the title button otherwise.
  const int back = app.ConfigReturnMode == kReturnToGame ? kBack : kToTitle;
  if (const CDXLAYER* layer = Row(app, back))
    if (BackOnRightRelease(events, mouse, *layer, back, tracking)) click = true;
  const int hit = HitTestControls(*app.ConfigLayers, kControls, mouse.x, mouse.y);
  const CDXLAYER* control = Row(app, hit);
  // Row 0 is the background and doubles as no control. A hit whose layer is missing also becomes
  // 0, so control is used below only when it is not null.
  const int row = control != nullptr ? hit : 0;
  const ButtonEvent event =
      TrackButtons(app, tracking, Row(app, kConfigOverlayRow), row, row ? kConfigElements[row].image : "",
                   row ? control->params[MP::X] : 0.0, row ? control->params[MP::Y] : 0.0, click, events.Held());
  // TrackButtons worked on a local copy, so the four values are written back for the next call to
  // compare with.
  app.ConfigHoverIndex = tracking.hover;
  app.ConfigLastHover = tracking.lastHover;
  app.ConfigPressedIndex = tracking.pressed;
  app.ConfigLastPressed = tracking.lastPressed;
  switch (event) {
    case ButtonEvent::Click:
      Click(app, row);
      break;
    case ButtonEvent::Pressed:
      // Follows the pointer while the button is held, so a slider moves before any click is
      // reported.
      if (IsConfigSlider(row)) Drag(app, row, mouse.x, mouse.y);
      break;
    case ButtonEvent::Entered:
    case ButtonEvent::Over:
      // The overlay is shared by all controls: a slider cuts it to its position, so any other
      // control has to give it its full width back.
      if (IsConfigSlider(row)) SetWidths(app, row, app.ConfigValueTable[row]);
      else if (CDXLAYER* overlay = Row(app, kConfigOverlayRow)) overlay->width = kOverlayWidth;
      break;
    case ButtonEvent::None:
      break;
  }
  // Comes after the event handling, so a drag or click is heard in the same call.
  ApplyLevels(app);
}

// Points into an entry held by the motion list, so it must not be deleted here; null when there is
// no list or no motion with that id.
CDXMOTIONMANAGER* MessageMotion(CAPP& app) {
  if (app.motionList == nullptr) return nullptr;
  NamedMotion* motion = app.motionList->Motion(app.MessageMotionId);
  return motion != nullptr ? &motion->manager : nullptr;
}

// The game screen's message box and message as the settings now ask: the
// chosen box image, a new font, and the message whole without typing.
void RefreshGameMessage(CAPP& app) {
  ConfigData& config = app.configData;
  CDXLAYERMANAGER* scene = app.SceneLayers;
  // Compared first so the box image is loaded only on a change; the number is noted even if the
  // box layer is missing.
  if (config.boxImageNumber != app.MessageBoxNumber) {
    if (CDXLAYER* box = scene != nullptr ? scene->Layer(app.MessageBoxLayerId) : nullptr) {
      char path[64];
      std::snprintf(path, sizeof path, "data/if/if06obj_textbox_%d.png", config.boxImageNumber);
      box->LoadImage(path);
    }
    app.MessageBoxNumber = config.boxImageNumber;
  }
  CDXMOTIONMANAGER* motion = MessageMotion(app);
  // Comes before the glyphs are rendered below, so that they are drawn with the new font.
  RenewMessageFont(app, app.motionList, motion);

  CDXLAYER* layer = scene != nullptr ? scene->Layer(app.MessageLayerId) : nullptr;
  // The kind test is what makes the cast below valid; other kinds of layer are left alone.
  if (layer == nullptr || layer->kind != kLayerText) return;
  auto* text = static_cast<CDXTEXTLAYER*>(layer);
  const SaveState& save = app.saveState;
  text->SetText(save.messageText);
  text->ApplyMotion(motion, -1);
  // A message id of 0 or less has no read flag: its text takes the unread colour and nothing is
  // marked.
  int* readFlag = save.messageId > 0 ? config.ReadFlag(save.messageId) : nullptr;
  if (readFlag != nullptr && *readFlag == 1) {
    text->RenderGlyphs(kReadColour);
  } else {
    text->RenderGlyphs(kUnreadColour);
    // Marked only after the colour is picked, so a message new to the reader shows as unread this
    // time and as read at the next refresh.
    if (readFlag != nullptr) *readFlag = 1;
  }
}

void Leave(CAPP& app) {
  // The layers stay in memory after the screen closes, so the highlight is emptied and hidden now
  // instead of showing at the next visit.
  if (CDXLAYER* overlay = Row(app, kConfigOverlayRow)) {
    overlay->LoadImage("data/dmy/null.png");
    StartSystemMotion(app, overlay, kSysHide0ms);
  }
  app.settingsFile.Store(app.configData);
  const bool toGame = app.ConfigReturnMode == kReturnToGame;
  // The game is entered at phase 2, past the first phase, because it was only interrupted; the
  // title starts from phase 1.
  SwitchScreen(app, app.ConfigReturnMode, toGame ? 2 : 1);
  // Needed only for the game, whose message layers still show the settings from before this visit.
  if (toGame) RefreshGameMessage(app);
}

}  // namespace

// A phase set during one call is acted on at the next. Both layer managers are updated in every
// phase, the last one included.
void RunConfigScreen(CAPP& app) {
  switch (app.ScreenPhase) {
    case 1: SetUp(app); break;
    case 2: Run(app); break;
    case 3: Leave(app); break;
    default: break;
  }
  UpdateScreenManager(app.ConfigLayers);
  UpdateScreenManager(app.SampleTextLayers);
}
