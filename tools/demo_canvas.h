#pragma once
// A picture being drawn for the demo data: straight (not premultiplied)
// RGBA pixels, simple shapes and text in the system's Japanese fonts, saved
// as PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Opaque pure green: the colour the game keys out as transparent.
inline constexpr Rgba kColourKey{0, 255, 0, 255};
inline constexpr Rgba kClear{0, 0, 0, 0};

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = kClear);

  int width() const { return width_; }
  int height() const { return height_; }
  Rgba At(int x, int y) const;

  // Shapes are clipped to the picture; colours with alpha blend over what
  // is there, except Fill, which replaces.
  void Fill(Rgba colour);
  void FillRect(int x, int y, int w, int h, Rgba colour);
  // Replaces the pixels, alpha and all.
  void SetRect(int x, int y, int w, int h, Rgba colour);
  void Frame(int x, int y, int w, int h, int thickness, Rgba colour);
  void VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom);
  void Disc(int cx, int cy, int radius, Rgba colour);
  void Triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgba colour);
  // CP932 text with its top-left at (x, y); height is the em size.
  // Returns the advance width (0 when no Japanese font is installed).
  int Text(int x, int y, const std::string& cp932, int height, Rgba colour, bool bold = false);
  int TextWidth(const std::string& cp932, int height, bool bold = false);
  // Text centred in the rectangle.
  void CentredText(int x, int y, int w, int h, const std::string& cp932, int height, Rgba colour, bool bold = false);
  void Paste(const Canvas& source, int x, int y);
  // Every `step`-th source pixel, for thumbnails.
  Canvas Shrunk(int step) const;

  bool SavePng(const std::string& path) const;

 private:
  void Blend(int x, int y, Rgba colour, int coverage64);

  int width_, height_;
  std::vector<Rgba> pixels_;
};

}  // namespace tools
