/*
 * Translates SDL's keyboard and joysticks into the InputHost interface, with keys numbered by PC
 * scan code. One table serves both keyboard paths: ReadKeyboard takes a snapshot of the held keys,
 * while KeyWent passes single presses and releases on to NoteKeyDown and NoteKeyUp. Controllers
 * are listed first, then opened by instance id, and can be read only while open. The map of open
 * joysticks links those calls, and the constructor's result decides whether controllers are
 * offered at all.
 */
#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/input/dinput.h"

namespace platform {
namespace {

struct KeyCode {
  SDL_Scancode sdl;
  // Index into the 256-byte state that ReadKeyboard fills. The 0x80 bit keeps twin keys apart: the
  // slash is 0x35 and the keypad's divide 0xB5.
  std::uint8_t scanCode;
};

// PC scan codes (set 1; extended keys with 0x80) of SDL's scancodes.
constexpr KeyCode kKeyCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, DIK_RETURN}, {SDL_SCANCODE_LCTRL, DIK_LCONTROL},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, DIK_S}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, DIK_L}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, DIK_LSHIFT}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, DIK_B}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, DIK_SPACE},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    // The Japanese keyboard's own keys.
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_LANG5, 0x94},
    {SDL_SCANCODE_KP_ENTER, DIK_NUMPADENTER}, {SDL_SCANCODE_RCTRL, DIK_RCONTROL},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, DIK_UP},
    {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, DIK_LEFT}, {SDL_SCANCODE_RIGHT, DIK_RIGHT},
    {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, DIK_DOWN}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
};

}  // namespace

// A failed start is not fatal: the controller list then stays empty and opening fails, but the
// keyboard still works.
SdlInput::SdlInput() { joysticks_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0; }

SdlInput::~SdlInput() {
  // Joysticks must be closed while their subsystem is still running, so this comes before the
  // quit.
  for (auto& [id, joystick] : open_) SDL_JoystickClose(joystick);
  // SDL counts subsystem starts, so only a successful one may be paired with a quit.
  if (joysticks_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

std::vector<ControllerInfo> SdlInput::AttachedControllers() {
  std::vector<ControllerInfo> list;
  if (!joysticks_) return list;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    ControllerInfo info;
    // The index i shifts as devices come and go; the instance id stays with a device while it is
    // attached, so callers are given the id.
    info.id = SDL_JoystickGetDeviceInstanceID(i);
    const char* name = SDL_JoystickNameForIndex(i);
    // SDL may return null for the name, which a std::string must not be assigned from.
    info.name = name ? name : "";
    // SDL gives these counts only for an opened joystick. The others keep ControllerInfo's initial
    // values.
    if (auto it = open_.find(info.id); it != open_.end()) {
      info.axes = SDL_JoystickNumAxes(it->second);
      info.buttons = SDL_JoystickNumButtons(it->second);
    }
    list.push_back(info);
  }
  return list;
}

bool SdlInput::OpenController(std::int32_t id) {
  // A second open of the same id is refused, so each id has one handle and needs one close.
  if (!joysticks_ || open_.count(id)) return false;
  // SDL opens by device index, so the id is looked up again among the devices attached now; one
  // unplugged since the listing gives false.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) != id) continue;
    SDL_Joystick* joystick = SDL_JoystickOpen(i);
    if (joystick == nullptr) return false;
    open_[id] = joystick;
    return true;
  }
  return false;
}

void SdlInput::CloseController(std::int32_t id) {
  auto it = open_.find(id);
  if (it == open_.end()) return;
  SDL_JoystickClose(it->second);
  // Forgetting the handle lets the id be opened again and keeps the destructor from closing it
  // twice.
  open_.erase(it);
}

// `state` must have room for 256 bytes; it is cleared even when false is returned. SDL refreshes
// its key array as events are pumped, so without pumping the result is stale.
bool SdlInput::ReadKeyboard(std::uint8_t* state) {
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  std::memset(state, 0, 256);
  if (keys == nullptr) return false;
  // A held key sets the high bit of its byte, as DirectInput does: right Alt gives state[0xB8] =
  // 0x80. Keys outside the table don't show up.
  for (const KeyCode& k : kKeyCodes)
    if (k.sdl < count && keys[k.sdl]) state[k.scanCode] = 0x80;
  return true;
}

void SdlInput::KeyWent(int sdlScancode, bool down) {
  // A scancode that is not in the table matches nothing, and its event is dropped.
  for (const KeyCode& k : kKeyCodes)
    if (k.sdl == sdlScancode) down ? NoteKeyDown(k.scanCode) : NoteKeyUp(k.scanCode);
}

bool SdlInput::ReadController(std::int32_t id, ControllerReading* reading) {
  auto it = open_.find(id);
  // An unplugged joystick stays in the map until CloseController, so being open does not prove it
  // is still there.
  if (it == open_.end() || !SDL_JoystickGetAttached(it->second)) return false;
  SDL_Joystick* joystick = it->second;
  // Axis values are passed on unscaled, so the reading carries the limits of SDL's signed 16-bit
  // range.
  reading->rawMin = -32768;
  reading->rawMax = 32767;
  // Only the first six axes are read. With two axes, entries 2 to 5 keep what the caller had in
  // them; buttons past the device's count do likewise.
  const int axes = std::min(SDL_JoystickNumAxes(joystick), 6);
  for (int i = 0; i < axes; ++i) reading->axes[i] = SDL_JoystickGetAxis(joystick, i);
  const int buttons = std::min(SDL_JoystickNumButtons(joystick), 128);
  for (int i = 0; i < buttons; ++i) reading->buttons[i] = SDL_JoystickGetButton(joystick, i) != 0;
  return true;
}

}  // namespace platform
