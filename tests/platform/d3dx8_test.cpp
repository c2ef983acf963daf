/*
 * Checks the matrix helpers and the image loader with numbers small enough to follow by hand. The
 * matrix test transforms points as row vectors, where the left factor of a product acts first. The
 * image test loads a PNG from memory into a surface and reads the surface's pixels back.
 */
#include "platform/d3d/d3dx8.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/test_images.h"
#include "tests/platform/device_fixture.h"

using namespace platform;

namespace {

D3DXVECTOR4 Apply(const D3DXMATRIX& m, float x, float y) {
  D3DXVECTOR4 out;
  const D3DXVECTOR2 v{x, y};
  D3DXVec2Transform(&out, &v, &m);
  return out;
}

}  // namespace

TEST(Matrices, RowVectorsApplyTheLeftFactorFirst) {
  D3DXMATRIX t, s, r, m;
  D3DXMatrixTranslation(&t, 10, 20, 0);
  D3DXMatrixScaling(&s, 2, 3, 0);
  D3DXMatrixRotationZ(&r, 1.5707964f);
  // (1, 1) moves to (11, 21) and scales to (22, 63). In the other order below it becomes (2, 3),
  // then (12, 23).
  D3DXMatrixMultiply(&m, &t, &s);  // move, then scale
  D3DXVECTOR4 p = Apply(m, 1, 1);
  EXPECT_FLOAT_EQ(p.x, 22);
  EXPECT_FLOAT_EQ(p.y, 63);
  EXPECT_FLOAT_EQ(p.w, 1);
  D3DXMatrixMultiply(&m, &s, &t);  // scale, then move
  p = Apply(m, 1, 1);
  EXPECT_FLOAT_EQ(p.x, 12);
  EXPECT_FLOAT_EQ(p.y, 23);
  // A quarter turn takes +x to +y: clockwise with y pointing down.
  p = Apply(r, 5, 0);
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, 5, 1e-5);
  D3DXMatrixMultiply(&m, &r, &t);
  // Turn and move, applied twice to the origin: first (10, 20), then turned to (-20, 10) and moved
  // to (-10, 30). Overwriting an operand before it is fully read would break this.
  D3DXMatrixMultiply(&m, &m, &m);  // the product may be its own operand
  p = Apply(m, 0, 0);
  EXPECT_NEAR(p.x, -10, 1e-4);
  EXPECT_NEAR(p.y, 30, 1e-4);
}

TEST(ImageDecoding, PicturesLandAtTheTopLeftCutAtTheSurfaceEdges) {
  DeviceFixture f;
  Direct3DSurface8* surface = nullptr;
  ASSERT_EQ(f.device->CreateImageSurface(64, 32, D3DFMT_A8R8G8B8, &surface), S_OK);
  std::fill(surface->Pixels(), surface->Pixels() + 64 * 32, 0xDEADBEEFu);
  std::vector<std::uint32_t> picture(100 * 10);
  // A pixel holds its index, row * 100 + column, so the last one that fits in row 9 is 963.
  for (int i = 0; i < 100 * 10; ++i) picture[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
  const std::vector<std::uint8_t> png = EncodePng(picture, 100, 10);
  ASSERT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, png.data(), png.size(), nullptr,
                                            D3DX_FILTER_NONE, 0xFF00FF00u, nullptr),
            S_OK);
  EXPECT_EQ(surface->Pixels()[0], 0xFF000000u);
  EXPECT_EQ(surface->Pixels()[9 * 64 + 63], 0xFF000000u | (9 * 100 + 63));
  EXPECT_EQ(surface->Pixels()[10 * 64], 0u);  // below the picture

  const std::uint8_t junk[] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  EXPECT_EQ(D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, junk, sizeof junk, nullptr, D3DX_FILTER_NONE,
                                            0xFF00FF00u, nullptr),
            D3DXERR_INVALIDDATA);
  // A failed decode leaves the earlier picture in place.
  EXPECT_EQ(surface->Pixels()[0], 0xFF000000u);
  surface->Release();
}
