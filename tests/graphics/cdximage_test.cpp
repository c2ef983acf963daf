/*
 * Draws tiled images through the headless device and checks both ends of the path: the corners of
 * the last quad submitted, and the pixels that reach the target or the tiles. An image is a grid
 * of 256-pixel tiles, so one draw can become several quads. Many tests fill the image with a
 * pattern that encodes each texel's position, so a wrong pixel also tells which texel it came
 * from. Tests that read drawn pixels set the render states first.
 */
#include "engine/graphics/cdximage.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/test_images.h"
#include "tests/graphics/image_fixture.h"

using namespace platform;
using Kestrune::GRAPHICS::CDXIMAGE;

namespace {

// Red and green hold the low bytes of x and y, blue the high bits of x above those of y: (257, 10)
// gives 0xFF010A10. Values stay unique up to 4095 each way, enough to tell neighbouring tiles
// apart.
std::uint32_t Coordinates(int x, int y) {
  return 0xFF000000u | static_cast<std::uint32_t>(x & 0xFF) << 16 | static_cast<std::uint32_t>(y & 0xFF) << 8 |
         static_cast<std::uint32_t>((x >> 8) << 4 | (y >> 8));
}

D3DXMATRIX Identity() {
  D3DXMATRIX m;
  D3DXMatrixIdentity(&m);
  return m;
}

}  // namespace

TEST(Image, AOnePixelImageHasOneFullTileAndDrawsOneTexel) {
  ImageFixture f;
  CDXIMAGE* image = f.manager->CreateImage(1, 1);
  EXPECT_EQ(image->columns, 1);
  EXPECT_EQ(image->rows, 1);
  ASSERT_EQ(image->tiles.size(), 1u);
  ASSERT_NE(image->tiles[0], nullptr);
  // Tiles keep their full size even for one pixel, which is why the texture coordinates below end
  // at 1/256 and not at 1.
  EXPECT_EQ(image->tiles[0]->Width(), 256);
  ImageFixture::Fill(*image, Coordinates);
  f.manager->SetRenderStates();
  image->Draw(0, 0, 1, 1, 0xFFFFFFFFu, 10, 20, 1, 1, 0, 0, 0);
  const QuadCorner* q = f.LastQuad();
  // Corners sit half a pixel up and left of the position, so that texel centres fall on pixel
  // centres.
  EXPECT_FLOAT_EQ(q[0].x, 9.5f);
  EXPECT_FLOAT_EQ(q[0].y, 19.5f);
  EXPECT_FLOAT_EQ(q[3].x, 10.5f);
  EXPECT_FLOAT_EQ(q[3].y, 20.5f);
  EXPECT_EQ(q[0].u, 0.0f);
  EXPECT_EQ(q[3].u, 1 / 256.0f);
  EXPECT_EQ(q[3].v, 1 / 256.0f);
  EXPECT_EQ(q[0].diffuse, 0xFFFFFFFFu);
  EXPECT_EQ(q[0].rhw, 1.0f);
  EXPECT_EQ(f.Pixel(10, 20), Coordinates(0, 0));
  EXPECT_EQ(f.Pixel(11, 20), 0xFF000000u);
}

TEST(Image, ASourceRectangleAcrossTwoTilesDrawsTwoQuads) {
  ImageFixture f;
  CDXIMAGE* image = f.manager->CreateImage(257, 10);
  ASSERT_EQ(image->columns, 2);
  ImageFixture::Fill(*image, Coordinates);
  f.manager->SetRenderStates();
  // Texels 250 to 255 come from the first tile and 256 to 259 from the second. The second quad
  // thus starts at 300 + 6 - 0.5 = 305.5 and ends at u = 4/256. The rectangle runs past the
  // image's 257 columns, into the rest of the second tile.
  image->DrawRect(250, 0, 10, 1, 0xFFFFFFFFu, Identity(), 0, 0, 300, 100);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(f.Pixel(300 + i, 100), Coordinates(250 + i, 0)) << i;
  EXPECT_EQ(f.Pixel(310, 100), 0xFF000000u);
  const QuadCorner* second = f.LastQuad();
  EXPECT_EQ(second[0].u, 0.0f);
  EXPECT_EQ(second[1].u, 4 / 256.0f);
  EXPECT_FLOAT_EQ(second[0].x, 305.5f);
  EXPECT_FLOAT_EQ(second[1].x, 309.5f);
}

TEST(Image, AlignmentPlacesTheEdgeAndThePivot) {
  struct Case {
    int align;
    double scale;
    float left, right;  // first quad corners in x
  };
  // Width 101 at x = 200: centred, the left edge is at 150 and the pivot at 200.5.
  const Case cases[] = {
      {1, 1, 149.5f, 250.5f}, {1, 2, 98.5f, 300.5f}, {2, 1, 98.5f, 199.5f},
      {2, 2, -3.0f, 199.0f},  {0, 2, 199.0f, 401.0f}, {7, 1, 199.5f, 300.5f},
  };
  for (const Case& c : cases) {
    ImageFixture f;
    CDXIMAGE* image = f.manager->CreateImage(101, 50);
    image->Draw(0, 0, 101, 50, 0xFFFFFFFFu, 200, 100, c.scale, 1, 0, c.align, 1);
    const QuadCorner* q = f.LastQuad();
    EXPECT_FLOAT_EQ(q[0].x, c.left) << c.align << " " << c.scale;
    EXPECT_FLOAT_EQ(q[1].x, c.right) << c.align << " " << c.scale;
    EXPECT_FLOAT_EQ(q[0].y, 74.5f);  // 100 - 50 / 2 - 0.5
    EXPECT_FLOAT_EQ(q[2].y, 124.5f);
  }
}

TEST(Image, AQuarterTurnAndADoublingSampleTheTexelsTheMatrixGives) {
  ImageFixture f;
  CDXIMAGE* image = f.manager->CreateImage(256, 256);
  ImageFixture::Fill(*image, Coordinates);
  f.manager->SetRenderStates();
  // Centred at (228, 178): the picture spans [100, 356) x [50, 306) and turns clockwise about its centre.
  image->Draw(0, 0, 256, 256, 0xFFFFFFFFu, 228, 178, 1, 1, 0.25, 1, 1);
  // The half-pixel shift turns with the corners: x now spans 100.5 to 356.5, so the picture covers
  // columns 101 to 356 and not 100 to 355. The top left pixel shows texel (0, 255), the old bottom
  // left.
  for (int py = 50; py < 306; ++py)
    for (int px = 101; px < 357; ++px)
      ASSERT_EQ(f.Pixel(px, py), Coordinates(py - 50, 356 - px)) << px << "," << py;
  EXPECT_EQ(f.Pixel(100, 100), 0xFF000000u);
  EXPECT_EQ(f.Pixel(357, 100), 0xFF000000u);

  // Wipes the turned picture, which would otherwise show in the border checks below.
  f.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  image->Draw(0, 0, 256, 256, 0xFFFFFFFFu, 100, 50, 2, 2, 0, 0, 0);
  // Doubling about (100, 50) takes the corner from 99.5 to 99, so columns 99 and 100 both show
  // texel 0.
  for (int py = 49; py < 561; ++py)
    for (int px = 99; px < 611; ++px)
      ASSERT_EQ(f.Pixel(px, py), Coordinates((px - 99) / 2, (py - 49) / 2)) << px << "," << py;
  EXPECT_EQ(f.Pixel(611, 100), 0xFF000000u);
  EXPECT_EQ(f.Pixel(98, 100), 0xFF000000u);
}

TEST(Image, LoadingPlacesTheFileAtTheTopLeftOfAnEmptiedGrid) {
  ImageFixture f;
  CDXIMAGE* image = f.manager->CreateImage(800, 600);
  // A non-zero fill, so the zeros found later around the picture prove that loading emptied the
  // grid.
  ImageFixture::Fill(*image, [](int, int) { return 0x11223344u; });
  std::vector<std::uint32_t> picture(200 * 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) picture[y * 200 + x] = Coordinates(x, y);
  const std::vector<std::uint8_t> png = EncodePng(picture, 200, 100);
  // The content size follows the rectangle, not the 200 x 100 file, and the file is not stretched
  // to fit it.
  ASSERT_EQ(image->LoadFromMemory(Rect{0, 0, 800, 600}, png.data(), png.size()), S_OK);
  EXPECT_EQ(image->contentWidth, 800);
  EXPECT_EQ(image->contentHeight, 600);
  EXPECT_EQ(ImageFixture::At(*image, 0, 0), Coordinates(0, 0));
  EXPECT_EQ(ImageFixture::At(*image, 199, 99), Coordinates(199, 99));
  EXPECT_EQ(ImageFixture::At(*image, 200, 0), 0u);
  EXPECT_EQ(ImageFixture::At(*image, 0, 100), 0u);
  EXPECT_EQ(ImageFixture::At(*image, 799, 599), 0u);

  // Data no decoder takes: a failure, and the picture stays.
  const std::uint8_t junk[64] = {1, 2, 3};
  // This holds as long as the grid is emptied after decoding succeeds, not before.
  EXPECT_TRUE(Failed(image->LoadFromMemory(Rect{0, 0, 800, 600}, junk, sizeof junk)));
  EXPECT_EQ(ImageFixture::At(*image, 199, 99), Coordinates(199, 99));

  // A rectangle without a right edge gives the allocated size as content.
  CDXIMAGE* small = f.manager->CreateImage(300, 200);
  small->LoadFromMemory(Rect{}, png.data(), png.size());
  EXPECT_EQ(small->contentWidth, 300);
  EXPECT_EQ(small->contentHeight, 200);
}

TEST(Image, OnlyOpaquePureGreenBecomesTransparent) {
  const std::vector<std::uint32_t> greens = {0xFF00FF00u, 0xFE00FF00u, 0xFF00FE00u, 0xFF01FF00u, 0x0000FF00u};
  ImageFixture f;
  CDXIMAGE* image = f.manager->CreateImage(8, 1);
  const std::vector<std::uint8_t> png = EncodePng(greens, 5, 1);
  ASSERT_EQ(image->LoadFromMemory(Rect{}, png.data(), png.size()), S_OK);
  EXPECT_EQ(ImageFixture::At(*image, 0, 0), 0u);
  // The near misses keep their exact values, even the green with alpha 0, whose colour bits are
  // not cleared.
  for (int x = 1; x < 5; ++x) EXPECT_EQ(ImageFixture::At(*image, x, 0), greens[x]) << x;
  // A file without alpha: its pure green is opaque, so keyed.
  const std::vector<std::uint8_t> bmp = EncodeBmp(greens, 5, 1);
  ASSERT_EQ(image->LoadFromMemory(Rect{}, bmp.data(), bmp.size()), S_OK);
  EXPECT_EQ(ImageFixture::At(*image, 0, 0), 0u);
  EXPECT_EQ(ImageFixture::At(*image, 2, 0), 0xFF00FE00u);
}

TEST(Image, ATileThatCouldNotBeCreatedIsSkippedEverywhere) {
  ImageFixture f;
  // The injected failure hits the second tile. The grid keeps two entries, one of them null, so
  // each walk over the tiles must test for that.
  f.backend.graphics.failNthCall.insert({DeviceCall::CreateTexture, 1});
  CDXIMAGE* image = f.manager->CreateImage(512, 256);
  ASSERT_EQ(image->tiles.size(), 2u);
  ASSERT_NE(image->tiles[0], nullptr);
  EXPECT_EQ(image->tiles[1], nullptr);
  ImageFixture::Fill(*image, [](int, int) { return 0xFFFFFFFFu; });
  image->Clear();
  EXPECT_EQ(ImageFixture::At(*image, 0, 0), 0u);
  ImageFixture::Fill(*image, [](int, int) { return 0xFFFFFFFFu; });
  f.manager->SetRenderStates();
  image->Draw(0, 0, 512, 256, 0xFFFFFFFFu, 0, 0, 1, 1, 0, 0, 0);
  EXPECT_EQ(f.Pixel(255, 10), 0xFFFFFFFFu);
  EXPECT_EQ(f.Pixel(256, 10), 0xFF000000u);
  const std::vector<std::uint8_t> png = EncodePng(std::vector<std::uint32_t>(4, 0xFF0000FFu), 2, 2);
  // A missing tile does not make loading fail.
  EXPECT_EQ(image->LoadFromMemory(Rect{}, png.data(), png.size()), S_OK);
  // Recreating releases the old grid first.
  image->Create(10, 10);
  EXPECT_EQ(image->columns, 1);
  EXPECT_EQ(image->created, 1);
}

TEST(ImageManager, AFailedViewportShowsTheDeviceErrorBox) {
  ImageFixture f;
  EXPECT_EQ(f.manager->defaultWidth, 800);
  EXPECT_EQ(f.manager->defaultHeight, 600);
  // A successful call first, so the box counted below can be put down to the injected failure.
  ASSERT_EQ(f.manager->SetRenderStates(), S_OK);
  EXPECT_TRUE(f.backend.boxes.empty());
  f.backend.graphics.failCalls.insert(DeviceCall::SetViewport);
  f.backend.graphics.faultResult = D3DERR_INVALIDCALL;
  EXPECT_EQ(f.manager->SetRenderStates(), D3DERR_INVALIDCALL);
  ASSERT_EQ(f.backend.boxes.size(), 1u);
  EXPECT_EQ(f.backend.boxes[0].text, "DirectX ビューポートの設定に失敗しました");
  // The caption shows the result as a signed 32-bit decimal: D3DERR_INVALIDCALL is 0x8876086C,
  // which reads as -2005530516.
  EXPECT_EQ(f.backend.boxes[0].caption, "Error(-2005530516)");
  EXPECT_EQ(f.backend.boxes[0].flags, MB_OK);
}
