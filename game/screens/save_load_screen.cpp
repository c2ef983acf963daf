// The save and load screens: twenty slots in two columns, the choice-save
// button, the button to the twin screen and the back button. One set of
// six layers serves both; switching between them only reloads pictures.
#include <cstdio>
#include <ctime>

#include "engine/graphics/cdxstatictextlayer.h"
#include "engine/graphics/system_motions.h"
#include "engine/system/cmain.h"
#include "game/app/capp.h"
#include "game/app/record_file.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/screen_sound.h"
#include "game/screens/screens.h"
#include "game/screens/story_state.h"
#include "game/screens/stream_files.h"
#include "platform/file_system.h"

using namespace Kestrune::GRAPHICS;

namespace {

// ScreenMode of the save screen. IsSaveScreen treats every other mode as the load screen, which
// the middle button enters as mode 18.
constexpr int kSaveMode = 17;
// Run frames that swallow mouse input after each set-up. The counter goes from 0 to 10, so the
// eleventh run frame is the first to read events.
constexpr int kInputDelayFrames = 10;
constexpr const char kChoiceSaveFile[] = "save/savesel.dat";
// Layer indexes, equal to the row numbers in kLayers. The three buttons are hit-tested and start
// at 1 because 0 means no hit.
constexpr int kChoiceButton = 1, kMiddleButton = 2, kBackButton = 3, kButtonOverlay = 4, kSlotOverlay = 5;

struct LayerRow {
  const char* name;
  int width, height, x, y;
};
// Row order is creation order and so the layer index; moving a row means changing the constants
// above too. Width and height also become the hit area. The last two rows are the overlays, which
// wait at x 810, just right of the 800 wide background.
constexpr LayerRow kLayers[] = {
    {"lay_bg01", 800, 600, 0, 0},     {"lay_if02", 256, 32, 91, 531}, {"lay_if03", 168, 32, 494, 531},
    {"lay_if04", 40, 40, 760, 0},     {"lay_if05", 400, 41, 810, 0},  {"lay_if06", 400, 41, 810, 0},
};

// The pictures of one of the two screens.
struct ScreenImages {
  const char* titleBackground;  // opened from the title (load screen only)
  const char* greyBackground;   // no choice save yet
  const char* background;
  const char* slotOverlay;
  // The three button entries are base names: set-up appends "_n.png" or "_g_n.png", and
  // TrackButtons appends the over or pressed suffix.
  const char* choiceBase;
  const char* middleBase;
  const char* backBase;
};
constexpr ScreenImages kLoadImages = {"data/if/if05bg_load_t.png", "data/if/if05bg_load_g.png",
                                      "data/if/if05bg_load.png",   "data/if/if05obj_over.png",
                                      "data/if/if05btn_tosel",     "data/if/if05btn_tosave",
                                      "data/if/if05btn_togame"};
constexpr ScreenImages kSaveImages = {"data/if/if06bg_save_g.png", "data/if/if06bg_save_g.png",
                                      "data/if/if04bg_save.png",   "data/if/if04obj_over.png",
                                      "data/if/if04btn_tosel",     "data/if/if04btn_toload",
                                      "data/if/if04btn_togame"};

bool IsSaveScreen(const CAPP& app) { return app.ScreenMode == kSaveMode; }
bool FromTitle(const CAPP& app) { return app.LoadReturnMode == 8; }
const ScreenImages& Images(const CAPP& app) { return IsSaveScreen(app) ? kSaveImages : kLoadImages; }

// Slots count from 0 in the code and from 1 on disk: slot 0 is save/save01.dat and slot 19 is
// save/save20.dat.
void SlotFileName(char (&path)[32], int slot) { std::snprintf(path, sizeof path, "save/save%02d.dat", slot + 1); }
void SlotListFileName(const CAPP& app, char (&path)[32]) {
  std::snprintf(path, sizeof path, "save/svl%02d.dat", app.SlotListPage);
}
bool FileExists(const char* path) {
  std::string found;
  return platform::FindFile(path, &found);
}

// The manager must exist, as it is not checked here. The layer itself may be null, so callers test
// the result or pass it to a function that skips null.
CDXLAYER* Layer(CAPP& app, int index) { return app.SaveLoadLayers->Layer(index); }

// ---- Set-up

void SetUpLayer(CAPP& app, int index, const char* image, int motion) {
  CDXLAYER* layer = Layer(app, index);
  if (layer == nullptr) return;
  layer->LoadImage(image);
  StartSystemMotion(app, layer, motion);
  PlaceLayer(*layer, kLayers[index].x, kLayers[index].y);
  layer->hitWidth = kLayers[index].width;
  layer->hitHeight = kLayers[index].height;
}

std::string Normal(const char* base) { return std::string(base) + "_n.png"; }

void SetUpLayers(CAPP& app) {
  const ScreenImages& images = Images(app);
  const bool fromTitle = FromTitle(app), choiceSave = app.ChoiceSaveRequest != 0;
  // The title case is tested first, so a pending choice save does not change the background there.
  // Otherwise a non-zero ChoiceSaveRequest picks the normal background and 0 the grey one.
  const char* background = fromTitle ? images.titleBackground : choiceSave ? images.background : images.greyBackground;
  SetUpLayer(app, 0, background, kSysShow0ms);
  if (fromTitle)
    SetUpLayer(app, kChoiceButton, Normal(images.choiceBase).c_str(), kSysHide0ms);
  else
    SetUpLayer(app, kChoiceButton,
               (std::string(images.choiceBase) + (choiceSave ? "_n.png" : "_g_n.png")).c_str(), kSysShow0ms);
  SetUpLayer(app, kMiddleButton, Normal(images.middleBase).c_str(), fromTitle ? kSysHide0ms : kSysShow0ms);
  SetUpLayer(app, kBackButton, Normal(images.backBase).c_str(), kSysShow0ms);
  // Both overlays get the back button's picture for now; the real one is loaded when the pointer
  // first reaches a control or a slot.
  SetUpLayer(app, kButtonOverlay, Normal(images.backBase).c_str(), kSysHide0ms);
  // Shown from the start but out of view at x 810, until ShowSlotOverlay moves it onto a slot.
  SetUpLayer(app, kSlotOverlay, Normal(images.backBase).c_str(), kSysShow0ms);
}

void ShowSlotTexts(CAPP& app) {
  if (app.SlotTextLayers == nullptr) return;
  for (int slot = 0; slot < SlotList::kSlots; ++slot) {
    auto* layer = static_cast<CDXSTATICTEXTLAYER*>(app.SlotTextLayers->Layer(slot));
    // The kind is checked before any text is painted, because the cast above does not verify that
    // the layer really is a static text layer.
    if (layer == nullptr || layer->kind != kLayerStaticText) continue;
    StartSystemMotion(app, layer, kSysShow0ms);
    // Ten rows to a column: slot 13 is row 3 of the right column, so its text goes to x 467, y 66
    // + 42 * 3 = 192.
    PlaceLayer(*layer, slot < 10 ? 122 : 467, 66 + 42 * (slot % 10));
    // Entries of the slot list count from 1, slots from 0.
    layer->PaintText(app.slotList.Entry(slot + 1), app.SlotDateFont, layer->width, layer->height);
  }
}

// Zero means no control, so the next hover or press counts as a change and shows its overlay
// again.
void ClearTracking(CAPP& app) {
  app.SaveLoadHoverIndex = app.SaveLoadLastHover = app.SaveLoadPressedIndex = app.SaveLoadLastPressed = 0;
}
void ClearSlotTracking(CAPP& app) {
  app.SlotHoverIndex = app.SlotLastHover = app.SlotPressedIndex = app.SlotLastPressed = 0;
}

// Phase 1, run on first entry and again on each switch to the twin screen. Layers must exist
// before SetUpLayers, and the page must be set before the list's file name is built from it.
void SetUp(CAPP& app) {
  if (app.SlotListPage == 0) app.SlotListPage = 1;
  // The flag is still 1 after a switch to the twin screen, which bypasses Leave, so the six layers
  // are reused. Leave sets it back to 0.
  if (app.SaveLoadLayersCreated == 0) {
    DeleteScreenManager(app.SaveLoadLayers);
    app.SaveLoadLayers = CreateScreenManager(app);
    for (const LayerRow& row : kLayers) app.SaveLoadLayers->CreateLayer(row.name, row.width, row.height);
  }
  SetUpLayers(app);
  char path[32];
  SlotListFileName(app, path);
  LoadSlotList(&app.slotList, path);
  ShowSlotTexts(app);
  app.SaveLoadLayersCreated = 1;
  app.ScreenPhase = 2;
  ClearTracking(app);
  ClearSlotTracking(app);
  app.SaveLoadInputDelay = 0;
}

// ---- Load and save

// A saved stream comes back on its channel: music when it was playing,
// a sound effect only when it was looping (a one-shot is not replayed).
void RestoreStream(CAPP& app, int channel, const SoundRecord& record, int holder, int category, bool music) {
  // With an empty file name no new stream is made, but the test below still decides whether the
  // channel is played or stopped.
  if (record.file[0] != '\0') {
    StopStreamChannel(app, channel);
    ReleaseStreamChannel(app, channel);
    CreateStreamFromFile(app, channel, app.SoundFileHolders[holder], record.file, category, 16, 5);
  }
  // Music with playing 1 and loop 0 starts again and plays once. For a sound effect playing is not
  // looked at, only loop.
  if (music ? record.playing == 1 : record.loop == 1) {
    SetStreamLoop(app, channel, record.loop == 1);
    PlayStreamChannel(app, channel);
  } else {
    StopStreamChannel(app, channel);
  }
}

// The file is read and checked whole before anything is stopped, so a file
// that cannot be used leaves the screen and the game beneath it as they
// were. False then.
bool LoadGame(CAPP& app, const char* path) {
  // A local copy takes the file's contents, so a failed read cannot leave app.saveState half
  // replaced.
  SaveState loaded;
  if (ReadSaveFile(&loaded, path) != 0) {
    ShowLoadFailed(app);
    return false;
  }
  StopStreamChannels(app, 0, 3);
  PlayClickSound(app);
  // Must come before the RestoreStream calls, which take their sound records from the new state.
  app.saveState = loaded;
  EndRunningStory(app);
  RestoreStream(app, 0, app.saveState.musicRecord, kMusicHolder, 2, true);
  RestoreStream(app, 2, app.saveState.se1Record, kSe1Holder, 1, false);
  RestoreStream(app, 3, app.saveState.se2Record, kSe2Holder, 1, false);
  // Set after the copy, which would overwrite it. Leave reads this flag to enter mode 9 in phase 1
  // instead of returning to the screen that opened this one.
  app.saveState.resumeFlag = 1;
  app.ScreenPhase = 3;
  ClearBacklog(app);
  return true;
}

// The slot's date in the slot list file, read again first so that only
// this entry changes.
void StoreSlotDate(CAPP& app, int slot) {
  char path[32];
  SlotListFileName(app, path);
  // Emptied first, so nothing of the list in memory survives into the file if the read fails; the
  // list then starts from SetEmpty.
  app.slotList = SlotList{};
  if (ReadRecordFile(path, &app.slotList, sizeof app.slotList) == RecordRead::Read) {
    CutText(app.slotList.dates);
  } else {
    app.slotList.SetEmpty();
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, so 125 and 0 become the year 2025 and month 1.
  app.slotList.SetDate(slot + 1, local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                       local.tm_sec);
  StoreSlotList(app.slotList, path);
  // These reach the settings file when Leave stores configData. The slot is kept counting from 0,
  // unlike the entry number passed to SetDate.
  app.configData.lastSavePage = app.SlotListPage;
  app.configData.lastSaveSlot = slot;
}

// False when the player chose not to overwrite, or when the file could not
// be written: then the player is told, and the slot's date, the last save
// slot and the file on disk stay as they were.
bool SaveGame(CAPP& app, int slot) {
  char path[32];
  SlotFileName(path, slot);
  // The question is asked only when the slot's file exists; an empty slot is written at once.
  if (FileExists(path) &&
      Kestrune::SYSTEM::AskYesNo(app.mainWindow, "確認", "上書きしますか？") != platform::IDYES)
    return false;
  PlayClickSound(app);
  RecordHiddenSceneLayers(app);
  // Non-zero means failure. The date is stored only after a successful write, so the list does not
  // show a save that was not made.
  if (WriteSaveFile(app.saveState, path) != 0) {
    ShowSaveFailed(app);
    return false;
  }
  StoreSlotDate(app, slot);
  app.ScreenPhase = 3;
  return true;
}

// ---- Run

void RunButtonAction(CAPP& app, int button) {
  switch (button) {
    case kChoiceButton:
      // Hidden when opened from the title: a control the player cannot see
      // does not act, as the hidden middle button does not.
      if (app.ChoiceSaveRequest == 0 || FromTitle(app)) return;
      PlayClickSound(app);
      // The result can be ignored: LoadGame reports a failure itself and leaves ScreenPhase at 2,
      // so the screen simply goes on.
      if (FileExists(kChoiceSaveFile)) LoadGame(app, kChoiceSaveFile);
      return;
    case kMiddleButton:
      if (FromTitle(app)) return;
      PlayClickSound(app);
      // Phase 1 of the other mode runs SetUp again without passing through Leave, which keeps the
      // layers.
      SwitchScreen(app, IsSaveScreen(app) ? 18 : kSaveMode, 1);
      return;
    case kBackButton:
      PlayClickSound(app);
      app.ScreenPhase = 3;
      return;
  }
}

// The buttons' step; false when a press or an over ends the frame's work.
bool RunButtonsStep(CAPP& app, const ScreenEvents& events, bool forcedClick) {
  static constexpr int kButtons[] = {kChoiceButton, kMiddleButton, kBackButton};
  // A working copy of the four app fields. TrackButtons changes the copy, so it has to be written
  // back below before returning.
  ButtonTracking tracking{app.SaveLoadHoverIndex, app.SaveLoadLastHover, app.SaveLoadPressedIndex,
                          app.SaveLoadLastPressed};
  const MouseState& mouse = app.mouseState;
  const int hit = HitTestControls(*app.SaveLoadLayers, kButtons, mouse.x, mouse.y);
  bool goOn = true;
  // The overlay is for a hover or a hold on an active button. Opened from the title no button gets
  // one, yet a click on the back button still works through the other branch.
  if (hit != 0 && !events.Click() && !forcedClick &&
      !(FromTitle(app) || (hit == kChoiceButton && app.ChoiceSaveRequest == 0))) {
    const ScreenImages& images = Images(app);
    const char* base = hit == kChoiceButton ? images.choiceBase : hit == kMiddleButton ? images.middleBase
                                                                                        : images.backBase;
    // A non-zero hit guarantees the layer, since HitTestControls passes over null ones.
    const CDXLAYER& button = *Layer(app, hit);
    TrackButtons(app, tracking, Layer(app, kButtonOverlay), hit, base, button.params[MP::X], button.params[MP::Y],
                 false, events.Held());
    goOn = false;
  } else {
    // goOn stays true after a click, so the slots step still runs. The buttons lie outside the
    // slot grid, so it finds no slot and just hides the slot overlay.
    if (hit != 0 && (events.Click() || forcedClick)) RunButtonAction(app, hit);
    TrackButtons(app, tracking, Layer(app, kButtonOverlay), 0, "", 0, 0, false, false);
  }
  app.SaveLoadHoverIndex = tracking.hover;
  app.SaveLoadLastHover = tracking.lastHover;
  app.SaveLoadPressedIndex = tracking.pressed;
  app.SaveLoadLastPressed = tracking.lastPressed;
  return goOn;
}

// Slot s: column s / 10, row s % 10; rows share their edge, the upper wins.
int SlotAt(int x, int y) {
  for (int slot = 0; slot < SlotList::kSlots; ++slot) {
    // The columns span x 63 to 399 and 408 to 744; the gap between them hits nothing. Point (500,
    // 150) lies in the right column, row 2 (y 148 to 189), so it gives slot 12, while y 148 still
    // gives slot 11.
    const int left = 63 + 345 * (slot / 10), top = 66 + 41 * (slot % 10);
    if (x >= left && x <= left + 336 && y >= top && y <= top + 41) return slot;
  }
  return -1;
}

void ShowSlotOverlay(CAPP& app, int slot) {
  CDXLAYER* overlay = Layer(app, kSlotOverlay);
  if (overlay == nullptr) return;
  overlay->LoadImage(Images(app).slotOverlay);
  StartSystemMotion(app, overlay, kSysShow0ms);
  // The same formula as in SlotAt, so the picture covers the area that reacts; change both
  // together.
  PlaceLayer(*overlay, 63 + 345 * (slot / 10), 66 + 41 * (slot % 10));
}

// A click loads or saves, a hold or hover moves the overlay, and each of these returns early. The
// clean-up at the end is reached when no slot is under the pointer or after a successful load or
// save.
void RunSlotsStep(CAPP& app, const ScreenEvents& events) {
  const int slot = SlotAt(app.mouseState.x, app.mouseState.y);
  if (slot >= 0) {
    if (events.Click()) {
      char path[32];
      SlotFileName(path, slot);
      bool done = false;
      if (IsSaveScreen(app)) {
        done = SaveGame(app, slot);
      } else if (FileExists(path)) {
        done = LoadGame(app, path);
      }
      if (!done) return;  // the overlay and the tracking stay as they were
    } else if (events.Held()) {
      app.SlotPressedIndex = slot + 1;
      // The picture is reloaded only when the held slot changes, not on each frame of the hold.
      if (app.SlotPressedIndex != app.SlotLastPressed) ShowSlotOverlay(app, slot);
      app.SlotLastPressed = app.SlotPressedIndex;
      app.SlotHoverIndex = 0;
      return;
    } else {
      // Hover numbers are slot + 2 and pressed numbers slot + 1: slot 4 gives 6 and 5. Each is
      // compared only with the last value of its own kind, and neither can be 0.
      app.SlotHoverIndex = slot + 2;
      if (app.SlotHoverIndex != app.SlotLastHover) {
        ShowSlotOverlay(app, slot);
        app.SlotLastHover = app.SlotHoverIndex;
        app.SlotPressedIndex = 0;
        PlayOverSound(app);
      }
      return;
    }
  }
  StartSystemMotion(app, Layer(app, kSlotOverlay), kSysHide0ms);
  ClearSlotTracking(app);
}

void Run(CAPP& app) {
  MouseState& mouse = app.mouseState;
  if (app.SaveLoadInputDelay < kInputDelayFrames) {
    mouse.moved = 0;
    // Without this, the click that opened the screen could also act on whatever lies under the
    // pointer here.
    mouse.leftChanged = mouse.middleChanged = mouse.rightChanged = 0;
    mouse.wheel = 0;
    ++app.SaveLoadInputDelay;
    return;
  }
  const ScreenEvents events = ReadScreenEvents(mouse, app.InputObject);
  bool forcedClick = false;
  if (CDXLAYER* back = Layer(app, kBackButton)) {
    ButtonTracking tracking{app.SaveLoadHoverIndex, app.SaveLoadLastHover, app.SaveLoadPressedIndex,
                            app.SaveLoadLastPressed};
    forcedClick = BackOnRightRelease(events, mouse, *back, kBackButton, tracking);
    // BackOnRightRelease changes only lastHover in the tracking. It also moves the pointer onto
    // the back button, so the hit test in the next step finds it and runs its action.
    app.SaveLoadLastHover = tracking.lastHover;
  }
  // While the pointer rests on a button that shows an overlay, the slots are not examined.
  if (!RunButtonsStep(app, events, forcedClick)) return;
  RunSlotsStep(app, events);
}

// ---- Leave

void Leave(CAPP& app) {
  app.settingsFile.Store(app.configData);
  DeleteScreenManager(app.SaveLoadLayers);
  // The slot texts are only hidden, not deleted; their manager stays and is still updated after
  // this.
  if (app.SlotTextLayers != nullptr)
    for (int slot = 0; slot < SlotList::kSlots; ++slot)
      StartSystemMotion(app, app.SlotTextLayers->Layer(slot), kSysHide0ms);
  if (app.saveState.resumeFlag == 1) {
    app.LoadReturnMode = 9;
    SwitchScreen(app, 9, 1);
  } else {
    // A return to mode 9 enters it in phase 2, past its phase 1; other screens start at phase 1.
    SwitchScreen(app, app.LoadReturnMode, app.LoadReturnMode == 9 ? 2 : 1);
  }
  // Needed because the manager is gone: with the flag left at 1, the next SetUp would skip
  // creation and use a null manager.
  app.SaveLoadLayersCreated = 0;
}

}  // namespace

// One call per frame: phase 1 sets up, 2 runs, 3 leaves. A phase set during a call takes effect on
// the next one. After Leave the first manager is null, which UpdateScreenManager accepts.
void RunSaveLoadScreen(CAPP& app) {
  switch (app.ScreenPhase) {
    case 1: SetUp(app); break;
    case 2:
      if (app.SaveLoadLayers != nullptr) Run(app);
      break;
    case 3: Leave(app); break;
    default: break;
  }
  UpdateScreenManager(app.SaveLoadLayers);
  UpdateScreenManager(app.SlotTextLayers);
}
