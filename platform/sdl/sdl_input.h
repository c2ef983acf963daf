#pragma once
// The keyboard and game controllers on SDL: SDL's keyboard state read by
// PC scan code, and attached joysticks opened raw.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/input/input_host.h"

struct _SDL_Joystick;

namespace platform {

class SdlInput : public InputHost {
 public:
  SdlInput();
  ~SdlInput() override;
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  std::vector<ControllerInfo> AttachedControllers() override;
  bool OpenController(std::int32_t id) override;
  void CloseController(std::int32_t id) override;
  bool ReadKeyboard(std::uint8_t* state) override;
  bool ReadController(std::int32_t id, ControllerReading* reading) override;
  // A key event of the pump (not a repeat), by SDL scancode.
  void KeyWent(int sdlScancode, bool down);

 private:
  bool joysticks_ = false;
  std::map<std::int32_t, _SDL_Joystick*> open_;
};

}  // namespace platform
