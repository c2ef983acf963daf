#pragma once
// Whole input steps on top of the screen fixture, each running its frames:
// resting the pointer, clicks with either button, and a key pressed in one
// frame and lifted in the next.
#include "tests/screens/screen_fixture.h"

class ScreenInputFixture : public ScreenFixture {
 public:
  void Point(int x, int y) {
    MoveTo(x, y);
    Frame();
  }
  // The window's button messages leave the position to the moves.
  void Click(int x, int y) {
    MoveTo(x, y);
    LeftDown(x, y);
    LeftUp(x, y);
    Frame();
  }
  void RightClick(int x, int y) {
    MoveTo(x, y);
    RightUp(x, y);
    Frame();
  }
  void Key(std::uint8_t scanCode) {
    PressKey(scanCode);
    Frame();
    LiftKey(scanCode);
    Frame();
  }
};
