/*
 * Draws shapes and text into a row-by-row array of pixels and writes it out through libpng.
 * Translucent rectangles, triangles, glyphs and pasted pictures end in Blend, which clips and
 * mixes one pixel; opaque rectangles, and the discs and gradients built from them, go to SetRect,
 * which clips its loops and stores. The text calls split their string into CP932 codes and share
 * one font cache between all canvases.
 */
#include "tools/demo_canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/font/font_provider.h"

namespace tools {
namespace {

static_assert(sizeof(Rgba) == 4, "rows are written straight from the pixels");

std::shared_ptr<platform::FontInstance> OpenFont(int height, bool bold) {
  // One font per size and weight for the whole run: the demo uses a few.
  struct Entry {
    int height;
    bool bold;
    std::shared_ptr<platform::FontInstance> font;
  };
  static std::vector<Entry> cache;
  for (const Entry& e : cache)
    if (e.height == height && e.bold == bold) return e.font;
  platform::FontRequest request;
  request.face = "ＭＳ ゴシック";
  request.height = height;
  request.weight = bold ? platform::FW_BOLD : platform::FW_NORMAL;
  auto font = platform::SystemFonts().Open(request);
  // A null result is cached too, so a size that failed to open is not tried again; callers test
  // for null.
  cache.push_back({height, bold, font});
  return font;
}

// The gap from 0xA0 to 0xDF matters: CP932 keeps its single-byte half-width katakana there.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Calls `each`(code) for every character of a CP932 text.
template <typename F>
void ForEachCode(const std::string& text, F each) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // A pair becomes one code, high byte first: 0x83 0x65 gives 0x8365. A lead byte that ends the
    // text has no partner and is passed on alone, so nothing is read past the end.
    if (IsLeadByte(c) && i + 1 < text.size()) {
      each(c * 256u + static_cast<unsigned char>(text[i + 1]));
      ++i;
    } else {
      each(c);
    }
  }
}

}  // namespace

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

Rgba Canvas::At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

void Canvas::Fill(Rgba colour) { std::fill(pixels_.begin(), pixels_.end(), colour); }

// Coverage runs from 0 to 64 and scales the colour's alpha: alpha 200 at coverage 32 gives sa =
// 100. Over an opaque pixel da is then 155 and oa 255, so opaque pixels stay opaque.
void Canvas::Blend(int x, int y, Rgba colour, int coverage64) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage64 <= 0) return;
  Rgba& d = pixels_[static_cast<std::size_t>(y) * width_ + x];
  const int sa = colour.a * std::min(coverage64, 64) / 64;
  if (sa >= 255) {
    d = colour;
    return;
  }
  const int da = d.a * (255 - sa) / 255;
  const int oa = sa + da;
  // Both sides are fully transparent; returning here also keeps mix from dividing by zero.
  if (oa == 0) return;
  auto mix = [&](int s, int dc) { return static_cast<std::uint8_t>((s * sa + dc * da) / oa); };
  d = {mix(colour.r, d.r), mix(colour.g, d.g), mix(colour.b, d.b), static_cast<std::uint8_t>(oa)};
}

void Canvas::FillRect(int x, int y, int w, int h, Rgba colour) {
  // An opaque colour would replace each pixel in Blend anyway, so the plain store gives the same
  // result with less work.
  if (colour.a == 255) return SetRect(x, y, w, h, colour);
  for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx) Blend(xx, yy, colour, 64);
}

void Canvas::SetRect(int x, int y, int w, int h, Rgba colour) {
  for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy)
    for (int xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx)
      pixels_[static_cast<std::size_t>(yy) * width_ + xx] = colour;
}

// The border grows inwards. The side bars leave out the top and bottom t rows, so a translucent
// colour is not blended twice in the corners.
void Canvas::Frame(int x, int y, int w, int h, int t, Rgba colour) {
  FillRect(x, y, w, t, colour);
  FillRect(x, y + h - t, w, t, colour);
  FillRect(x, y + t, t, h - 2 * t, colour);
  FillRect(x + w - t, y + t, t, h - 2 * t, colour);
}

void Canvas::VerticalGradient(int x, int y, int w, int h, Rgba top, Rgba bottom) {
  for (int i = 0; i < h; ++i) {
    // Dividing by h - 1 makes the last row exactly the bottom colour: from 0 to 255 over 6 rows,
    // row 2 gets 255 * 2 / 5 = 102. A height of 1 divides by 1 and gives the top colour.
    auto lerp = [&](int a, int b) { return static_cast<std::uint8_t>(a + (b - a) * i / std::max(h - 1, 1)); };
    FillRect(x, y + i, w, 1, {lerp(top.r, bottom.r), lerp(top.g, bottom.g), lerp(top.b, bottom.b), lerp(top.a, bottom.a)});
  }
}

void Canvas::Disc(int cx, int cy, int radius, Rgba colour) {
  // One span per row, clipped to the picture.
  for (int y = std::max(-radius, -cy); y <= std::min(radius, height_ - 1 - cy); ++y) {
    // Half the chord at this row: radius 5 at y = 3 gives 4, so a span of 9 pixels.
    const int half = static_cast<int>(std::sqrt(static_cast<double>(radius * radius - y * y)));
    FillRect(cx - half, cy + y, 2 * half + 1, 1, colour);
  }
}

void Canvas::Triangle(int x0, int y0, int x1, int y1, int x2, int y2, Rgba colour) {
  const int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
  const int minY = std::min({y0, y1, y2}), maxY = std::max({y0, y1, y2});
  // The sign tells on which side of the line from a to b the point p lies; 0 means on the line.
  auto edge = [](int ax, int ay, int bx, int by, int px, int py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  };
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      const int e0 = edge(x0, y0, x1, y1, x, y), e1 = edge(x1, y1, x2, y2, x, y), e2 = edge(x2, y2, x0, y0, x, y);
      // Accepting all signs alike in either direction lets callers give the corners clockwise or
      // anticlockwise. Points on the edges count as inside.
      if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) Blend(x, y, colour, 64);
    }
}

int Canvas::Text(int x, int y, const std::string& cp932, int height, Rgba colour, bool bold) {
  auto font = OpenFont(height, bold);
  if (!font) return 0;
  // Glyph rows are placed from the baseline, so the ascent turns the caller's top edge into it.
  const int baseline = y + font->Metrics().tmAscent;
  int pen = x;
  ForEachCode(cp932, [&](std::uint32_t code) {
    platform::GlyphImage glyph;
    if (font->Outline(code, &glyph)) {
      for (int gy = 0; gy < glyph.height; ++gy)
        for (int gx = 0; gx < glyph.width; ++gx)
          Blend(pen + glyph.originX + gx, baseline - glyph.originY + gy, colour,
                glyph.levels[static_cast<std::size_t>(gy) * glyph.width + gx]);
    }
    // The pen moves on even when Outline returned false and nothing was drawn.
    pen += glyph.advance;
  });
  return pen - x;
}

int Canvas::TextWidth(const std::string& cp932, int height, bool bold) {
  auto font = OpenFont(height, bold);
  if (!font) return 0;
  int width = 0;
  ForEachCode(cp932, [&](std::uint32_t code) { width += font->Advance(code); });
  return width;
}

void Canvas::CentredText(int x, int y, int w, int h, const std::string& cp932, int height, Rgba colour, bool bold) {
  auto font = OpenFont(height, bold);
  if (!font) return;
  const auto metrics = font->Metrics();
  // Text larger than the rectangle gets a negative offset and sticks out evenly on both sides; it
  // is not clipped to the rectangle.
  Text(x + (w - TextWidth(cp932, height, bold)) / 2, y + (h - metrics.tmAscent - metrics.tmDescent) / 2, cp932,
       height, colour, bold);
}

void Canvas::Paste(const Canvas& source, int x, int y) {
  for (int yy = 0; yy < source.height_; ++yy)
    for (int xx = 0; xx < source.width_; ++xx) Blend(x + xx, y + yy, source.At(xx, yy), 64);
}

// The size is rounded down, so leftover columns and rows are dropped; 800 x 600 with step 5 gives
// 160 x 120. The step must be at least 1.
Canvas Canvas::Shrunk(int step) const {
  Canvas out(width_ / step, height_ / step);
  for (int y = 0; y < out.height_; ++y)
    for (int x = 0; x < out.width_; ++x) out.pixels_[static_cast<std::size_t>(y) * out.width_ + x] = At(x * step, y * step);
  return out;
}

bool Canvas::SavePng(const std::string& path) const {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = info != nullptr;
  // With no error handlers set, libpng reports a failure by jumping back here with a nonzero
  // value, which leads to the else branch and on to the cleanup.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, out);
    // The data is written once per build and read a few times: favour speed.
    png_set_compression_level(png, 1);
    // One fixed filter spares libpng from trying several on each row.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, width_, height_, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height_; ++y)
      png_write_row(png, reinterpret_cast<png_const_bytep>(pixels_.data() + static_cast<std::size_t>(y) * width_));
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  // Closing flushes the buffered data and can fail itself, so its result counts as well.
  return std::fclose(out) == 0 && ok;
}

}  // namespace tools
