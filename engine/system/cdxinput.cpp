/*
 * Polls the keyboard and the game controllers into one shared PadState. The constructor opens the
 * devices and keeps the controllers that could be set up. Update clears the changed bytes, then
 * lets the keyboard and the controllers add theirs. The keyboard's held bytes last from poll to
 * poll and are what the next state is compared with, while controllers leave them alone.
 */
#include "engine/system/cdxinput.h"

#include <cstring>

namespace Kestrune::SYSTEM {

using namespace platform;

namespace {

// A pad entry is down while any of its keys is.
struct KeyMapEntry {
  // Selects the direction or the button arrays of PadState; index is the slot within them.
  bool direction;
  int index;
  std::uint8_t keys[2];
  int keyCount;
};

constexpr KeyMapEntry kKeyMap[] = {
    {true, 0, {DIK_UP}, 1},
    {true, 1, {DIK_DOWN}, 1},
    {true, 2, {DIK_LEFT}, 1},
    {true, 3, {DIK_RIGHT}, 1},
    {false, 0, {DIK_RETURN, DIK_NUMPADENTER}, 2},
    {false, 1, {DIK_SPACE}, 1},
    {false, 2, {DIK_LCONTROL, DIK_RCONTROL}, 2},
    {false, 3, {DIK_S}, 1},
    {false, 4, {DIK_L}, 1},
    {false, 8, {DIK_B}, 1},
};

constexpr std::int32_t kDeadZone = 200;
constexpr int kControllerButtons = 4;

struct Enumeration {
  DirectInput8* directInput;
  std::vector<DirectInputDevice8*>* controllers;
};

// Runs once for each device found. One that cannot be created is passed over, and the enumeration
// goes on.
int AddController(const DIDEVICEINSTANCE* device, void* reference) {
  auto* e = static_cast<Enumeration*>(reference);
  DirectInputDevice8* controller = nullptr;
  if (Succeeded(e->directInput->CreateDevice(device->guidInstance, &controller)))
    e->controllers->push_back(controller);
  return DIENUM_CONTINUE;
}

struct RangeSetting {
  DirectInputDevice8* device;
  // Carries a failure out of the enumeration, since the callback returns DIENUM_CONTINUE either
  // way; SetUpController reads it afterwards.
  bool failed;
};

int SetAxisRange(const DIDEVICEOBJECTINSTANCE* object, void* reference) {
  auto* r = static_cast<RangeSetting*>(reference);
  if ((object->dwType & DIDFT_AXIS) == DIDFT_AXIS &&
      Failed(r->device->SetProperty(DIPROP_RANGE, DIPROPRANGE{object->objectId, -1000, 1000})))
    r->failed = true;
  return DIENUM_CONTINUE;
}

}  // namespace

CDXINPUT::CDXINPUT(WindowHandle window) {
  std::memset(&pad, 0, sizeof pad);
  // Without DirectInput the object stays usable but has no devices, and Update merely clears the
  // changed bytes.
  if (Failed(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, &directInput))) {
    directInput = nullptr;
    return;
  }
  if (Failed(directInput->CreateDevice(GUID_SysKeyboard, &keyboard)) ||
      Failed(keyboard->SetDataFormat(&c_dfDIKeyboard)) ||
      Failed(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND))) {
    // A keyboard failure gives up DirectInput altogether, before controllers are looked for.
    Release();
    return;
  }
  Enumeration enumeration{directInput, &controllers};
  directInput->EnumDevices(DI8DEVCLASS_GAMECTRL, AddController, &enumeration, DIEDFL_ATTACHEDONLY);
  // A controller that cannot be set up is dropped alone; the keyboard and the
  // other controllers still serve.
  std::vector<DirectInputDevice8*> usable;
  for (DirectInputDevice8* controller : controllers) {
    if (SetUpController(controller, window)) {
      usable.push_back(controller);
    } else {
      controller->Release();
    }
  }
  // Replaces the full list, which still holds the controllers released above; Release would
  // otherwise release them a second time.
  controllers = std::move(usable);
}

CDXINPUT::~CDXINPUT() { Release(); }

bool CDXINPUT::SetUpController(DirectInputDevice8* controller, WindowHandle window) {
  if (Failed(controller->SetDataFormat(&c_dfDIJoystick2))) return false;
  if (Failed(controller->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND))) return false;
  // An axis left at its default range would read as held to one side.
  RangeSetting range{controller, false};
  if (Failed(controller->EnumObjects(SetAxisRange, &range, DIDFT_ALL))) return false;
  return !range.failed;
}

void CDXINPUT::ClearPoll() {
  std::memset(pad.dirChanged, 0, sizeof pad.dirChanged);
  std::memset(pad.buttonChanged, 0, sizeof pad.buttonChanged);
}

void CDXINPUT::Update() {
  ClearPoll();
  if (keyboard != nullptr) PollKeyboard();
  for (DirectInputDevice8* controller : controllers) PollController(controller);
}

void CDXINPUT::PollKeyboard() {
  // Acquired anew on each poll, because a foreground device is lost when the window loses the
  // focus. When this fails the held bytes stay as they were, so a key let go meanwhile shows as a
  // release on the next poll that succeeds.
  if (Failed(keyboard->Acquire())) return;
  std::uint8_t keys[256];
  if (Failed(keyboard->GetDeviceState(sizeof keys, keys))) return;
  for (const KeyMapEntry& entry : kKeyMap) {
    std::uint8_t now = 0;
    // Bit 0x80 marks a key as down. Moving from one key of an entry to the other with no gap
    // between polls counts as no change.
    for (int k = 0; k < entry.keyCount; ++k)
      if (keys[entry.keys[k]] & 0x80) now = 1;
    std::uint8_t* changed = entry.direction ? pad.dirChanged : pad.buttonChanged;
    std::uint8_t* held = entry.direction ? pad.dirHeld : pad.buttonHeld;
    std::uint8_t* released = entry.direction ? pad.dirReleased : pad.buttonReleased;
    std::uint8_t* pressed = entry.direction ? pad.dirPressed : pad.buttonPressed;
    const int i = entry.index;
    // A press turns held from 0 to 1 and sets changed and pressed. On the next poll changed is
    // cleared and this line skips the rest, so pressed stays 1. A release sets changed and
    // released, and released then stays 1 until the next press.
    if (now == held[i]) continue;
    changed[i] = 1;
    released[i] = now ? 0 : 1;
    pressed[i] = now;
    held[i] = now;
  }
}

void CDXINPUT::PollController(DirectInputDevice8* controller) {
  controller->Poll();
  if (Failed(controller->Acquire())) return;
  DIJOYSTATE2 state;
  if (Failed(controller->GetDeviceState(sizeof state, &state))) return;
  // The comparison is strict, so exactly 200 still counts as centred. The axes are tested
  // separately: a diagonal sets two directions. No earlier state is compared, so a stick kept over
  // sets its byte again on every successful poll.
  if (state.lY < -kDeadZone) pad.dirChanged[0] = 1;
  if (state.lY > kDeadZone) pad.dirChanged[1] = 1;
  if (state.lX < -kDeadZone) pad.dirChanged[2] = 1;
  if (state.lX > kDeadZone) pad.dirChanged[3] = 1;
  for (int k = 0; k < kControllerButtons; ++k)
    if (state.rgbButtons[k] & 0x80) pad.buttonChanged[k] = 1;
}

// Devices go before the DirectInput object that made them. Pointers are nulled and the list
// emptied, so the destructor can call this again after an explicit call.
void CDXINPUT::Release() {
  for (DirectInputDevice8* controller : controllers) {
    controller->Unacquire();
    controller->Release();
  }
  controllers.clear();
  if (keyboard != nullptr) {
    keyboard->Unacquire();
    keyboard->Release();
    keyboard = nullptr;
  }
  if (directInput != nullptr) directInput->Release();
  directInput = nullptr;
}

}  // namespace Kestrune::SYSTEM
