#include "platform/input/keyboard_state.h"

#include "platform/input/dinput.h"

namespace platform {

void KeyboardState::NoteDown(std::uint8_t scanCode) {
  Key& key = keys_[scanCode];
  if (key.down) return;  // a repeat of a key held
  key.down = true;
  const bool enter = scanCode == DIK_RETURN || scanCode == DIK_NUMPADENTER;
  if (enter && (keys_[DIK_LMENU].down || keys_[DIK_RMENU].down)) {
    key.hidden = true;
    return;
  }
  if (key.pending < kMostPending) ++key.pending;
}

void KeyboardState::NoteUp(std::uint8_t scanCode) {
  keys_[scanCode].down = false;
  keys_[scanCode].hidden = false;
}

void KeyboardState::NewReader() {
  for (Key& key : keys_) key.shown = false;
}

void KeyboardState::Read(std::uint8_t* state) {
  for (int code = 0; code < 256; ++code) {
    Key& key = keys_[code];
    bool level = state[code] & 0x80;
    if (!level) {
      // Up now, whatever events were missed.
      key.down = false;
      key.hidden = false;
    }
    if (key.hidden) level = false;
    if (key.pending > 0) {
      // A press still to show: an up first when the last read gave down.
      level = !key.shown;
      if (level) --key.pending;
    }
    key.shown = level;
    state[code] = level ? 0x80 : 0;
  }
}

}  // namespace platform
