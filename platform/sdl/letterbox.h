#pragma once
// Where the 800x600 picture lies in an output of any size: scaled as large
// as fits, aspect kept, centred; and output positions back in picture
// pixels (outside the picture they fall outside 0..799 x 0..599).
#include "platform/types.h"

namespace platform {

inline constexpr int kPictureWidth = 800, kPictureHeight = 600;

inline Rect LetterboxIn(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return Rect{0, 0, kPictureWidth, kPictureHeight};
  int width = outputWidth, height = outputWidth * kPictureHeight / kPictureWidth;
  if (static_cast<long long>(outputWidth) * kPictureHeight > static_cast<long long>(outputHeight) * kPictureWidth) {
    height = outputHeight;  // wider than 4:3: bars left and right
    width = outputHeight * kPictureWidth / kPictureHeight;
  }
  const int x = (outputWidth - width) / 2, y = (outputHeight - height) / 2;
  return Rect{x, y, x + width, y + height};
}

namespace letterbox_detail {
inline int FloorDiv(long long a, long long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }
}  // namespace letterbox_detail

inline Point PictureFromOutput(const Rect& picture, int x, int y) {
  if (picture.Width() <= 0 || picture.Height() <= 0) return Point{x, y};
  using letterbox_detail::FloorDiv;
  return Point{FloorDiv(static_cast<long long>(x - picture.left) * kPictureWidth, picture.Width()),
               FloorDiv(static_cast<long long>(y - picture.top) * kPictureHeight, picture.Height())};
}

}  // namespace platform
