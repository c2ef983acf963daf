#pragma once
// An image manager on the headless device, with readers for what images
// hold and what the last quad was.
#include <cstdint>

#include "engine/graphics/cdximage.h"
#include "engine/graphics/cdximagemanager.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/test_device.h"

struct QuadCorner {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};

class ImageFixture {
 public:
  ImageFixture();
  ~ImageFixture();

  // The image's pixel at (x, y); 0 where its tile is missing.
  static std::uint32_t At(const Kestrune::GRAPHICS::CDXIMAGE& image, int x, int y);
  static void Fill(Kestrune::GRAPHICS::CDXIMAGE& image, std::uint32_t (*pattern)(int x, int y));
  // The four vertices last written to the quad buffer.
  const QuadCorner* LastQuad() const;
  std::uint32_t Pixel(int x, int y) const { return device->BackBuffer()[y * 800 + x]; }

  platform::HeadlessBackend backend;
  platform::TestDevice test;
  platform::Direct3DDevice8* device = test.device;
  Kestrune::GRAPHICS::CDXIMAGEMANAGER* manager = nullptr;
};
