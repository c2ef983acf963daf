/*
 * Builds the button bar, hit-tests the pointer against it and turns clicks and shortcut keys into
 * changes of state in CAPP. The functions hold nothing themselves: the row number ties together
 * the kBar table, the layers in BarLayers and the hover and pressed tracking, with 0 meaning no
 * button. CreateBarLayers comes first; then in a game frame ToggleMessageWindow may run,
 * ApplyBarShortcut moves the pointer, RunBarButtons acts on whatever lies under it, and
 * TidySkipAndAuto settles the skip and auto states that action left behind. That order matters,
 * because each step reads what the one before it wrote.
 */
#include "game/screens/game_bar.h"

#include <string>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/cdxtextlayer.h"
#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/motion_list.h"
#include "engine/graphics/system_motions.h"
#include "engine/system/cdxinput.h"
#include "game/app/capp.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/screen_sound.h"
#include "game/screens/tracking_refs.h"

using namespace Kestrune::GRAPHICS;

namespace {

// Where a row's layer lies, and the rectangle the pointer is tested against
// (bounds included): the system and mode buttons' layers are their panels,
// larger than the buttons.
struct BarElement {
  const char* layer;
  // File name without its state suffix; LoadControlImage appends one such as "_n.png".
  const char* base;
  int x, y, width, height;
  // Neighbours share an edge, and the lower row wins there: x 760, y 480 fits both the system and
  // the save button, and HitRow returns the system button. A right bound below the left one, as in
  // the first row, can never be hit.
  int hitLeft, hitRight, hitTop, hitBottom;
};

// Indexed by BarRow, so the entries must stay in the order of that enum.
constexpr BarElement kBar[kBarRows] = {
    {"lay_if01", "data/if/if06btn_click", 860, 560, 100, 40, 0, -1, 0, -1},
    {"lay_if02", "data/if/if06btn_window", 760, 437, 40, 40, 760, 800, 437, 477},
    {"lay_if03", "data/if/if06btn_system", 558, 456, 242, 69, 760, 800, 478, 518},
    {"lay_if04", "data/if/if06btn_cmode", 638, 539, 162, 61, 760, 800, 560, 600},
    {"lay_if05", "data/if/if06btn_save", 720, 477, 40, 40, 720, 760, 478, 518},
    {"lay_if06", "data/if/if06btn_load", 680, 478, 40, 40, 680, 720, 478, 518},
    {"lay_if07", "data/if/if06btn_conf", 640, 478, 40, 40, 640, 680, 478, 518},
    {"lay_if08", "data/if/if06btn_log", 600, 478, 40, 40, 600, 640, 478, 518},
    {"lay_if09", "data/if/if06btn_end", 560, 478, 40, 40, 560, 600, 478, 518},
    {"lay_if10", "data/if/if06btn_auto", 640, 560, 40, 40, 640, 680, 560, 600},
    {"lay_if11", "data/if/if06btn_skip", 680, 560, 40, 40, 680, 720, 560, 600},
    {"lay_if12", "data/if/if06btn_click", 720, 560, 40, 40, 720, 760, 560, 600},
    {"lay_if13", "data/if/if06btn_window", 800, 600, 256, 128, 800, 1056, 600, 728},
};

constexpr int kPadEnter = 0, kPadSpace = 1;

bool InReplay(const CAPP& app) { return app.ReplayState == 1; }

// Null while the manager does not exist; StartSystemMotion skips a null layer, so its callers need
// no check.
CDXLAYER* BarLayer(CAPP& app, int row) { return app.BarLayers != nullptr ? app.BarLayers->Layer(row) : nullptr; }

// The mode the mode button shows: skipping, auto advance, or click mode.
char ModeLetter(const CAPP& app) {
  // Skip wins when both are on. A state of 2, asked to stop, still counts as on until
  // TidySkipAndAuto sets it to 0.
  if (app.SkipState >= 1) return 's';
  if (app.AutoState >= 1) return 'a';
  return 'c';
}
std::string ModeSuffix(const CAPP& app, const char* tail) { return std::string("_") + ModeLetter(app) + tail; }

// The row's layer takes base + suffix at (x, y), shown when `show`.
void LoadBarImage(CAPP& app, int row, const std::string& suffix, double x, double y, bool show) {
  CDXLAYER* layer = BarLayer(app, row);
  if (layer == nullptr) return;
  LoadControlImage(*layer, kBar[row].base, suffix.c_str());
  // Without `show` only the picture and position change; the layer is not hidden, it keeps the
  // motion it has.
  if (show) StartSystemMotion(app, layer, kSysShow0ms);
  PlaceLayer(*layer, x, y);
}
void LoadSystemButton(CAPP& app, const std::string& suffix, bool show) {
  LoadBarImage(app, kBarSystem, suffix, kBar[kBarSystem].x, kBar[kBarSystem].y, show);
}
void LoadModeButton(CAPP& app, const std::string& suffix, bool show) {
  LoadBarImage(app, kBarMode, suffix, kBar[kBarMode].x, kBar[kBarMode].y, show);
}

TrackingRefs Tracking(CAPP& app) {
  return {app.BarHoverIndex, app.BarLastHover, app.BarPressedIndex, app.BarLastPressed};
}

void HideOverlay(CAPP& app) { StartSystemMotion(app, BarLayer(app, kBarOverlay), kSysHide0ms); }

// Every character of the message window at once.
void ApplyMessageMotion(CAPP& app, const char* motionName, double alpha) {
  if (app.SceneLayers == nullptr) return;
  CDXLAYER* layer = app.SceneLayers->Layer(app.SceneLayers->FindLayer("MSG1Lay"));
  if (layer == nullptr) return;
  NamedMotion* motion = app.motionList != nullptr ? app.motionList->Motion(app.motionList->FindMotion(motionName))
                                                  : nullptr;
  // The cast to a text layer is valid only after the check of its kind.
  if (motion != nullptr && layer->kind == kLayerText)
    static_cast<CDXTEXTLAYER*>(layer)->ApplyMotion(&motion->manager, -1);
  // Set even when no motion was found, so the layer still turns transparent or opaque.
  layer->params[MP::A] = alpha;
}

int HitRow(const CAPP& app, int x, int y) {
  for (int row = kBarWindow; row <= kBarOverlay; ++row) {
    const BarElement& e = kBar[row];
    if (x < e.hitLeft || x > e.hitRight || y < e.hitTop || y > e.hitBottom) continue;
    // A button of a closed panel counts as empty space, although its rectangle is still in the
    // table.
    if (row >= kBarSave && row <= kBarEnd && app.SystemPanelOpen == 0) return 0;
    if (row >= kBarAuto && row <= kBarClick && app.ModePanelOpen == 0) return 0;
    return row;
  }
  return 0;
}

// The over and pressed pictures by row; in a replay the greyed save and
// load buttons and the system panel take their own.
ButtonLook LookOf(const CAPP& app, int row, std::string& over, std::string& pressed) {
  ButtonLook look;
  const bool replay = InReplay(app);
  if (row == kBarMode && !replay) {
    over = ModeSuffix(app, "_o.png");
    look.over = over.c_str();
    look.overSound = false;
  } else if (row == kBarMode) {
    pressed = ModeSuffix(app, "_c.png");
    look.pressed = pressed.c_str();
  } else if (row == kBarSystem && replay) {
    look.pressed = "_g_c.png";
  } else if ((row == kBarSave || row == kBarLoad) && replay) {
    look.over = "_g_o.png";
    look.pressed = "_g_c.png";
    look.overSound = false;
  }
  return look;
}

// With the tracking emptied, a pointer resting on the same button counts as newly arrived in the
// next frame, so the overlay is drawn again.
void CloseTracking(CAPP& app) {
  HideOverlay(app);
  Tracking(app).Store(ButtonTracking{});
}

void OpenScreen(CAPP& app, int mode) {
  SwitchScreen(app, mode, 1);
  // 2 asks both to stop; TidySkipAndAuto turns it into 0 later in the same frame.
  app.SkipState = app.AutoState = 2;
}

void SetMode(CAPP& app, const char* suffix) {
  LoadModeButton(app, suffix, true);
  app.ModePanelOpen = 0;
}

// The first switch handles what must not reach the common click sound: actions that return early
// and buttons that refuse the click. Only what falls through to the second switch sounds and acts.
void RunAction(CAPP& app, int row) {
  const bool replay = InReplay(app);
  switch (row) {
    case kBarWindow:
      ToggleMessageWindow(app);  // its own click sound
      return;
    case kBarSystem:
      if (app.SystemPanelOpen == 0) {
        LoadSystemButton(app, replay ? "_g_x.png" : "_x.png", true);
        app.SystemPanelOpen = 1;
        // Opening one panel closes the other, here and in the mode button's case.
        LoadModeButton(app, ModeSuffix(app, "_n.png"), true);
        app.ModePanelOpen = 0;
      } else {
        LoadSystemButton(app, "_n.png", false);
        app.SystemPanelOpen = 0;
      }
      CloseTracking(app);
      return;
    case kBarMode:
      if (app.ModePanelOpen == 0) {
        LoadModeButton(app, ModeSuffix(app, "_x.png"), false);
        app.ModePanelOpen = 1;
        LoadSystemButton(app, "_n.png", false);
        app.SystemPanelOpen = 0;
      } else {
        LoadModeButton(app, ModeSuffix(app, "_n.png"), false);
        app.ModePanelOpen = 0;
      }
      CloseTracking(app);
      return;
    case kBarSave:
    case kBarLoad:
      if (replay) return;
      break;
    case kBarConfig:
      if (app.saveState.messageText[0] == '\0') return;  // before the first message
      break;
    default:
      break;
  }
  PlayClickSound(app);
  switch (row) {
    case kBarSave:
      app.LoadReturnMode = 9;
      OpenScreen(app, 17);
      break;
    case kBarLoad:
      app.LoadReturnMode = 9;
      // The list opens on the page of the last save; the save button leaves the page alone.
      OpenScreen(app, 18);
      app.SlotListPage = app.configData.lastSavePage;
      break;
    case kBarConfig:
      app.ConfigReturnMode = 9;
      app.ConfigDrawDelay = 1;
      OpenScreen(app, 15);
      break;
    case kBarLog:
      OpenScreen(app, 19);
      break;
    case kBarEnd:
      app.QuitRequest = 2;
      break;
    case kBarAuto:
      // A first click takes 0 to 1. A second takes 1 to 2, which TidySkipAndAuto resets to 0, so
      // two clicks switch it on and off again. Skip works the same way.
      app.AutoState = app.AutoState >= 1 ? 2 : 1;
      SetMode(app, "_a_n.png");
      break;
    case kBarSkip:
      app.SkipState = app.SkipState >= 1 ? 2 : 1;
      SetMode(app, "_s_n.png");
      break;
    case kBarClick:
      app.AutoState = app.SkipState = 0;
      SetMode(app, "_c_n.png");
      break;
    default:
      break;
  }
}

}  // namespace

void CreateBarLayers(CAPP& app) {
  const bool replay = InReplay(app);
  for (int row = 0; row < kBarRows; ++row) {
    const BarElement& e = kBar[row];
    CDXLAYER* layer = app.BarLayers->CreateLayer(e.layer, e.width, e.height);
    if (layer == nullptr) continue;
    // Decided once, at creation, from the replay state at that moment.
    const bool greyed = replay && (row == kBarSave || row == kBarLoad);
    LoadControlImage(*layer, e.base, greyed ? "_g_n.png" : "_n.png");
    StartSystemMotion(app, layer, row == kBarPlaceholder ? kSysShow0ms : kSysHide0ms);
    PlaceLayer(*layer, e.x, e.y);
  }
  Tracking(app).Store(ButtonTracking{});
  app.SystemPanelOpen = app.ModePanelOpen = 0;
}

void ToggleMessageWindow(CAPP& app) {
  app.MessageWindowHidden = app.MessageWindowHidden ? 0 : 1;
  if (app.MessageWindowHidden) {
    PlayClickSound(app);
    for (int row = 0; row < kBarRows; ++row) StartSystemMotion(app, BarLayer(app, row), kSysHide0ms);
    ApplyMessageMotion(app, "HideMsg", 0);
  } else {
    // Relies on the placeholder, window, system and mode rows being the first four of the enum;
    // the panel buttons' layers after them stay hidden.
    for (int row = kBarPlaceholder; row <= kBarMode; ++row) StartSystemMotion(app, BarLayer(app, row), kSysShow0ms);
    ApplyMessageMotion(app, "ShowMsg", 1);
  }
  // The toggle uses up what made it: no bar button or script sees it.
  app.mouseState.leftChanged = app.mouseState.rightChanged = 0;
  if (app.InputObject != nullptr) {
    app.InputObject->pad.buttonChanged[kPadEnter] = 0;
    app.InputObject->pad.buttonChanged[kPadSpace] = 0;
  }
}

bool ApplyBarShortcut(CAPP& app, const ScreenEvents& events) {
  int row = 0;
  // Only one shortcut applies in a frame: S released together with a wheel turn gives save.
  if (events.sRelease) row = kBarSave;
  else if (events.lRelease) row = kBarLoad;
  else if (events.wheelUp || events.bRelease) row = kBarLog;
  if (row == 0) return false;
  if (const CDXLAYER* layer = BarLayer(app, row)) {
    // One pixel inside the layer's corner, so that HitRow finds the button: save lies at 720, 477,
    // and the pointer goes to 721, 478, just on its top bound. HitRow accepts it only while the
    // system panel is open.
    app.mouseState.x = static_cast<int>(layer->params[MP::X] + 1);
    app.mouseState.y = static_cast<int>(layer->params[MP::Y] + 1);
  }
  app.BarLastHover = row;
  return true;
}

void RunBarButtons(CAPP& app, const ScreenEvents& events, bool shortcut) {
  const int row = HitRow(app, app.mouseState.x, app.mouseState.y);
  const CDXLAYER* layer = BarLayer(app, row);
  if (row != 0 && (events.Click() || shortcut)) {
    // Taken before the action runs, so the scripts that run later in the frame do not see the
    // click as theirs.
    app.mouseState.leftChanged = 0;
    RunAction(app, row);
    return;
  }
  // `look` points into these strings, so they must live until TrackButtons has returned.
  std::string over, pressed;
  const ButtonLook look = row != 0 ? LookOf(app, row, over, pressed) : ButtonLook{};
  ButtonTracking tracking = Tracking(app).Load();
  // Click is passed as false because clicks on a button were dealt with above; this call only
  // handles hovering and holding.
  TrackButtons(app, tracking, BarLayer(app, kBarOverlay), row, kBar[row].base,
               layer != nullptr ? layer->params[MP::X] : kBar[row].x,
               layer != nullptr ? layer->params[MP::Y] : kBar[row].y, false, events.Held(), look);
  Tracking(app).Store(tracking);
  // Leaving the buttons closes an open panel, even over its picture: 600, 470 lies on the system
  // panel's layer but above its buttons, so the row is 0. Any button under the pointer keeps the
  // panel open.
  if (row != 0 || (app.SystemPanelOpen == 0 && app.ModePanelOpen == 0)) return;
  LoadSystemButton(app, "_n.png", true);
  LoadModeButton(app, "_n.png", true);
  app.SystemPanelOpen = app.ModePanelOpen = 0;
}

void TidySkipAndAuto(CAPP& app) {
  // The latch records that a running state was already seen, so the overlay is hidden once at the
  // start and not on every frame. A stop clears both, ready for the next start.
  const auto tidy = [&app](int& state, int& latch) {
    if (state == 1 && latch == 0) {
      latch = 1;
      HideOverlay(app);
    } else if (state == 2) {
      state = 0;
      latch = 0;
      HideOverlay(app);
    }
  };
  tidy(app.SkipState, app.SkipLatch);
  tidy(app.AutoState, app.AutoLatch);
}
