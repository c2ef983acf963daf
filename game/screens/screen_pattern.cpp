/*
 * Turns the frame's mouse and pad state into events and runs a screen's buttons on them. Keyboard
 * focus and the right button work by moving the pointer in the mouse state, so they pass through
 * the same hit test as the mouse and must be stepped before it. TrackButtons then compares the
 * control found with the tracking its caller keeps between frames, and from that decides on
 * overlay, sound and event. The other functions build, update and delete a screen's layers.
 */
#include "game/screens/screen_pattern.h"

#include <string>

#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/system_motions.h"
#include "engine/system/cdxinput.h"
#include "game/app/capp.h"
#include "game/screens/screen_sound.h"

using namespace Kestrune::GRAPHICS;
using Kestrune::SYSTEM::CDXINPUT;

namespace {

// Indexes into the pad's button arrays; the line below indexes its direction arrays.
constexpr int kEnter = 0, kSpace = 1, kSKey = 3, kLKey = 4, kBKey = 8;
constexpr int kUp = 0, kDown = 1, kLeft = 2, kRight = 3;

// True only in the frame of the change: the state alone would stay true for as long as the button
// is up.
bool Released(const Kestrune::SYSTEM::PadState& pad, int button) {
  return pad.buttonChanged[button] && pad.buttonReleased[button];
}
bool Pressed(const Kestrune::SYSTEM::PadState& pad, int direction) {
  return pad.dirChanged[direction] && pad.dirPressed[direction];
}

}  // namespace

ScreenEvents ReadScreenEvents(const MouseState& mouse, const CDXINPUT* input) {
  ScreenEvents e;
  e.leftRelease = mouse.leftChanged && mouse.leftUp;
  // Held is a state, true on each frame the button is down, while the release and press events
  // need a change in this frame.
  e.leftHeld = mouse.leftDown;
  e.rightRelease = mouse.rightChanged && mouse.rightUp;
  e.rightPress = mouse.rightChanged && mouse.rightDown;
  e.wheelUp = mouse.wheel > 0;
  e.moved = mouse.moved;
  if (input == nullptr) return e;
  const Kestrune::SYSTEM::PadState& pad = input->pad;
  e.enterRelease = Released(pad, kEnter);
  e.enterHeld = pad.buttonPressed[kEnter];
  e.spaceRelease = Released(pad, kSpace);
  e.sRelease = Released(pad, kSKey);
  e.lRelease = Released(pad, kLKey);
  e.bRelease = Released(pad, kBKey);
  e.upPress = Pressed(pad, kUp);
  e.downPress = Pressed(pad, kDown);
  e.leftKeyPress = Pressed(pad, kLeft);
  e.rightKeyPress = Pressed(pad, kRight);
  return e;
}

// The caller owns the result and gives it up through DeleteScreenManager.
CDXLAYERMANAGER* CreateScreenManager(CAPP& app) {
  return new CDXLAYERMANAGER(app.direct3DDevice, &app.mouseState, app.InputObject);
}

// The pointer leads into the motion list's own entry, so the caller must not delete it.
CDXMOTIONMANAGER* SystemMotion(CAPP& app, int id) {
  if (app.motionList == nullptr) return nullptr;
  NamedMotion* motion = app.motionList->Motion(id);
  return motion != nullptr ? &motion->manager : nullptr;
}

void StartSystemMotion(CAPP& app, CDXLAYER* layer, int id) {
  CDXMOTIONMANAGER* motion = SystemMotion(app, id);
  if (layer != nullptr && motion != nullptr) layer->SetMotion(motion);
}

void PlaceLayer(CDXLAYER& layer, double x, double y) {
  layer.params[MP::X] = x;
  layer.params[MP::Y] = y;
}

void LoadControlImage(CDXLAYER& layer, const char* base, const char* suffix) {
  layer.LoadImage((std::string(base) + suffix).c_str());
}

void CreateScreenLayers(CAPP& app, CDXLAYERMANAGER& manager, std::span<const ScreenElement> elements) {
  for (const ScreenElement& element : elements) {
    const ElementRect& r = element.rect;
    CDXLAYER* layer = manager.CreateLayer(element.layer, static_cast<int>(r.width), static_cast<int>(r.height));
    // A layer that could not be made is skipped.
    if (layer == nullptr) continue;
    if (element.imageKind == ElementImage::Whole) layer->LoadImage(element.image);
    else if (element.imageKind == ElementImage::Control) LoadControlImage(*layer, element.image, "_n.png");
    StartSystemMotion(app, layer, element.motion);
    PlaceLayer(*layer, r.x, r.y);
    layer->hitWidth = static_cast<int>(r.width);
    layer->hitHeight = static_cast<int>(r.height);
  }
}

// A manager without layers counts as finished.
bool AllLayersFinished(const CDXLAYERMANAGER& manager) {
  for (const auto& layer : manager.layers)
    if (!layer->finished) return false;
  return true;
}

void StepKeyboardFocus(int& focus, const int* order, std::span<const ScreenElement> elements,
                       const ScreenEvents& events, MouseState& mouse) {
  // The order must end with -1, as nothing else stops this count.
  int count = 0;
  while (order[count] != -1) ++count;
  if (count == 0) return;
  if (events.upPress) {
    // From no focus, up and down both go to the first entry. Otherwise the focus wraps: with three
    // entries, up from 0 gives -1 and then 2, and down from 2 gives 3 and then 0.
    focus = focus == -1 ? 0 : focus - 1;
    if (focus < 0) focus = count - 1;
  } else if (events.downPress) {
    focus = focus == -1 ? 0 : focus + 1;
    if (focus >= count) focus = 0;
  }
  // Tested after the keys, so a pointer that moves in the same frame wins over a key press.
  if (events.moved) focus = -1;
  if (focus < 0 || focus >= count) return;
  const int element = order[focus];
  if (element < 0 || element >= static_cast<int>(elements.size())) return;
  // Repeated on each frame while a focus is set, from the table's rectangle rather than the
  // layer's present place.
  mouse.x = static_cast<int>(elements[element].rect.x + 1);
  mouse.y = static_cast<int>(elements[element].rect.y + 1);
}

bool BackOnRightRelease(const ScreenEvents& events, MouseState& mouse, const CDXLAYER& back, int backIndex,
                        ButtonTracking& tracking) {
  if (!events.rightRelease) return false;
  // One pixel inside the corner, so that HitsLayer finds the control after its own truncation.
  mouse.x = static_cast<int>(back.params[MP::X] + 1);
  mouse.y = static_cast<int>(back.params[MP::Y] + 1);
  tracking.lastHover = backIndex;
  return true;
}

bool HitsLayer(const CDXLAYER& layer, int x, int y) {
  const int left = static_cast<int>(layer.params[MP::X]);
  const int top = static_cast<int>(layer.params[MP::Y]);
  // Both edges count, so a hitWidth of 40 at x 760 accepts 760 to 800, and neighbours that touch
  // share an edge.
  return x >= left && x <= left + layer.hitWidth && y >= top && y <= top + layer.hitHeight;
}

int HitTestControls(const CDXLAYERMANAGER& manager, std::span<const int> controls, int x, int y) {
  // Where controls overlap, the one listed first wins. Layer 0 cannot be told from no hit, so it
  // should not be listed.
  for (int control : controls) {
    const CDXLAYER* layer = manager.Layer(control);
    if (layer != nullptr && HitsLayer(*layer, x, y)) return control;
  }
  return 0;
}

// The cases are tested in a fixed order: no hit, click, hold, hover. A hit on control 3 after
// Clear finds lastHover 0 and gives Entered with picture and sound; on the next frame 3 equals 3
// and gives Over.
ButtonEvent TrackButtons(CAPP& app, ButtonTracking& tracking, CDXLAYER* overlay, int hit, const char* base,
                         double x, double y, bool click, bool held, const ButtonLook& look) {
  if (hit == 0) {
    StartSystemMotion(app, overlay, kSysHide0ms);
    tracking.Clear();
    return ButtonEvent::None;
  }
  // Returns before the overlay and the tracking are touched; both stay as the last frame left
  // them.
  if (click) {
    PlayClickSound(app);
    return ButtonEvent::Click;
  }
  // The overlay takes the control's image and place only on a change.
  const auto show = [&](const char* suffix) {
    if (overlay == nullptr) return;
    LoadControlImage(*overlay, base, suffix);
    StartSystemMotion(app, overlay, kSysShow0ms);
    PlaceLayer(*overlay, x, y);
  };
  if (held) {
    tracking.pressed = hit;
    if (tracking.pressed != tracking.lastPressed) show(look.pressed);
    tracking.lastPressed = tracking.pressed;
    tracking.hover = 0;
    return ButtonEvent::Pressed;
  }
  tracking.hover = hit;
  if (tracking.hover == tracking.lastHover) return ButtonEvent::Over;
  show(look.over);
  tracking.lastHover = tracking.hover;
  tracking.pressed = 0;
  if (look.overSound) PlayOverSound(app);
  return ButtonEvent::Entered;
}

// Focus is stepped first and the right release second, so a right release overrides the focused
// control's pointer position. The hit test comes last and sees the final position.
ButtonResult RunButtons(CAPP& app, CDXLAYERMANAGER& manager, const ButtonScreen& screen, ButtonTracking& tracking,
                        const ScreenEvents& events, int* focus, bool forcedClick) {
  MouseState& mouse = app.mouseState;
  if (screen.focusOrder != nullptr && focus != nullptr)
    StepKeyboardFocus(*focus, screen.focusOrder, screen.elements, events, mouse);
  bool click = events.Click() || forcedClick;
  if (screen.back >= 0) {
    const CDXLAYER* back = manager.Layer(screen.back);
    if (back != nullptr && BackOnRightRelease(events, mouse, *back, screen.back, tracking)) click = true;
  }
  const int hit = HitTestControls(manager, screen.controls, mouse.x, mouse.y);
  const CDXLAYER* control = manager.Layer(hit);
  // The row indexes the element table below, so a control beyond the table or without a layer is
  // treated as no hit.
  const bool known = hit > 0 && hit < static_cast<int>(screen.elements.size()) && control != nullptr;
  // With hit 0 TrackButtons returns before it uses the base name or the place, so the empty values
  // are not loaded or drawn.
  const ButtonEvent event =
      TrackButtons(app, tracking, manager.Layer(screen.overlay), known ? hit : 0,
                   known ? screen.elements[hit].image : "", known ? control->params[MP::X] : 0.0,
                   known ? control->params[MP::Y] : 0.0, click, events.Held());
  return {event, known ? hit : 0};
}

void UpdateScreenManager(CDXLAYERMANAGER* manager) {
  if (manager != nullptr) manager->UpdateAll();
}

// Taken by reference so that the caller's own pointer becomes null and later update calls skip it.
void DeleteScreenManager(CDXLAYERMANAGER*& manager) {
  if (manager != nullptr) DeleteLayerManager(manager);
  manager = nullptr;
}

// Sets the two fields and nothing more: the calling screen's code runs on to its end, and its
// layers are not freed here.
void SwitchScreen(CAPP& app, int mode, int phase) {
  app.ScreenMode = mode;
  app.ScreenPhase = phase;
}
