#pragma once
// The keyboard and game controllers merged into one virtual pad, polled
// once per frame.
#include <cstdint>
#include <vector>

#include "platform/input/dinput.h"
#include "platform/window.h"

namespace Kestrune::SYSTEM {

// Directions: 0 up, 1 down, 2 left, 3 right. Buttons from the keyboard:
// 0 Enter, 1 Space, 2 Ctrl, 3 S, 4 L, 8 B. All bytes are 0 or 1.
// A press shows as changed and pressed on one poll, a release as changed
// and released on one poll; pressed alone means held since then.
// Controllers only set changed bytes: a stick beyond the dead zone, or
// buttons 0 to 3 while down.
struct PadState {
  std::uint8_t dirChanged[4];
  std::uint8_t dirHeld[4];
  std::uint8_t dirReleased[4];
  std::uint8_t dirPressed[4];
  std::uint8_t buttonChanged[128];
  std::uint8_t buttonHeld[128];
  std::uint8_t buttonReleased[128];
  std::uint8_t buttonPressed[128];
};

class CDXINPUT {
 public:
  // Opens the keyboard and every attached controller for the main window.
  explicit CDXINPUT(platform::WindowHandle window);
  ~CDXINPUT();
  CDXINPUT(const CDXINPUT&) = delete;
  CDXINPUT& operator=(const CDXINPUT&) = delete;

  void Update();
  void ClearPoll();
  // Afterwards a poll only clears the changed bytes.
  void Release();

  PadState pad{};
  platform::DirectInput8* directInput = nullptr;
  platform::DirectInputDevice8* keyboard = nullptr;
  std::vector<platform::DirectInputDevice8*> controllers;

 private:
  bool SetUpController(platform::DirectInputDevice8* controller, platform::WindowHandle window);
  void PollKeyboard();
  void PollController(platform::DirectInputDevice8* controller);
};

}  // namespace Kestrune::SYSTEM
