#pragma once
// What every button screen shares: its elements built from a table, the
// frame's input events, keyboard focus, back on a right click, the hit test
// and the normal, over and pressed images shown through an overlay layer,
// and leaving. A screen uses the steps it needs, in this order:
//   set-up: CreateScreenManager, CreateScreenLayers, tracking.Clear(),
//           ScreenPhase 2;
//   run:    StepKeyboardFocus, BackOnRightRelease, HitTestControls,
//           TrackButtons (or RunButtons for all of these at once);
//   every frame: UpdateScreenManager on each of its managers;
//   leave:  StopStreamChannels, settingsFile.Store, DeleteScreenManager,
//           SwitchScreen.
// The dispatch polls the input object before it runs a screen; a screen
// must not poll it again, or it loses the frame's key changes.
#include <span>

#include "engine/graphics/cdxlayer.h"
#include "engine/graphics/cdxlayermanager.h"

class CAPP;
struct MouseState;
namespace Kestrune::SYSTEM {
class CDXINPUT;
}

// Layout of an element: x, width, right, y, height, bottom. Creation uses
// x, y, width and height; right and bottom only where a screen says so.
struct ElementRect {
  double x, width, right, y, height, bottom;
};
// The rectangle of a width x height element at (x, y).
constexpr ElementRect ElementAt(double x, double y, double width, double height) {
  return {x, width, x + width, y, height, y + height};
}

enum class ElementImage {
  Whole,    // `image` is the whole file name (a background)
  Control,  // `image` is a base name; "_n.png" is loaded at set-up
  None,     // created empty
};

// One row of a screen's layer table; the row index is the layer's index
// (creation and draw order) and the control's number in the tracking.
struct ScreenElement {
  const char* layer;
  const char* image;
  ElementRect rect;
  ElementImage imageKind;
  int motion;  // the system motion given at set-up (e.g. kSysShow0ms)
};

// The hover index, the last hover, the pressed index and the last pressed;
// 0 = none, so controls are rows 1 and up.
struct ButtonTracking {
  int hover = 0, lastHover = 0, pressed = 0, lastPressed = 0;
  void Clear() { *this = ButtonTracking{}; }
};

// This frame's events: the mouse's (cleared by the frame's tail) and pad
// slot 0's (from this frame's poll).
struct ScreenEvents {
  bool leftRelease = false, leftHeld = false;
  bool rightRelease = false, rightPress = false;
  bool enterRelease = false, enterHeld = false;
  bool spaceRelease = false, sRelease = false, lRelease = false, bRelease = false;
  bool upPress = false, downPress = false, leftKeyPress = false, rightKeyPress = false;
  bool wheelUp = false, moved = false;

  bool Click() const { return leftRelease || enterRelease; }
  bool Held() const { return leftHeld || enterHeld; }
};
// input may be null (no key events then).
ScreenEvents ReadScreenEvents(const MouseState& mouse, const Kestrune::SYSTEM::CDXINPUT* input);

// ---- Set-up

// A manager on the device with the mouse state and the input object.
Kestrune::GRAPHICS::CDXLAYERMANAGER* CreateScreenManager(CAPP& app);
// The system motion with that id, or null while there is none.
Kestrune::GRAPHICS::CDXMOTIONMANAGER* SystemMotion(CAPP& app, int id);
// Gives the layer the system motion; a missing layer or motion is skipped.
void StartSystemMotion(CAPP& app, Kestrune::GRAPHICS::CDXLAYER* layer, int id);
void PlaceLayer(Kestrune::GRAPHICS::CDXLAYER& layer, double x, double y);
// Loads base + suffix (e.g. "_o.png").
void LoadControlImage(Kestrune::GRAPHICS::CDXLAYER& layer, const char* base, const char* suffix);
// Every row in order: the layer with the rectangle's width and height, its
// image, its motion, X and Y, and hitWidth and hitHeight.
void CreateScreenLayers(CAPP& app, Kestrune::GRAPHICS::CDXLAYERMANAGER& manager,
                        std::span<const ScreenElement> elements);
// True once every layer of the manager has finished its motion (screens
// that fade in stay in set-up until then).
bool AllLayersFinished(const Kestrune::GRAPHICS::CDXLAYERMANAGER& manager);

// ---- Run

// focus: index into `order` (element indexes ending with -1), -1 none. Up
// wins over down; a moved pointer drops the focus; while set, the pointer
// is put on the focused element's x + 1, y + 1 so the hit test finds it.
void StepKeyboardFocus(int& focus, const int* order, std::span<const ScreenElement> elements,
                       const ScreenEvents& events, MouseState& mouse);
// On a right release: the pointer goes onto the back control, which becomes
// the last hover (no over sound); returns true, as the frame is then a click.
bool BackOnRightRelease(const ScreenEvents& events, MouseState& mouse, const Kestrune::GRAPHICS::CDXLAYER& back,
                        int backIndex, ButtonTracking& tracking);
// X to X + hitWidth, Y to Y + hitHeight, X and Y truncated, bounds included.
bool HitsLayer(const Kestrune::GRAPHICS::CDXLAYER& layer, int x, int y);
// The first of `controls` (layer indexes, in order) under the point, or 0.
int HitTestControls(const Kestrune::GRAPHICS::CDXLAYERMANAGER& manager, std::span<const int> controls, int x, int y);

enum class ButtonEvent {
  None,     // nothing hit: the overlay is hidden and the tracking cleared
  Click,    // the click sound played; the caller runs the control's action
  Pressed,  // held over the control
  Entered,  // the pointer arrived over the control: the over sound played
  Over,     // still over the same control
};
// The suffixes a control's over and pressed images take, and whether the
// pointer's arrival sounds.
struct ButtonLook {
  const char* over = "_o.png";
  const char* pressed = "_c.png";
  bool overSound = true;
};
// Steps on a hit `hit` (a row, 0 none) for one control of base name
// `base` at (x, y): the overlay shows base + the pressed or over suffix only
// when the control or its pressed state changed.
ButtonEvent TrackButtons(CAPP& app, ButtonTracking& tracking, Kestrune::GRAPHICS::CDXLAYER* overlay, int hit,
                         const char* base, double x, double y, bool click, bool held, const ButtonLook& look = {});

// A screen's controls for RunButtons.
struct ButtonScreen {
  std::span<const ScreenElement> elements;
  std::span<const int> controls;  // rows tested in order
  int overlay = 0;                // row of the overlay layer
  int back = -1;                  // row of the back control, -1 none
  const int* focusOrder = nullptr;  // null: no keyboard focus
};
struct ButtonResult {
  ButtonEvent event = ButtonEvent::None;
  int row = 0;  // the control hit, 0 none
  bool Clicked() const { return event == ButtonEvent::Click; }
};
// The whole run phase of the pattern. `forcedClick` is a keyboard shortcut
// of the screen that already put the pointer on its control. On a click the
// control's action is the caller's.
ButtonResult RunButtons(CAPP& app, Kestrune::GRAPHICS::CDXLAYERMANAGER& manager, const ButtonScreen& screen,
                        ButtonTracking& tracking, const ScreenEvents& events, int* focus = nullptr,
                        bool forcedClick = false);

// ---- Every frame and leave

void UpdateScreenManager(Kestrune::GRAPHICS::CDXLAYERMANAGER* manager);
// Deletes the manager if there is one and clears the pointer.
void DeleteScreenManager(Kestrune::GRAPHICS::CDXLAYERMANAGER*& manager);
void SwitchScreen(CAPP& app, int mode, int phase);
