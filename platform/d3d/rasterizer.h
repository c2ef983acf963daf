#pragma once
// The software rasterizer behind DrawPrimitive: triangles of pre-transformed
// vertices into a 32-bit ARGB target.
//
// Pixel rules:
// - pixel centres sit at integer coordinates; a pixel is covered when its
//   centre lies inside the triangle, or on a top or left edge;
// - point sampling with wrap addressing: the texel at (floor(u * width),
//   floor(v * height)), taken modulo the texture's size;
// - a colour channel (alpha included) of the shaded pixel is texture x
//   diffuse as Mul8 below, or either one alone as the stage states say;
// - source-alpha blending on straight pixels, every channel alpha included:
//   out = (src * a + dst * (255 - a) + 127) / 255 with a = the source alpha;
// - only pixels inside the clip rectangle are written.
#include <cstdint>

#include "platform/d3d/d3d8.h"

namespace platform::raster {

// x * y / 255 rounded to nearest, for 8-bit x and y.
constexpr std::uint32_t Mul8(std::uint32_t x, std::uint32_t y) { return (x * y + 127) / 255; }
// One blended channel.
constexpr std::uint32_t BlendChannel(std::uint32_t src, std::uint32_t dst, std::uint32_t alpha) {
  return (src * alpha + dst * (255 - alpha) + 127) / 255;
}

struct Vertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(Vertex) == 28);

class RowWorkers;

struct Target {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
  RowWorkers* workers = nullptr;  // who shares out a large draw's rows; null: RowWorkers::Shared()
};

// Null pixels sample as opaque white.
struct Texture {
  const std::uint32_t* pixels = nullptr;
  int width = 1, height = 1;
};

enum class StageOp { Modulate, Texture, Diffuse };

struct States {
  StageOp color = StageOp::Modulate;
  StageOp alpha = StageOp::Texture;
  bool blend = false;
  std::uint32_t srcBlend = D3DBLEND_ONE, destBlend = D3DBLEND_ZERO;
  std::uint32_t cull = D3DCULL_CCW;
};

// A strip of `triangles` triangles from v. A strip of two that forms an
// axis-aligned quad mapping one texel to one pixel takes the fast path.
void DrawStrip(const Target& target, const Texture& texture, const States& states, const Vertex* v,
               int triangles);

// The two paths alone, so that tests can compare them. DrawAlignedQuad
// takes the strip order top-left, top-right, bottom-left, bottom-right and
// returns false, drawing nothing, when the quad does not qualify.
bool DrawAlignedQuad(const Target& target, const Texture& texture, const States& states, const Vertex* v);
void DrawTriangle(const Target& target, const Texture& texture, const States& states, const Vertex& a,
                  const Vertex& b, const Vertex& c);

}  // namespace platform::raster
