/*
 * Checks the drawing device and its rasterizer pixel by pixel: texture placement, blending
 * arithmetic, clipping and culling, and how resources behave on failure, locking and reset. Draws
 * go through the fixture's vertex buffer to the back buffer, where the pixels are read back. One
 * test calls the rasterizer directly to compare its path for aligned quads with its triangle path.
 * The pixel tests set a known background first, so that untouched pixels can be told from drawn
 * ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/d3d/d3dx8.h"
#include "tests/platform/device_fixture.h"

using namespace platform;
using raster::Vertex;

TEST(DrawPrimitive, TileLandsTexelForTexelWithoutSeam) {
  DeviceFixture f;
  f.SetLayerStates();
  f.Fill(0xFF000000u);
  Direct3DTexture8* tile = f.MakeTexture(CoordinateTexel);
  // Pixel centres lie on whole coordinates, so edges at 99.5 and 355.5 cover pixels 100 to 355.
  // Pixel 100 samples at 0.5 / 256, the middle of texel 0, and the second quad starts at pixel 356
  // without gap or overlap.
  Vertex quad[4];
  // Two tiles side by side, corners on whole pixels minus a half.
  DeviceFixture::Quad(quad, 99.5f, 49.5f, 355.5f, 305.5f, 0, 0, 1, 1);
  f.DrawStrip(tile, quad);
  DeviceFixture::Quad(quad, 355.5f, 49.5f, 611.5f, 305.5f, 0, 0, 1, 1);
  f.DrawStrip(tile, quad);
  for (int y = 50; y < 306; ++y)
    for (int x = 100; x < 612; ++x) ASSERT_EQ(f.Pixel(x, y), CoordinateTexel((x - 100) % 256, y - 50)) << x << "," << y;
  EXPECT_EQ(f.Pixel(99, 50), 0xFF000000u);
  EXPECT_EQ(f.Pixel(612, 50), 0xFF000000u);
  EXPECT_EQ(f.Pixel(100, 49), 0xFF000000u);
  EXPECT_EQ(f.Pixel(100, 306), 0xFF000000u);
}

TEST(DrawPrimitive, ModulatesAndBlendsWithTheDocumentedRounding) {
  struct Case {
    std::uint32_t texel, diffuse, under, expected;
  };
  // Worked by hand from (x * y + 127) / 255 and (s * a + d * (255 - a) + 127) / 255.
  const Case cases[] = {
      {0xFF808080u, 0xFF808080u, 0xFF000000u, 0xFF404040u},
      {0xFFC8C8C8u, 0xFF646464u, 0xFF000000u, 0xFF4E4E4Eu},
      {0x80FF0000u, 0xFFFFFFFFu, 0xFF0000FFu, 0xBF80007Fu},
      {0xC0FF8040u, 0x80FFFFFFu, 0xFF102030u, 0xC36A4436u},
      {0x00FFFFFFu, 0xFFFFFFFFu, 0xFF123456u, 0xFF123456u},
      {0xFF123456u, 0xFFFFFFFFu, 0xFF654321u, 0xFF123456u},
  };
  // The third case traced: source alpha is 128, so red is (255 * 128 + 127) / 255 = 128 and blue
  // is (255 * 127 + 127) / 255 = 127. Alpha is blended by the same rule, (128 * 128 + 255 * 127 +
  // 127) / 255 = 191, which gives 0xBF80007F.
  for (const Case& c : cases) {
    DeviceFixture f;
    f.SetLayerStates();
    f.Fill(c.under);
    // MakeTexture takes a plain function pointer, so the lambda cannot capture; a static variable
    // carries the colour to it.
    static std::uint32_t texel;
    texel = c.texel;
    Direct3DTexture8* tile = f.MakeTexture([](int, int) { return texel; });
    Vertex quad[4];
    // Wide enough for the chunked path and its tail, and a rotated one for the general path.
    DeviceFixture::Quad(quad, -0.5f, -0.5f, 19.5f, 1.5f, 0, 0, 20 / 256.0f, 2 / 256.0f, c.diffuse);
    f.DrawStrip(tile, quad);
    const Vertex tilted[4] = {{100, 100, 0, 1, c.diffuse, 0, 0},
                              {140, 110, 0, 1, c.diffuse, 0.2f, 0},
                              {90, 140, 0, 1, c.diffuse, 0, 0.2f},
                              {130, 150, 0, 1, c.diffuse, 0.2f, 0.2f}};
    f.DrawStrip(tile, tilted);
    for (int x = 0; x < 20; ++x) ASSERT_EQ(f.Pixel(x, 1), c.expected) << std::hex << c.texel << " at " << x;
    // (115, 125) lies exactly on the diagonal shared by the two triangles. Translucent cases would
    // show a wrong colour if both triangles drew it, opaque ones if neither did.
    EXPECT_EQ(f.Pixel(115, 125), c.expected) << std::hex << c.texel;
    EXPECT_EQ(f.Pixel(20, 0), c.under);
  }
}

TEST(DrawPrimitive, AlignedAndGeneralPathsGiveTheSamePixels) {
  struct Case {
    float x0, y0, x1, y1;
    float u0, v0;
    std::uint32_t diffuse;
  };
  const Case cases[] = {
      {-0.5f, -0.5f, 255.5f, 255.5f, 0, 0, 0xFFFFFFFFu},
      {10.5f, 20.5f, 60.5f, 25.5f, 30 / 256.0f, 7 / 256.0f, 0x80FFFFFFu},
      {700.5f, 500.5f, 900.5f, 700.5f, 0, 0, 0xFF80FF40u},      // cut at the right and bottom edges
      {-40.5f, -3.5f, 20.5f, 10.5f, 100 / 256.0f, 0, 0x40102030u},  // cut at the left and top
      {5.0f, 5.0f, 21.0f, 13.0f, 0, 0, 0xFFFFFFFFu},            // corners on pixel centres
  };
  // Alpha varies from texel to texel, so the comparison runs the blending at many strengths.
  static const auto pattern = [](int x, int y) {
    return static_cast<std::uint32_t>((x * 7 + y * 13) & 0xFF) << 24 | static_cast<std::uint32_t>(x) << 16 |
           static_cast<std::uint32_t>(y) << 8 | 0x33;
  };
  DeviceFixture f;
  Direct3DTexture8* tile = f.MakeTexture(+pattern);
  D3DLOCKED_RECT locked;
  tile->LockRect(0, &locked, nullptr, D3DLOCK_READONLY);
  // The rasterizer reads the texture through this pointer, so the lock is held until the last case
  // is drawn.
  raster::Texture texture{static_cast<const std::uint32_t*>(locked.pBits), 256, 256};
  raster::States states;
  states.color = raster::StageOp::Modulate;
  states.alpha = raster::StageOp::Modulate;
  states.blend = true;
  states.srcBlend = D3DBLEND_SRCALPHA;
  states.destBlend = D3DBLEND_INVSRCALPHA;
  states.cull = D3DCULL_NONE;
  for (const Case& c : cases) {
    std::vector<std::uint32_t> fast(800 * 600, 0xFF204060u), general = fast;
    raster::Target target{fast.data(), 800, 0, 0, 800, 600};
    Vertex quad[4];
    const float w = c.x1 - c.x0, h = c.y1 - c.y0;
    DeviceFixture::Quad(quad, c.x0, c.y0, c.x1, c.y1, c.u0, c.v0, c.u0 + w / 256, c.v0 + h / 256, c.diffuse);
    ASSERT_TRUE(raster::DrawAlignedQuad(target, texture, states, quad));
    // The same quad goes into the second picture as two triangles, split as a strip splits it. The
    // order 1, 3, 2 keeps the winding of the first triangle.
    target.pixels = general.data();
    raster::DrawTriangle(target, texture, states, quad[0], quad[1], quad[2]);
    raster::DrawTriangle(target, texture, states, quad[1], quad[3], quad[2]);
    // Counts changed pixels, since two untouched pictures would also be equal.
    int drawn = 0;
    for (int i = 0; i < 800 * 600; ++i) {
      ASSERT_EQ(fast[i], general[i]) << "case x0 " << c.x0 << " pixel " << i % 800 << "," << i / 800;
      drawn += fast[i] != 0xFF204060u;
    }
    EXPECT_GT(drawn, 0);
  }
  tile->UnlockRect(0);
}

TEST(DrawPrimitive, ClipsToTheViewport) {
  DeviceFixture f;
  f.SetLayerStates();
  f.Fill(0xFF000000u);
  // Origin (100, 80) and size 200 by 150, so only pixels with x from 100 to 299 and y from 80 to
  // 229 may change.
  const D3DVIEWPORT8 viewport{100, 80, 200, 150, 0, 1};
  ASSERT_EQ(f.device->SetViewport(&viewport), S_OK);
  Direct3DTexture8* tile = f.MakeTexture([](int, int) { return 0xFFFFFFFFu; });
  Vertex quad[4];
  DeviceFixture::Quad(quad, -1000.5f, -1000.5f, 999.5f, 999.5f, 0, 0, 2000 / 256.0f, 2000 / 256.0f);
  f.DrawStrip(tile, quad);  // aligned path
  Vertex tilted[4] = {{200, -900, 0, 1, 0xFFFF0000u, 0, 0},
                      {1200, 200, 0, 1, 0xFFFF0000u, 1, 0},
                      {-900, 200, 0, 1, 0xFFFF0000u, 0, 1},
                      {200, 1300, 0, 1, 0xFFFF0000u, 1, 1}};
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool inside = x >= 100 && x < 300 && y >= 80 && y < 230;
      ASSERT_EQ(f.Pixel(x, y), inside ? 0xFFFFFFFFu : 0xFF000000u) << x << "," << y;
    }
  // Red goes over white, so a pixel the triangles miss inside the viewport would stay white and
  // fail.
  f.DrawStrip(tile, tilted);  // general path
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool inside = x >= 100 && x < 300 && y >= 80 && y < 230;
      ASSERT_EQ(f.Pixel(x, y), inside ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
    }
  // 700 + 200 = 900 reaches past the 800 pixels of the back buffer, so the viewport is refused.
  const D3DVIEWPORT8 tooBig{700, 0, 200, 600, 0, 1};
  EXPECT_EQ(f.device->SetViewport(&tooBig), D3DERR_INVALIDCALL);
}

TEST(DrawPrimitive, CullsByWindingUnlessTurnedOff) {
  DeviceFixture f;
  Direct3DTexture8* tile = f.MakeTexture([](int, int) { return 0xFFFFFFFFu; });
  Vertex quad[4];
  // Mirrored: both triangles of the strip turn anticlockwise on screen.
  DeviceFixture::Quad(quad, 50.5f, 10.5f, 10.5f, 50.5f, 0, 0, 0.1f, 0.1f);
  struct Case {
    std::uint32_t cull;
    bool drawn;
  };
  for (const Case c : {Case{D3DCULL_CCW, false}, Case{D3DCULL_CW, true}, Case{D3DCULL_NONE, true}}) {
    // Refilled for each state, so a pixel left by the previous draw cannot count.
    f.Fill(0xFF000000u);
    f.device->SetRenderState(D3DRS_CULLMODE, c.cull);
    f.DrawStrip(tile, quad);
    EXPECT_EQ(f.Pixel(30, 30) == 0xFFFFFFFFu, c.drawn) << c.cull;
  }
}

TEST(DrawPrimitive, RefusesWithoutTheLayerVertexFormat) {
  DeviceFixture f;
  Vertex quad[4];
  DeviceFixture::Quad(quad, 0, 0, 10, 10, 0, 0, 1, 1);
  f.DrawStrip(nullptr, quad);
  f.device->SetVertexShader(D3DFVF_XYZRHW);
  EXPECT_EQ(f.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
  f.device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
  // A strip of two triangles needs four vertices. From 3 these are 3 to 6, while the buffer holds
  // 0 to 5.
  EXPECT_EQ(f.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 3, 2), D3DERR_INVALIDCALL);  // past the buffer's end
  EXPECT_EQ(f.device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), S_OK);
}

TEST(DeviceResources, CreationAndLocksFailWhenTheBackendSaysSo) {
  DeviceFixture f;
  auto& g = f.backend.graphics;
  // Calls are counted from 0, so the first creation succeeds and the second fails with
  // faultResult.
  g.failNthCall.insert({DeviceCall::CreateTexture, 1});
  Direct3DTexture8* first = nullptr;
  Direct3DTexture8* second = nullptr;
  EXPECT_EQ(f.device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &first), S_OK);
  EXPECT_EQ(f.device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &second), g.faultResult);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  g.failCalls.insert(DeviceCall::LockTexture);
  D3DLOCKED_RECT locked;
  EXPECT_TRUE(Failed(first->LockRect(0, &locked, nullptr, 0)));
  g.failCalls.clear();
  // The locked pointer starts at column 10 of row 20, while the pitch stays that of a full row,
  // 256 * 4 = 1024 bytes.
  const Rect part{10, 20, 30, 40};
  ASSERT_EQ(first->LockRect(0, &locked, &part, 0), S_OK);
  EXPECT_EQ(locked.Pitch, 1024);
  EXPECT_EQ(static_cast<std::uint32_t*>(locked.pBits), first->Pixels() + 20 * 256 + 10);
  EXPECT_EQ(first->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
  first->UnlockRect(0);
  first->Release();
  g.failCalls.insert(DeviceCall::CreateImageSurface);
  Direct3DSurface8* surface = nullptr;
  EXPECT_TRUE(Failed(f.device->CreateImageSurface(1024, 768, D3DFMT_X8R8G8B8, &surface)));
  EXPECT_EQ(surface, nullptr);
}

TEST(DeviceResources, ManagedTexturesKeepTheirPixelsThroughAReset) {
  DeviceFixture f;
  Direct3DTexture8* tile = f.MakeTexture(CoordinateTexel);
  f.backend.graphics.LoseDevice();
  D3DPRESENT_PARAMETERS params = f.device->PresentParameters();
  ASSERT_EQ(f.device->Reset(&params), S_OK);
  // Row 3, column 7: the texel written before the device was lost is still there without being
  // written again.
  EXPECT_EQ(tile->Pixels()[3 * 256 + 7], CoordinateTexel(7, 3));
}

TEST(DeviceResources, BackBufferDescribesTheDevicePicture) {
  DeviceFixture f;
  Direct3DSurface8* back = nullptr;
  ASSERT_EQ(f.device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  D3DSURFACE_DESC desc;
  back->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 800u);
  EXPECT_EQ(desc.Height, 600u);
  // The surface shares the device's own pixels and is not a copy. The reference obtained above has
  // to be released.
  EXPECT_EQ(back->Pixels(), f.device->BackBuffer());
  back->Release();
}
