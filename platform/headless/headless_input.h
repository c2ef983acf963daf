#pragma once
// Scripted keyboard and game controllers for tests. Keys are held by scan
// code; each controller has two or more axes in -1000..1000 (raw), its
// buttons, and optionally a set-up step it refuses or reads that fail.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/dinput.h"
#include "platform/input/input_host.h"

namespace platform {

class HeadlessInput : public InputHost {
 public:
  struct Controller {
    std::string name = "pad";
    int axes = 2;
    int buttonCount = 12;
    std::int32_t x = 0, y = 0;  // raw, -1000..1000
    bool buttons[128] = {};
    InputSetUpStep failsAt = InputSetUpStep::None;
    bool readFails = false;
    bool open = false;
  };

  bool keyboardPresent = true;
  InputSetUpStep keyboardFailsAt = InputSetUpStep::None;
  std::uint8_t keys[256] = {};
  std::vector<Controller> controllers;  // id = index
  int keyboardReads = 0;

  void Press(std::uint8_t scanCode) {
    keys[scanCode] = 0x80;
    NoteKeyDown(scanCode);
  }
  void Lift(std::uint8_t scanCode) {
    keys[scanCode] = 0;
    NoteKeyUp(scanCode);
  }
  Controller& AddController() { return controllers.emplace_back(); }
  int OpenControllers() const;

  bool HasKeyboard() override { return keyboardPresent; }
  std::vector<ControllerInfo> AttachedControllers() override;
  bool OpenController(std::int32_t id) override;
  void CloseController(std::int32_t id) override;
  bool ReadKeyboard(std::uint8_t* state) override;
  bool ReadController(std::int32_t id, ControllerReading* reading) override;
  HRESULT SetUp(std::int32_t device, InputSetUpStep step) override;
};

}  // namespace platform
