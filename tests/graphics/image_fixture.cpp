#include "tests/graphics/image_fixture.h"

using namespace platform;
using Kestrune::GRAPHICS::CDXIMAGE;

ImageFixture::ImageFixture() {
  d3d = Direct3DCreate8(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS params;
  params.BackBufferWidth = 800;
  params.BackBufferHeight = 600;
  params.BackBufferFormat = D3DFMT_A8R8G8B8;
  params.Windowed = true;
  d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device);
  manager = new Kestrune::GRAPHICS::CDXIMAGEMANAGER(device);
}

ImageFixture::~ImageFixture() {
  delete manager;
  device->Release();
  d3d->Release();
}

std::uint32_t ImageFixture::At(const CDXIMAGE& image, int x, int y) {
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
