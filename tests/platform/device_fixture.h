#pragma once
// A drawing device on the headless backend, with the render states layer
// drawing uses, and helpers to draw textured quads.
#include <cstdint>
#include <vector>

#include "platform/d3d/d3d8.h"
#include "platform/d3d/rasterizer.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/test_device.h"

class DeviceFixture {
 public:
  DeviceFixture();
  ~DeviceFixture();

  // Layer drawing's states: no culling, source-alpha blending, texture x diffuse.
  void SetLayerStates();
  // A 256x256 texture; texel (x, y) = pattern(x, y).
  platform::Direct3DTexture8* MakeTexture(std::uint32_t (*pattern)(int x, int y));
  // A strip of four vertices (top-left, top-right, bottom-left, bottom-right).
  void DrawStrip(platform::Direct3DTexture8* texture, const platform::raster::Vertex (&quad)[4]);
  // An axis-aligned quad [x0, x1) x [y0, y1) with texture coordinates
  // [u0, u1) x [v0, v1).
  static void Quad(platform::raster::Vertex (&quad)[4], float x0, float y0, float x1, float y1, float u0, float v0,
                   float u1, float v1, std::uint32_t diffuse = 0xFFFFFFFFu);

  std::uint32_t Pixel(int x, int y) const { return device->BackBuffer()[y * 800 + x]; }
  void Fill(std::uint32_t argb);

  platform::HeadlessBackend backend;
  platform::TestDevice test;
  platform::Direct3DDevice8* device = test.device;
  platform::Direct3DVertexBuffer8* buffer = nullptr;
  std::vector<platform::Direct3DTexture8*> textures;
};

// A texel that tells its coordinates: opaque, red = x, green = y.
inline std::uint32_t CoordinateTexel(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0x5A;
}
