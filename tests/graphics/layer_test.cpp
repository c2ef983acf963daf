/*
 * Tests single layers through their fields, their matrix and the pixels they leave on the screen,
 * then the static text layer. Pictures are either flat or give each column its own colour, so a
 * pixel tells which picture, and which part of it, was drawn. The back buffer keeps the former
 * drawing until the next Render, so parameters are changed first and pixels read after it. The
 * text tests paint with a synthetic font of known glyph boxes and can read the image's tiles
 * directly through the static helpers of ImageFixture.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/graphics/cdximage.h"
#include "engine/graphics/cdxlayer.h"
#include "engine/graphics/cdxstatictextlayer.h"
#include "platform/d3d/rasterizer.h"
#include "platform/font/gdi_font.h"
#include "platform/headless/synthetic_font.h"
#include "tests/graphics/image_fixture.h"
#include "tests/graphics/layer_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::D3DXMATRIX;
using platform::D3DXVECTOR2;
using platform::D3DXVECTOR4;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;

// Every column its own colour, so a pixel tells where in the picture it came from.
std::uint32_t Columns(int x, int) { return 0xFF800000u | static_cast<std::uint32_t>(x); }

// The point is taken as (x, y, 0, 1), so the matrix's translation counts. The result is used
// without dividing by w.
D3DXVECTOR2 Through(const D3DXMATRIX& m, float x, float y) {
  const D3DXVECTOR2 in{x, y};
  D3DXVECTOR4 out;
  platform::D3DXVec2Transform(&out, &in, &m);
  return {out.x, out.y};
}

using LayerTest = LayerFixture;

TEST_F(LayerTest, SizeNotPositiveInEitherDirectionBecomesTheDefaultInBoth) {
  struct Case {
    int width, height, wantWidth, wantHeight;
  };
  // One bad side is enough to replace both: 0 x 300 becomes 800 x 600 and not 800 x 300.
  const Case cases[] = {{0, 300, 800, 600}, {300, 0, 800, 600}, {-5, -5, 800, 600}, {320, 200, 320, 200}};
  for (const Case& c : cases) {
    CDXLAYER* layer = manager->CreateLayer("a", c.width, c.height);
    EXPECT_EQ(layer->width, c.wantWidth) << c.width << "x" << c.height;
    EXPECT_EQ(layer->height, c.wantHeight);
    EXPECT_EQ(layer->image->allocatedWidth, c.wantWidth);
    EXPECT_EQ(layer->image->allocatedHeight, c.wantHeight);
  }
}

TEST_F(LayerTest, NewLayerIsInvisibleWithoutMotionOrSettings) {
  CDXLAYER* layer = manager->CreateLayer("a", 0, 0);
  EXPECT_EQ(layer->params[MP::A], 0.0);
  EXPECT_EQ(layer->motion, nullptr);
  EXPECT_EQ(layer->transition, kTransitionNone);
  EXPECT_EQ(layer->imagePath[0], '\0');
  EXPECT_EQ(layer->owner, manager);
}

TEST_F(LayerTest, LongNamesAndPathsAreCutAtACharacterBoundary) {
  const std::string ascii(70, 'n');
  const std::string split = std::string(62, 'n') + "あ";  // the two-byte character would end at byte 64
  // 63 bytes and the terminator make 64.
  EXPECT_EQ(std::strlen(manager->CreateLayer(ascii.c_str(), 0, 0)->name), 63u);
  CDXLAYER* layer = manager->CreateLayer(split.c_str(), 0, 0);
  // The character would need the last byte, which belongs to the terminator, so it is dropped
  // whole and no half character is left.
  EXPECT_EQ(std::string(layer->name), std::string(62, 'n'));
  layer->LoadImage(split.c_str());
  EXPECT_EQ(std::string(layer->imagePath), std::string(62, 'n'));
  // 61 + 2 = 63 bytes just fit, so here the character is kept.
  layer->LoadImage((std::string(61, 'p') + "あ").c_str());
  EXPECT_EQ(std::string(layer->imagePath), std::string(61, 'p') + "あ");
}

TEST_F(LayerTest, ColourPacksTruncatedChannelsWithoutMasking) {
  struct Case {
    double a, r, g, b;
    std::uint32_t packed;
  };
  // Each channel is the value times 255 with the fraction cut off: 0.5 gives 127.5 and so 0x7F,
  // 0.999 gives 254.745 and so 0xFE, 0.25 gives 63.75 and so 0x3F. Rounding to the nearest would
  // give 0x80, 0xFF and 0x40.
  const Case cases[] = {
      {1.0, 1.0, 1.0, 1.0, 0xFFFFFFFFu}, {0.5, 1.0, 1.0, 1.0, 0x7FFFFFFFu}, {0.999, 0.0, 0.0, 0.0, 0xFE000000u},
      {0.0, 0.25, 0.5, 0.75, 0x003F7FBFu}, {0.0, 0.0, 0.0, 0.0, 0x00000000u},
  };
  CDXLAYER* layer = manager->CreateLayer("a", 0, 0);
  for (const Case& c : cases) {
    layer->params[MP::A] = c.a;
    layer->params[MP::R] = c.r;
    layer->params[MP::G] = c.g;
    layer->params[MP::B] = c.b;
    EXPECT_EQ(layer->PackColor(), c.packed) << c.a << " " << c.r << " " << c.g << " " << c.b;
  }
}

TEST_F(LayerTest, SmallPictureSitsAtTheAnchorWithTransparentSurroundings) {
  WritePicture("data/bg/small.png", 320, 200, Columns);
  CDXLAYER* layer = manager->CreateLayer("a", 0, 0);
  Show(*layer, "data/bg/small.png");
  layer->params[MP::X] = 100;
  layer->params[MP::Y] = 50;
  // The content covers the whole layer, not the 320 x 200 of the picture; this size also decides
  // where the layer matrix has its centre.
  EXPECT_EQ(layer->image->contentWidth, 800);
  EXPECT_EQ(layer->image->contentHeight, 600);
  Render();
  EXPECT_EQ(Pixel(100, 50), Columns(0, 0));
  // The last column and row of the picture: 100 + 319 = 419 and 50 + 199 = 249. One pixel further
  // the black screen shows through.
  EXPECT_EQ(Pixel(419, 249), Columns(319, 0));
  EXPECT_EQ(Pixel(420, 50), kBlack);
  EXPECT_EQ(Pixel(100, 250), kBlack);
  EXPECT_EQ(Pixel(99, 50), kBlack);
}

TEST_F(LayerTest, LayerMatrixScalesAndTurnsAboutTheContentCentre) {
  WritePicture("data/bg/small.png", 320, 200, Columns);
  CDXLAYER* layer = manager->CreateLayer("a", 320, 200);  // a loaded picture's content is 800 x 600
  layer->LoadImage("data/bg/small.png");
  layer->params[MP::X] = 100;
  layer->params[MP::Y] = 50;
  layer->params[MP::W] = 2;
  layer->params[MP::H] = 3;
  layer->alignX = layer->alignY = 1;  // ignored by the layer matrix
  // Update rebuilds the matrix from the parameters, so it has to run after each change and before
  // the matrix is read.
  layer->Update();
  // The centre is the anchor plus half the content: 100 + 400 = 500 and 50 + 300 = 350. Scaling
  // must leave it in place.
  const D3DXVECTOR2 pivot = Through(layer->layerMatrix, 500, 350);
  EXPECT_FLOAT_EQ(pivot.x, 500);
  EXPECT_FLOAT_EQ(pivot.y, 350);
  const D3DXVECTOR2 corner = Through(layer->layerMatrix, 100, 50);
  // The corner lies 400 left of the centre and 300 above it. Scaled by 2 and 3 it lands at (-300,
  // -550).
  EXPECT_FLOAT_EQ(corner.x, 500 - 2 * 400);
  EXPECT_FLOAT_EQ(corner.y, 350 - 3 * 300);

  layer->params[MP::W] = layer->params[MP::H] = 1;
  layer->params[MP::T] = 0.25;  // a quarter turn, clockwise on screen
  layer->Update();
  // A point 100 to the right of the centre must end 100 below it, as y grows downwards on the
  // screen.
  const D3DXVECTOR2 right = Through(layer->layerMatrix, 600, 350);
  // The cosine of a quarter turn is not exactly 0 in floating point, hence the tolerance.
  EXPECT_NEAR(right.x, 500, 1e-3);
  EXPECT_NEAR(right.y, 450, 1e-3);
}

TEST_F(LayerTest, SourceOffsetIsTruncatedTowardsZero) {
  WritePicture("data/bg/cols.png", 800, 600, Columns);
  struct Case {
    double sx;
    int column;
  };
  // -0.5 is the telling case: cut towards zero it gives column 0, while rounding down would ask
  // for column -1.
  const Case cases[] = {{10.9, 10}, {-0.5, 0}, {0.0, 0}, {3.0, 3}};
  CDXLAYER* layer = manager->CreateLayer("a", 0, 0);
  Show(*layer, "data/bg/cols.png");
  for (const Case& c : cases) {
    layer->params[MP::SX] = c.sx;
    Render();
    EXPECT_EQ(Pixel(0, 0), Columns(c.column, 0)) << c.sx;
    EXPECT_EQ(Pixel(5, 0), Columns(c.column + 5, 0)) << c.sx;
  }
}

TEST_F(LayerTest, AlignmentPlacesTheAnchorAtTheLeftCentreOrRightEdge) {
  WriteFlat("data/bg/box.png", 40, 30, 0xFF00FFFFu);
  struct Case {
    int align;
    int left, top;  // where the 40 x 30 box lands for the anchor (400, 300)
  };
  // Value 1 moves the box back by half its size, 400 - 20 = 380 and 300 - 15 = 285. Value 2 moves
  // it by the full size, to 360 and 270. A value outside 0 to 2, such as 3, acts like 0.
  const Case cases[] = {{0, 400, 300}, {1, 380, 285}, {2, 360, 270}, {3, 400, 300}};
  CDXLAYER* layer = manager->CreateLayer("a", 40, 30);
  Show(*layer, "data/bg/box.png");
  layer->params[MP::X] = 400;
  layer->params[MP::Y] = 300;
  for (const Case& c : cases) {
    layer->alignX = layer->alignY = c.align;
    Render();
    EXPECT_EQ(Pixel(c.left, c.top), 0xFF00FFFFu) << c.align;
    EXPECT_EQ(Pixel(c.left + 39, c.top + 29), 0xFF00FFFFu) << c.align;
    // The pixels just left of, right of and below the box must be black, which fixes its size as
    // well as its place.
    EXPECT_EQ(Pixel(c.left - 1, c.top), kBlack) << c.align;
    EXPECT_EQ(Pixel(c.left + 40, c.top + 29), kBlack) << c.align;
    EXPECT_EQ(Pixel(c.left, c.top + 30), kBlack) << c.align;
  }
}

TEST_F(LayerTest, FadedLayerBlendsWithWhatLiesBelow) {
  WriteFlat("data/bg/blue.png", 800, 600, 0xFF0000FFu);
  WriteFlat("data/bg/red.png", 800, 600, 0xFFFF0000u);
  Show(*manager->CreateLayer("under", 0, 0), "data/bg/blue.png");
  CDXLAYER* over = manager->CreateLayer("over", 0, 0);
  Show(*over, "data/bg/red.png");
  over->params[MP::A] = 0.5;  // packs to alpha 127
  Render();
  using platform::raster::BlendChannel;
  // The arguments are the new value, the value below and the alpha. Red over blue at 127 leaves
  // 127 of the red and 128 of the blue, and the alpha channel is blended by the same rule instead
  // of staying at 255.
  const std::uint32_t a = BlendChannel(127, 255, 127), r = BlendChannel(255, 0, 127), b = BlendChannel(0, 255, 127);
  EXPECT_EQ(Pixel(400, 300), a << 24 | r << 16 | b);
  EXPECT_EQ(r, 127u);
  EXPECT_EQ(b, 128u);
}

TEST_F(LayerTest, TintMultipliesThePicture) {
  WriteFlat("data/bg/white.png", 800, 600, 0xFFFFFFFFu);
  CDXLAYER* layer = manager->CreateLayer("a", 0, 0);
  Show(*layer, "data/bg/white.png");
  // Only G is changed. White turning into magenta also shows that R and B of a new layer stand at
  // 1.
  layer->params[MP::G] = 0.0;
  Render();
  EXPECT_EQ(Pixel(10, 10), 0xFFFF00FFu);
}

TEST_F(LayerTest, LoadingAgainReplacesThePictureAndPath) {
  WriteFlat("data/bg/one.png", 800, 600, 0xFF112233u);
  // Smaller than the first picture, so the loading has to clear the rest of the image and not just
  // paint over it.
  WriteFlat("data/bg/two.png", 100, 100, 0xFF445566u);
  ScratchDir::Write("data/bg/broken.png", "not a picture");
  CDXLAYER* layer = manager->CreateLayer("a", 0, 0);
  Show(*layer, "data/bg/one.png");
  Show(*layer, "data/bg/two.png");
  EXPECT_EQ(std::string(layer->imagePath), "data/bg/two.png");
  Render();
  EXPECT_EQ(Pixel(50, 50), 0xFF445566u);
  EXPECT_EQ(Pixel(150, 150), kBlack) << "nothing of the first picture is left";

  // A missing file and one that cannot be decoded act alike: the path is taken over, the picture
  // stays.
  for (const char* path : {"data/bg/missing.png", "data/bg/broken.png"}) {
    layer->LoadImage(path);
    EXPECT_EQ(std::string(layer->imagePath), path) << "recorded for a later hand-over";
    Render();
    EXPECT_EQ(Pixel(50, 50), 0xFF445566u) << path;
  }
}

TEST_F(LayerTest, ClearSettingsAndClearTransitionZeroTheirBlocks) {
  CDXLAYER* layer = manager->CreateLayer("a", 0, 0);
  layer->transition = kTransitionBlind;
  layer->stripCount = 4;
  layer->blindWork.stripCounters[3] = 7;
  layer->blindWork.frameCount = 2;
  layer->params[MP::X] = 5;
  EXPECT_EQ(layer->ClearTransition(), 0);
  EXPECT_EQ(layer->blindWork.stripCounters[3], 0);
  EXPECT_EQ(layer->blindWork.frameCount, 0);
  // ClearTransition resets only the work of a running transition; the strip count is a setting and
  // lasts until ClearSettings.
  EXPECT_EQ(layer->stripCount, 4);
  EXPECT_EQ(layer->ClearSettings(), 0);
  EXPECT_EQ(layer->name[0], '\0');
  EXPECT_EQ(layer->transition, 0);
  EXPECT_EQ(layer->stripCount, 0);
  EXPECT_EQ(layer->width, 0);
  EXPECT_EQ(layer->params[MP::X], 5.0) << "the mover is not a setting";
}

class StaticTextLayerTest : public LayerFixture {
 protected:
  // Runs before the members are destroyed, so the handle is released while the synthetic font
  // still exists.
  void TearDown() override { platform::DeleteObject(font); }
  // Must stay declared before the handle: members are initialised in this order, and CreateFont
  // asks for the synthetic face.
  platform::SyntheticFont synthetic;
  platform::FontHandle font = platform::CreateFont(16, 0, 0, 0, platform::FW_NORMAL, 0, 0, 0,
                                                   platform::SHIFTJIS_CHARSET, 0, 0, platform::ANTIALIASED_QUALITY,
                                                   0, "Synthetic");
};

// Synthetic glyphs: 6 x 10 boxes at (1, 2) of an 8 x 16 cell, painted white at alpha 251.
TEST_F(StaticTextLayerTest, PaintsTheWholeTextInWhiteAtTheTopLeft) {
  CDXSTATICTEXTLAYER* label = manager->CreateStaticTextLayer("date", 200, 40);
  // Green beforehand tells three things apart: painted pixels turn white, the rest of the text box
  // is cleared to 0, and what lies outside stays green.
  ImageFixture::Fill(*label->image, [](int, int) { return 0xFF00FF00u; });
  label->PaintText("ab", font, 0, 0);  // the box is the text's extent, 16 x 16
  EXPECT_EQ(ImageFixture::At(*label->image, 1, 2), 0xFBFFFFFFu);
  // The second cell starts at x = 8, so its glyph covers 9 to 14 across and 2 to 11 down; this is
  // its lower left pixel.
  EXPECT_EQ(ImageFixture::At(*label->image, 9, 11), 0xFBFFFFFFu);
  EXPECT_EQ(ImageFixture::At(*label->image, 0, 0), 0u);
  EXPECT_EQ(ImageFixture::At(*label->image, 15, 15), 0u);
  EXPECT_EQ(ImageFixture::At(*label->image, 16, 2), 0xFF00FF00u) << "outside the box";

  label->PaintText("ab", font, 8, 16);  // an explicit box keeps the first glyph only
  EXPECT_EQ(ImageFixture::At(*label->image, 1, 2), 0xFBFFFFFFu);
  EXPECT_EQ(ImageFixture::At(*label->image, 9, 2), 0xFBFFFFFFu) << "left from the painting before";
}

TEST_F(StaticTextLayerTest, IsDrawnLikeAPlainLayer) {
  CDXSTATICTEXTLAYER* label = manager->CreateStaticTextLayer("date", 100, 20);
  label->PaintText("a", font, 0, 0);
  label->params[MP::A] = 1.0;
  label->params[MP::X] = 300;
  label->params[MP::Y] = 100;
  manager->UpdateAll();
  Render();
  using platform::raster::BlendChannel;
  const std::uint32_t white = BlendChannel(255, 0, 251);
  // The anchor (300, 100) plus the start of the glyph box (1, 2) gives (301, 102). The text's
  // alpha of 251 is used for the colours and for the alpha channel alike.
  EXPECT_EQ(Pixel(301, 102), BlendChannel(251, 255, 251) << 24 | white << 16 | white << 8 | white);
  // Inside the cell but outside the glyph box, so the transparent part of the text leaves the
  // screen black.
  EXPECT_EQ(Pixel(300, 101), kBlack);
}

}  // namespace
