/*
 * Follows a message from its bytes to pixels on an 800 x 600 screen. SetText splits the text into
 * characters, which are movers themselves; ApplyMotion gives them a motion and staggered start
 * steps; RenderGlyphs lays out their cells and paints them into a glyph image; updating and
 * rendering then place the cells on the screen. Position, scale and turn exist on the layer and
 * again on a character, and the two combine. A synthetic font with plain box glyphs makes the
 * expected pixels computable by hand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/graphics/cdximage.h"
#include "engine/graphics/cdxtextlayer.h"
#include "platform/d3d/rasterizer.h"
#include "platform/font/gdi_font.h"
#include "platform/headless/synthetic_font.h"
#include "tests/graphics/image_fixture.h"
#include "tests/graphics/layer_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::raster::BlendChannel;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// The synthetic font: one-byte glyphs are 6 x 10 boxes at (1, 2) of an
// 8 x 16 cell at full coverage (alpha 251 when painted in opaque white).
class TextLayerTest : public LayerFixture {
 protected:
  TextLayerTest() {
    // The offsets (10, 5) are where the first cell lands on the screen, the origin of most pixel
    // positions below.
    text = manager->CreateTextLayer("msg", 10, 5);
    text->params[MP::A] = 1.0;  // its own image stays transparent
    // Both keys are on step 0, so a character becomes visible and finished in the same Update.
    shown = Motion({{0, "A", 1.0}, {0, "END", 0}});
  }
  // Runs before the members are destroyed, so the font is released while synthetic still exists.
  void TearDown() override { platform::DeleteObject(font); }
  // The message shown at once in white.
  void Show(const char* message) {
    // The order matters: SetText replaces the characters and gives them the layer's own motion, so
    // a motion applied before it would be lost. The update comes last, because alpha is 0 until
    // the key of step 0 has been applied.
    text->SetText(message);
    text->ApplyMotion(shown, 0);
    text->RenderGlyphs(kWhite);
    manager->UpdateAll();
  }
  // A white glyph pixel (alpha 251) over what lies below, channel by channel.
  static std::uint32_t Ink(std::uint32_t below = kBlack) {
    std::uint32_t out = 0;
    // The glyph pixel is white with alpha 251, so the alpha byte blends 251 and the colour bytes
    // blend 255, all weighted by 251.
    for (int shift = 0; shift < 32; shift += 8)
      out |= BlendChannel(shift == 24 ? 251 : 255, below >> shift & 0xFF, 251) << shift;
    return out;
  }
  // The glyph box of a one-byte character whose cell lies at (x, y) on screen.
  ::testing::AssertionResult GlyphAt(int x, int y) const {
    // Scans the whole cell, not just the box: columns 1 to 6 and rows 2 to 11 must be ink and the
    // rest black. It therefore suits only text on a black background without neighbours
    // overlapping the cell.
    for (int row = y; row < y + 16; ++row)
      for (int col = x; col < x + 8; ++col) {
        const bool inBox = col >= x + 1 && col < x + 7 && row >= y + 2 && row < y + 12;
        if (Pixel(col, row) != (inBox ? Ink() : kBlack))
          return ::testing::AssertionFailure() << "at " << col << "," << row << " " << std::hex << Pixel(col, row);
      }
    return ::testing::AssertionSuccess();
  }

  // Members are built in declaration order, so this exists before CreateFont below asks for the
  // face "Synthetic". Keep it first.
  platform::SyntheticFont synthetic;
  platform::FontHandle font = platform::CreateFont(16, 0, 0, 0, platform::FW_NORMAL, 0, 0, 0,
                                                   platform::SHIFTJIS_CHARSET, 0, 0, platform::ANTIALIASED_QUALITY,
                                                   0, "Synthetic");
  CDXTEXTLAYER* text = nullptr;
  CDXMOTIONMANAGER* shown = nullptr;
};

TEST_F(TextLayerTest, TextBecomesOneFinishedCharacterPerShiftJisCharacter) {
  CDXMOTIONMANAGER* own = Motion({{0, "END", 0}});
  text->SetMotion(own);
  // The literals must be compiled as Shift-JIS, where あ takes two bytes and ｱ one. In UTF-8 both
  // take three and the text would split differently.
  text->SetText("aあ\nｱ");
  ASSERT_EQ(text->chars.size(), 4u);
  EXPECT_EQ(std::string(text->chars[0].text), "a");
  EXPECT_EQ(std::string(text->chars[1].text), "あ");
  EXPECT_EQ(std::string(text->chars[2].text), "\n");
  EXPECT_EQ(std::string(text->chars[3].text), "ｱ");  // half-width katakana: one byte
  for (const CDXMOVINGCHAR& c : text->chars) {
    EXPECT_EQ(c.motion, own) << "the layer's own motion";
    EXPECT_EQ(c.params[MP::A], 0.0);
    EXPECT_EQ(c.params[MP::W], 1.0);
    EXPECT_EQ(c.step, 0);
  }

  text->SetText("b\x82");  // a lead byte without its trail byte ends the text
  ASSERT_EQ(text->chars.size(), 1u);
  EXPECT_EQ(std::string(text->chars[0].text), "b");
  text->SetText("");
  EXPECT_TRUE(text->chars.empty());
}

TEST_F(TextLayerTest, CharactersStartDelayFramesApart) {
  text->SetText("0123456789");
  shown->charDelay = 7;
  text->ApplyMotion(shown, 3);
  EXPECT_EQ(shown->charDelay, 3);
  // A start below zero is the delay itself: with a delay of 3, character 9 starts at -27 and
  // reaches step 0 in the twenty-eighth Update.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(text->chars[i].step, -3 * i);

  // Character i shows in the update 3 i + 1; the layer is finished with the last one.
  for (int frame = 1; frame <= 28; ++frame) {
    manager->UpdateAll();
    for (int i = 0; i < 10; ++i) ASSERT_EQ(text->chars[i].params[MP::A], frame >= 3 * i + 1 ? 1.0 : 0.0) << frame;
    EXPECT_EQ(text->IsFinished(), frame == 28) << frame;
    if (frame == 28) break;
  }

  text->ApplyMotion(shown, -1);
  EXPECT_EQ(shown->charDelay, 3) << "a negative delay leaves the stored one";
  // A negative delay starts all characters together, even though the stored delay is still 3.
  for (const CDXMOVINGCHAR& c : text->chars) EXPECT_EQ(c.step, 0);
}

// Later characters wait as long as a step can say; none starts early.
TEST_F(TextLayerTest, DelaysOfAnySizeKeepLaterCharactersWaiting) {
  text->SetText("abcd");
  // The start step is -delay * i, held at INT_MIN when it no longer fits. For 1 << 30, character 2
  // lands exactly on INT_MIN and character 3 would pass it; for INT_MAX / 2, character 2 still
  // fits at -2147483646. Wrapping instead would give a positive step and skip the keys.
  struct Case {
    int delay;
    int steps[4];
  } cases[] = {
      {INT_MAX, {0, -INT_MAX, INT_MIN, INT_MIN}},
      {INT_MAX / 2, {0, -(INT_MAX / 2), -(INT_MAX / 2) * 2, INT_MIN}},
      {1 << 30, {0, -(1 << 30), INT_MIN, INT_MIN}},
  };
  for (const Case& c : cases) {
    text->ApplyMotion(shown, c.delay);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(text->chars[i].step, c.steps[i]) << c.delay << " " << i;
  }
}

// Positions, source offsets, scales and turns far beyond the screen, even
// infinite or not a number, are drawn without overflow (the sanitizer build
// checks every conversion).
TEST_F(TextLayerTest, MotionValuesOfAnySizeDrawSafely) {
  WriteFlat("data/bg.png", 300, 200, 0xFF0000FFu);
  CDXLAYER* plain = manager->CreateLayer("bg", 0, 0);
  LayerFixture::Show(*plain, "data/bg.png");
  plain->params[MP::X] = 400;  // beside the text
  Show("ab");
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const double values[] = {2147483520.0, 2147483648.0, -2147483649.0, 3e9,  -3e9, 1e20,
                           -1e20,        1e300,        -1e300,        kInf, -kInf, std::nan("")};
  const int parameters[] = {MP::X, MP::Y, MP::SX, MP::SY, MP::W, MP::H, MP::T, MP::A};
  // The third pointer leads into the chars vector, so SetText must not be called while it is in
  // use.
  CDXMOVER* movers[] = {plain, text, &text->chars[0]};
  // Bounds as wide as a motion may set them.
  const int lower[] = {MP::XMIN, MP::YMIN, MP::SXMIN, MP::SYMIN, MP::WMIN, MP::HMIN, MP::TMIN, MP::AMIN};
  const int upper[] = {MP::XMAX, MP::YMAX, MP::SXMAX, MP::SYMAX, MP::WMAX, MP::HMAX, MP::TMAX, MP::AMAX};
  // With the default bounds an Update would pull the values back to a small range, and the drawing
  // code would never meet the extreme ones.
  for (CDXMOVER* mover : movers) {
    for (int bound : lower) mover->params[bound] = -kInf;
    for (int bound : upper) mover->params[bound] = kInf;
  }
  for (int parameter : parameters) {
    for (double value : values) {
      for (CDXMOVER* mover : movers) {
        SCOPED_TRACE(testing::Message() << parameter << " = " << value);
        // Saved and put back below, so a draw meets one extreme value at a time and the scene ends
        // as it began.
        const double before = mover->params[parameter];
        mover->params[parameter] = value;
        // The qualified name calls CDXLAYER's Update itself and bypasses any override in a derived
        // class.
        plain->CDXLAYER::Update();
        text->CDXLAYER::Update();
        Render();
        mover->params[parameter] = before;
      }
    }
  }
  plain->CDXLAYER::Update();
  text->CDXLAYER::Update();
  Render();
  EXPECT_EQ(Pixel(550, 100), 0xFF0000FFu) << "drawn as before";
  EXPECT_TRUE(GlyphAt(10, 5));
}

TEST_F(TextLayerTest, GlyphCellsFollowLinesOneLineHeightPlusEightApart) {
  Show("ab\ncd\ne");
  struct Cell {
    int x, y, width, height;
  };
  // The line pitch is 16 + 8 = 24. A line feed takes a cell of its own at the end of its line,
  // such as the one at (16, 0), and the next character starts at x = 0.
  const Cell cells[] = {{0, 0, 8, 16}, {8, 0, 8, 16}, {16, 0, 8, 16},  {0, 24, 8, 16},
                        {8, 24, 8, 16}, {16, 24, 8, 16}, {0, 48, 8, 16}};
  ASSERT_EQ(text->chars.size(), std::size(cells));
  for (std::size_t i = 0; i < std::size(cells); ++i) {
    EXPECT_EQ(text->chars[i].cellX, cells[i].x) << i;
    EXPECT_EQ(text->chars[i].cellY, cells[i].y) << i;
    EXPECT_EQ(text->chars[i].cellWidth, cells[i].width) << i;
    EXPECT_EQ(text->chars[i].cellHeight, cells[i].height) << i;
  }
  // 0xFB is the alpha 251 of a fully covered glyph pixel. Row 50 is row 2 of the third line, which
  // starts at 48.
  EXPECT_EQ(ImageFixture::At(*text->glyphImage, 1, 2), 0xFBFFFFFFu);
  EXPECT_EQ(ImageFixture::At(*text->glyphImage, 1, 50), 0xFBFFFFFFu);
  EXPECT_EQ(ImageFixture::At(*text->glyphImage, 1, 20), 0u) << "the gap between lines";

  text->SetText("a");
  text->RenderGlyphs(kWhite);
  // Column 9 is column 1 of the second cell, where the "b" of the earlier text had ink.
  EXPECT_EQ(ImageFixture::At(*text->glyphImage, 9, 2), 0u) << "the last text is cleared first";
}

TEST_F(TextLayerTest, CharacterWithoutMotionPaintsWithTheDefaultFont) {
  text->SetText("a");
  // The layer has no motion here, so its characters have none to inherit and painting must cope
  // with the null pointer.
  ASSERT_EQ(text->chars[0].motion, nullptr);
  text->RenderGlyphs(kWhite);
  EXPECT_EQ(text->chars[0].cellWidth, 8);
  EXPECT_EQ(ImageFixture::At(*text->glyphImage, 1, 2), 0xFBFFFFFFu);
}

TEST_F(TextLayerTest, CharactersSitAtTheirCellsFromTheAlignedBasePosition) {
  struct Case {
    int align;
    double x, y;
  };
  // Each puts the base position at (110, 55): the offsets are (10, 5),
  // the content 800 x 600.
  const Case cases[] = {{0, 100, 50}, {1, 500, 350}, {2, 900, 650}, {7, 900, 650}};
  Show("ab");
  for (const Case& c : cases) {
    text->alignX = text->alignY = c.align;
    text->params[MP::X] = c.x;
    text->params[MP::Y] = c.y;
    manager->UpdateAll();
    Render();
    EXPECT_TRUE(GlyphAt(110, 55)) << c.align;
    EXPECT_TRUE(GlyphAt(118, 55)) << c.align;
  }
}

TEST_F(TextLayerTest, CharactersMoveByTheirOwnPositions) {
  text->SetText("ab");
  text->ApplyMotion(Motion({{0, "A", 1.0}, {0, "X", 3}, {0, "Y", -2}, {0, "END", 0}}), 0);
  text->RenderGlyphs(kWhite);
  manager->UpdateAll();
  Render();
  // A character's own X and Y are added to its cell position: the cells at 10 and 18 both move by
  // (3, -2).
  EXPECT_TRUE(GlyphAt(10 + 3, 5 - 2));
  EXPECT_TRUE(GlyphAt(18 + 3, 5 - 2));
}

TEST_F(TextLayerTest, CharactersScaleAboutTheirCellCentre) {
  text->SetText("a");
  text->ApplyMotion(Motion({{0, "A", 1.0}, {0, "W", 2}, {0, "H", 2}, {0, "END", 0}}), 0);
  text->RenderGlyphs(kWhite);
  manager->UpdateAll();
  Render();
  // The cell at (10, 5) doubles about (14, 13): glyph columns 1 to 6 land on 7 to 18.
  EXPECT_EQ(Pixel(6, 10), kBlack);
  EXPECT_EQ(Pixel(8, 10), Ink());
  EXPECT_EQ(Pixel(17, 10), Ink());
  EXPECT_EQ(Pixel(20, 10), kBlack);
  // Row 1 lies well above the unscaled glyph, whose top edge is at 7: 13 + 2 * (7 - 13) = 1. The
  // character thus grows upwards too, and not just down from its corner.
  EXPECT_EQ(Pixel(12, 1), Ink());
}

TEST_F(TextLayerTest, LayerScaleAndTurnApplyAboutTheContentCentre) {
  text->offsetX = 200;
  text->offsetY = 150;
  Show("a");  // the glyph box covers (201..206, 152..161), its centre near (204, 157)
  Render();
  // Stops here if the starting point is wrong, since the positions below are all worked out from
  // (204, 157).
  ASSERT_EQ(Pixel(204, 157), Ink());

  text->params[MP::W] = text->params[MP::H] = 2;  // about (400, 300)
  manager->UpdateAll();
  Render();
  EXPECT_EQ(Pixel(204, 157), kBlack);
  // 400 + 2 * (204 - 400) = 8 and 300 + 2 * (157 - 300) = 14. The glyph's right edge, 207, goes to
  // 14, so column 16 is clear of it.
  EXPECT_EQ(Pixel(8, 14), Ink());
  EXPECT_EQ(Pixel(16, 14), kBlack);

  text->params[MP::W] = text->params[MP::H] = 1;
  text->params[MP::T] = 0.25;  // (dx, dy) from the centre turns to (-dy, dx)
  manager->UpdateAll();
  Render();
  EXPECT_EQ(Pixel(204, 157), kBlack);
  // T counts whole turns, so 0.25 is a quarter. The offset (-196, -143) turns to (143, -196),
  // which is (543, 104) on the screen.
  EXPECT_EQ(Pixel(543, 104), Ink());
}

TEST_F(TextLayerTest, LineFeedHoldsACellIsNeverDrawnAndCountsForFinishing) {
  Show("a\nb");
  const int before = Quads();
  Render();
  // The line feed adds no quad, although it does have an entry in chars.
  EXPECT_EQ(Quads() - before, 12 + 2) << "the layer's twelve tiles and two characters";
  EXPECT_TRUE(GlyphAt(10, 5));
  EXPECT_TRUE(GlyphAt(10, 5 + 24));

  text->finished = 1;
  // The line feed is character 1. It is never seen, yet while it is unfinished the whole layer is,
  // so its motion must end as well.
  text->chars[1].finished = 0;
  EXPECT_FALSE(text->IsFinished());
  text->chars[1].finished = 1;
  EXPECT_TRUE(text->IsFinished());
  text->finished = 0;
  EXPECT_FALSE(text->IsFinished()) << "with every character done, the layer's own flag";
}

TEST_F(TextLayerTest, EmptyTextDrawsOnlyTheLayersImage) {
  Show("");
  EXPECT_TRUE(text->chars.empty());
  // With no characters to ask, the layer's own flag decides alone.
  text->finished = 0;
  EXPECT_FALSE(text->IsFinished());
  text->finished = 1;
  EXPECT_TRUE(text->IsFinished());
  const int before = Quads();
  Render();
  EXPECT_EQ(Quads() - before, 12);
}

TEST_F(TextLayerTest, LayersOwnImageIsDrawnUnderTheCharacters) {
  WriteFlat("data/if/window.png", 800, 600, 0xFF0000FFu);
  text->LoadImage("data/if/window.png");
  Show("a");
  Render();
  // The image covers (0, 0) although the layer's offsets are (10, 5), so the offsets move the
  // characters and not the image.
  EXPECT_EQ(Pixel(0, 0), 0xFF0000FFu);
  // This is the first ink pixel, 10 + 1 and 5 + 2. The image is opaque, so drawn after the glyphs
  // it would leave plain blue here; the blend with blue shows that it was drawn before them.
  EXPECT_EQ(Pixel(11, 7), Ink(0xFF0000FFu));
}

}  // namespace
