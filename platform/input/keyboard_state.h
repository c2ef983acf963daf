#pragma once
// The keyboard as the game reads it: one state of 256 scan codes a read,
// built from the backend's key events and its current levels.
//
// Every press of a key reads down at least once and is followed by a read
// of up before the next press reads down, so quick taps are neither lost
// nor merged, however few reads there are between them. A key held down
// reads down at every read. Enter pressed while Alt is down switches the
// screen through the window's accelerator and is no press for the game:
// it reads up until it is released.
#include <cstdint>

namespace platform {

class KeyboardState {
 public:
  // Presses of one key kept for reads still to come; more are dropped.
  static constexpr int kMostPending = 4;

  void NoteDown(std::uint8_t scanCode);
  void NoteUp(std::uint8_t scanCode);
  // `state` holds the backend's levels (0x80 while down) and becomes what
  // the game reads; the presses it shows are used up.
  void Read(std::uint8_t* state);
  // A new reader, which has seen every key up.
  void NewReader();

 private:
  struct Key {
    bool down = false;     // as the events left it
    bool shown = false;    // as the last read gave it
    bool hidden = false;   // an Enter of Alt+Enter, until released
    std::uint8_t pending = 0;
  };
  Key keys_[256];
};

}  // namespace platform
