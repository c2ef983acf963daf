#pragma once
// The game screen's button bar in the lower right corner and the message
// window it hides: the window button, the system panel (save, load,
// configuration, backlog, end), the mode panel (auto, skip, click mode) and
// their keyboard shortcuts. The panels are pictures on the system and mode
// buttons' layers; the panel buttons' own layers stay hidden and are only
// tested, their over and pressed pictures shown through the overlay layer.
class CAPP;
struct ScreenEvents;

// The rows of the bar, also the layer ids in BarLayers.
enum BarRow : int {
  kBarPlaceholder = 0,
  kBarWindow,
  kBarSystem,
  kBarMode,
  kBarSave,
  kBarLoad,
  kBarConfig,
  kBarLog,
  kBarEnd,
  kBarAuto,
  kBarSkip,
  kBarClick,
  kBarOverlay,
  kBarRows,
};

// The bar's layers in BarLayers, which must exist; greyed save and load
// buttons during a replay. Clears the bar's tracking and closes the panels.
void CreateBarLayers(CAPP& app);

// Flips MessageWindowHidden: hiding hides every bar layer and plays the
// click sound, showing shows the placeholder and the three bar buttons;
// "MSG1Lay" takes the script motion "HideMsg" or "ShowMsg" on all its
// characters at once. The toggling click is taken from the mouse state.
void ToggleMessageWindow(CAPP& app);

// S, L, then wheel up or B: the pointer goes onto the save, load or backlog
// button, which becomes the last hover. True when one applied: the frame
// is then a click on that button.
bool ApplyBarShortcut(CAPP& app, const ScreenEvents& events);

// The bar's hit test, over and pressed pictures and click actions.
// `shortcut` makes the frame a click.
void RunBarButtons(CAPP& app, const ScreenEvents& events, bool shortcut);

// A skip or auto advance seen running, or one asked to stop (which stops
// here), hides the overlay.
void TidySkipAndAuto(CAPP& app);
