#pragma once
// The pointer as the window's messages left it. Positions and the down and
// up bytes persist; wheel, the changed bytes and moved last one frame.
struct MouseState {
  int x, y;
  int wheel;
  unsigned char leftChanged, middleChanged, rightChanged;
  unsigned char leftDown, middleDown, rightDown;
  unsigned char leftUp, middleUp, rightUp;
  unsigned char moved;
};
