#include <gtest/gtest.h>

#include <string>

#include "engine/graphics/cdximage.h"
#include "platform/font/gdi_font.h"
#include "platform/headless/synthetic_font.h"
#include "tests/graphics/image_fixture.h"

using namespace platform;
using Kestrune::GRAPHICS::CDXIMAGE;

namespace {

// The synthetic font: ascent 12, cell 16; one-byte glyphs are 6 x 10 boxes
// at origin (1, 10) advancing 8, so a glyph at pen x covers columns
// x + 1 to x + 6 and rows 2 to 11 of its line.
class GlyphTest : public ::testing::Test {
 protected:
  FontHandle Font() {
    return CreateFont(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0, "Synthetic");
  }
  void TearDown() override {
    for (FontHandle font : fonts_) DeleteObject(font);
  }
  FontHandle Keep(FontHandle font) {
    fonts_.push_back(font);
    return font;
  }
  // True when every pixel of the glyph cell at (penX, lineY) in the image is `argb` inside the box and 0 around it.
  static ::testing::AssertionResult GlyphAt(const CDXIMAGE& image, int left, int top, std::uint32_t argb) {
    for (int y = top; y < top + 16; ++y)
      for (int x = left; x < left + 8; ++x) {
        const bool inBox = x >= left + 1 && x < left + 7 && y >= top + 2 && y < top + 12;
        const std::uint32_t want = inBox ? argb : 0u;
        if (ImageFixture::At(image, x, y) != want)
          return ::testing::AssertionFailure() << "at " << x << "," << y << " " << std::hex
                                               << ImageFixture::At(image, x, y) << " wanted " << want;
      }
    return ::testing::AssertionSuccess();
  }

  ImageFixture f;
  SyntheticFont synthetic;
  std::vector<FontHandle> fonts_;
};

}  // namespace

TEST_F(GlyphTest, CoverageBecomesTheColoursAlpha) {
  struct Case {
    std::uint8_t level;
    std::uint32_t colour;
    std::uint32_t painted;
  };
  const Case cases[] = {
      {64, 0xFFFFFFFFu, 0xFBFFFFFFu},  // 64 * 255 / 65 = 251
      {32, 0xFF102030u, 0x7D102030u},  // 125
      {64, 0x80FFFF00u, 0x7DFFFF00u},  // 251 * 128 / 255 = 125
      {1, 0x01FFFFFFu, 0x00000000u},   // alpha 0: left as cleared
  };
  for (const Case& c : cases) {
    synthetic.single.level = c.level;
    FontHandle font = Keep(Font());
    CDXIMAGE* image = f.manager->CreateImage(64, 32);
    SIZE extent;
    image->DrawText("a", 0, 0, c.colour, font, &extent, 0, 0);
    EXPECT_EQ(extent.cx, 8);
    EXPECT_EQ(extent.cy, 16);
    EXPECT_TRUE(GlyphAt(*image, 0, 0, c.painted)) << int(c.level);
  }
}

TEST_F(GlyphTest, SpacesAdvanceWithoutPainting) {
  synthetic.glyphs[0x8140].advance = 16;  // the full-width space, a blank box in this font
  FontHandle font = Keep(Font());
  CDXIMAGE* image = f.manager->CreateImage(64, 32);
  ImageFixture::Fill(*image, [](int, int) { return 0xFF00FF00u; });
  SIZE extent;
  image->DrawText(" \x81\x40" "a", 0, 0, 0xFFFFFFFFu, font, &extent, 0, 0);
  EXPECT_EQ(extent.cx, 8 + 16 + 8);
  for (int x = 0; x < 24; ++x)
    for (int y = 0; y < 16; ++y) ASSERT_EQ(ImageFixture::At(*image, x, y), 0u) << x << "," << y;
  EXPECT_TRUE(GlyphAt(*image, 24, 0, 0xFBFFFFFFu));
  EXPECT_EQ(ImageFixture::At(*image, 32, 0), 0xFF00FF00u);  // outside the box: untouched
}

TEST_F(GlyphTest, ALineFeedStartsALineBelowAndGrowsTheBox) {
  FontHandle font = Keep(Font());
  CDXIMAGE* image = f.manager->CreateImage(64, 64);
  ImageFixture::Fill(*image, [](int, int) { return 0xFF00FF00u; });
  // Leftovers in the scratch where the second line will be.
  CDXIMAGE* other = f.manager->CreateImage(64, 64);
  other->DrawText("x\naaa", 0, 0, 0xFFFF0000u, font, nullptr, 0, 0);
  SIZE extent;
  image->DrawText("a\nb", 0, 0, 0xFFFFFFFFu, font, &extent, 0, 0);
  EXPECT_EQ(extent.cx, 24);  // one line's width, the line feed counted
  EXPECT_EQ(extent.cy, 16);
  EXPECT_TRUE(GlyphAt(*image, 0, 0, 0xFBFFFFFFu));
  EXPECT_TRUE(GlyphAt(*image, 0, 16, 0xFBFFFFFFu));  // b, at pen 0 of line two
  for (int x = 8; x < 24; ++x)
    for (int y = 0; y < 32; ++y) ASSERT_EQ(ImageFixture::At(*image, x, y), 0u) << x << "," << y;
  EXPECT_EQ(ImageFixture::At(*image, 0, 32), 0xFF00FF00u);
  EXPECT_EQ(ImageFixture::At(*image, 24, 0), 0xFF00FF00u);
}

TEST_F(GlyphTest, TheTextEndsAtItsNulEvenAfterALeadByte) {
  FontHandle font = Keep(Font());
  CDXIMAGE* image = f.manager->CreateImage(64, 32);
  image->DrawText("a\x82", 0, 0, 0xFFFFFFFFu, font, nullptr, 32, 16);
  EXPECT_TRUE(GlyphAt(*image, 0, 0, 0xFBFFFFFFu));
  for (int x = 8; x < 32; ++x)
    for (int y = 0; y < 16; ++y) ASSERT_EQ(ImageFixture::At(*image, x, y), 0u) << x << "," << y;

  // Empty text: an empty box, nothing copied.
  ImageFixture::Fill(*image, [](int, int) { return 0xFF00FF00u; });
  SIZE extent{-1, -1};
  image->DrawText("", 0, 0, 0xFFFFFFFFu, font, &extent, 0, 0);
  EXPECT_EQ(extent.cx, 0);
  EXPECT_EQ(ImageFixture::At(*image, 0, 0), 0xFF00FF00u);
  EXPECT_EQ(ImageFixture::At(*image, 3, 5), 0xFF00FF00u);
}

TEST_F(GlyphTest, HalfWidthKatakanaIsOneByteAndAMissingOutlineOnlyAdvances) {
  synthetic.glyphs[0xB1] = SyntheticGlyph{6, 10, 1, 10, 5, 32, false};
  synthetic.glyphs[0xB2] = SyntheticGlyph{6, 10, 1, 10, 9, 64, true};  // no outline, advance known
  FontHandle font = Keep(Font());
  CDXIMAGE* image = f.manager->CreateImage(64, 32);
  SIZE extent;
  image->DrawText("\xB1\xB2" "a", 0, 0, 0xFFFFFFFFu, font, &extent, 0, 0);
  EXPECT_EQ(extent.cx, 5 + 9 + 8);
  EXPECT_EQ(ImageFixture::At(*image, 1, 2), 0x7DFFFFFFu);       // the katakana at pen 0
  EXPECT_EQ(ImageFixture::At(*image, 5 + 1 + 5, 5), 0u);         // nothing for the missing one
  EXPECT_EQ(ImageFixture::At(*image, 14 + 1, 2), 0xFBFFFFFFu);  // a at 5 + 9
}

TEST_F(GlyphTest, TheBoxLandsAcrossTilesAndGlyphsOutsideTheScratchAreDropped) {
  synthetic.glyphs['t'] = SyntheticGlyph{6, 10, 1, 40, 8, 64, false};  // reaches above the surface
  FontHandle font = Keep(Font());
  CDXIMAGE* image = f.manager->CreateImage(512, 64);
  image->DrawText("aat", 250, 20, 0xFFFFFFFFu, font, nullptr, 0, 0);
  EXPECT_TRUE(GlyphAt(*image, 250, 20, 0xFBFFFFFFu));
  EXPECT_TRUE(GlyphAt(*image, 258, 20, 0xFBFFFFFFu));  // in the second tile
  EXPECT_EQ(ImageFixture::At(*image, 267, 20), 0u);
}

TEST(GlyphPainting, TheGothicFacePaintsAJapaneseCharacter) {
  ImageFixture f;
  FontHandle font = CreateFont(24, 12, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                               "ＭＳ ゴシック");
  ASSERT_NE(font, nullptr);
  CDXIMAGE* image = f.manager->CreateImage(64, 64);
  SIZE extent;
  image->DrawText("あ", 0, 0, 0xFFFFFFFFu, font, &extent, 0, 0);
  EXPECT_EQ(extent.cx, 24);
  EXPECT_GE(extent.cy, 24);
  int painted = 0;
  for (int y = 0; y < extent.cy; ++y)
    for (int x = 0; x < extent.cx; ++x) {
      const std::uint32_t p = ImageFixture::At(*image, x, y);
      painted += p != 0;
      ASSERT_TRUE(p == 0 || (p & 0xFFFFFFu) == 0xFFFFFFu) << std::hex << p;
      ASSERT_LE(p >> 24, 251u);
    }
  EXPECT_GT(painted, 40);
  DeleteObject(font);
}
