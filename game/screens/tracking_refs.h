#pragma once
// A screen's button tracking kept as four ints of the application object,
// loaded into the pattern's ButtonTracking for a frame and stored back.
#include "game/screens/screen_pattern.h"

struct TrackingRefs {
  int &hover, &lastHover, &pressed, &lastPressed;

  ButtonTracking Load() const { return {hover, lastHover, pressed, lastPressed}; }
  void Store(const ButtonTracking& t) const {
    hover = t.hover, lastHover = t.lastHover, pressed = t.pressed, lastPressed = t.lastPressed;
  }
};
