#pragma once
// What a backend supplies behind the input devices: the keyboard state by
// scan code and the attached game controllers with their raw readings.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/keyboard_state.h"
#include "platform/types.h"

namespace platform {

// The set-up calls a device goes through, in order; a backend may refuse one.
enum class InputSetUpStep { None, Create, DataFormat, CooperativeLevel, Objects, Range };

struct ControllerInfo {
  std::int32_t id = 0;  // stable while the controller stays attached
  std::string name;
  int axes = 0;
  int buttons = 0;
};

// Axes in the host's raw range, buttons as levels.
struct ControllerReading {
  std::int32_t rawMin = -32768, rawMax = 32767;
  std::int32_t axes[6] = {};
  bool buttons[128] = {};
};

class InputHost {
 public:
  static constexpr std::int32_t kKeyboard = -1;  // device id of the keyboard in SetUp

  virtual ~InputHost() = default;
  virtual bool HasKeyboard() { return true; }
  virtual std::vector<ControllerInfo> AttachedControllers() = 0;
  virtual bool OpenController(std::int32_t id) = 0;
  virtual void CloseController(std::int32_t id) = 0;
  // 256 bytes by scan code, 0x80 while down.
  virtual bool ReadKeyboard(std::uint8_t* state) = 0;
  // Backends note every key that goes down and up, so that no press is
  // lost between two reads (see KeyboardState).
  void NoteKeyDown(std::uint8_t scanCode) { keyboard_.NoteDown(scanCode); }
  void NoteKeyUp(std::uint8_t scanCode) { keyboard_.NoteUp(scanCode); }
  void KeyboardOpened() { keyboard_.NewReader(); }
  // ReadKeyboard as the game sees it: the noted presses are used up.
  bool ReadKeyboardState(std::uint8_t* state) {
    if (!ReadKeyboard(state)) return false;
    keyboard_.Read(state);
    return true;
  }
  virtual bool ReadController(std::int32_t id, ControllerReading* reading) = 0;
  // S_OK lets the step of the device (kKeyboard or a controller id) pass.
  virtual HRESULT SetUp(std::int32_t, InputSetUpStep) { return S_OK; }

 private:
  KeyboardState keyboard_;
};

}  // namespace platform
