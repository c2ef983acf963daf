/*
 * Maps picture coordinates to the 256 x 256 tiles that hold an image's pixels, so tests can read
 * and paint images without knowing the tiling.
 */
#include "tests/graphics/image_fixture.h"

using namespace platform;
using Kestrune::GRAPHICS::CDXIMAGE;

ImageFixture::ImageFixture() {
  manager = new Kestrune::GRAPHICS::CDXIMAGEMANAGER(device);
}

ImageFixture::~ImageFixture() {
  delete manager;
}

std::uint32_t ImageFixture::At(const CDXIMAGE& image, int x, int y) {
  // Tiles lie row by row. With 4 columns, (300, 10) falls in tile 1 at offset 10 * 256 + 44.
  const Direct3DTexture8* tile = image.tiles[(y / 256) * image.columns + x / 256];
  return tile ? tile->Pixels()[(y % 256) * 256 + x % 256] : 0;
}

void ImageFixture::Fill(CDXIMAGE& image, std::uint32_t (*pattern)(int x, int y)) {
  for (int i = 0; i < static_cast<int>(image.tiles.size()); ++i)
    if (Direct3DTexture8* tile = image.tiles[i])
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
          tile->Pixels()[y * 256 + x] = pattern(i % image.columns * 256 + x, i / image.columns * 256 + y);
}

const QuadCorner* ImageFixture::LastQuad() const {
  return reinterpret_cast<const QuadCorner*>(manager->quadBuffer->Data());
}
