/*
 * These tests check the GDI-style font calls: face enumeration, character widths, metrics, grey
 * glyph outlines and code page conversion. Most create a font through Selected, which holds it in
 * a device context of its own, and then measure or rasterize through that context. The last test
 * replaces the installed faces with a synthetic one for the length of a scope.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/font/font_provider.h"
#include "platform/font/gdi_font.h"
#include "platform/headless/synthetic_font.h"

using namespace platform;

namespace {

std::vector<std::string> EnumeratedFaces() {
  std::vector<std::string> names;
  LOGFONT filter;
  filter.lfCharSet = SHIFTJIS_CHARSET;
  EnumFontFamiliesEx(
      GetDC(nullptr), &filter,
      [](const LOGFONT* lf, const TEXTMETRIC*, std::uint32_t, std::int64_t p) {
        // The callback captures nothing, so the vector's address travels through the integer
        // parameter and is cast back here.
        reinterpret_cast<std::vector<std::string>*>(p)->push_back(lf->lfFaceName);
        // A nonzero return asks for the next face; zero would end the enumeration.
        return 1;
      },
      reinterpret_cast<std::int64_t>(&names), 0);
  return names;
}

// A font selected into its own context for the test's length.
struct Selected {
  Selected(int height, int width, int weight, const char* face)
      : font(CreateFont(height, width, 0, 0, weight, 0, 0, 0, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face)),
        dc(CreateCompatibleDC(nullptr)) {
    SelectObject(dc, font);
  }
  // The context goes first, so the font is no longer selected anywhere when it is deleted.
  ~Selected() {
    DeleteDC(dc);
    DeleteObject(font);
  }
  int Width(const char* text) {
    SIZE size;
    // The length is in bytes, so a double-byte character counts as two.
    GetTextExtentPoint32(dc, text, static_cast<int>(std::char_traits<char>::length(text)), &size);
    return size.cx;
  }
  TEXTMETRIC Metrics() {
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    return tm;
  }
  FontHandle font;
  DcHandle dc;
};

}  // namespace

TEST(Fonts, TheTwoJapaneseSystemFacesComeFirstThenEachFamilyOnce) {
  const std::vector<std::string> names = EnumeratedFaces();
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "ＭＳ ゴシック");
  EXPECT_EQ(names[1], "ＭＳ 明朝");
  // A set drops duplicates, so equal sizes mean that no face was reported twice.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  EXPECT_NE(std::find(names.begin(), names.end(), "IPAGothic"), names.end());
  EXPECT_EQ(EnumeratedFaces(), names);  // stable
}

TEST(Fonts, TheGothicAliasHasItsEmAtTheRequestedHeight) {
  // Height 24 with width 12 gives half-width characters 12 pixels and full-width ones 24, so "Ab1"
  // measures 3 * 12 = 36.
  Selected message(24, 12, FW_NORMAL, "ＭＳ ゴシック");
  ASSERT_NE(message.font, nullptr);
  EXPECT_EQ(message.Width("A"), 12);
  EXPECT_EQ(message.Width("Ab1"), 36);
  EXPECT_EQ(message.Width("あ"), 24);
  // Width 0 leaves the proportions to the font. Two full-width characters at an em of 21 measure
  // 42; were the height taken as the cell, the em would come out smaller.
  Selected plain(21, 0, FW_NORMAL, "ＭＳ ゴシック");
  EXPECT_EQ(plain.Width("あい"), 42);
  // Other faces take the height as their cell.
  Selected cell(24, 0, FW_NORMAL, "IPAPGothic");
  EXPECT_EQ(cell.Metrics().tmHeight, 24);
  EXPECT_EQ(cell.Metrics().tmAscent + cell.Metrics().tmDescent, 24);
}

TEST(Fonts, BoldWithoutABoldStyleIsEmboldenedByOnePixel) {
  Selected regular(21, 0, FW_NORMAL, "ＭＳ ゴシック");
  Selected bold(21, 0, FW_BOLD, "ＭＳ ゴシック");
  GLYPHMETRICS r, b;
  // A null buffer of size 0 asks for the metrics and the needed size without copying any bitmap.
  ASSERT_NE(GetGlyphOutline(regular.dc, 'H', GGO_GRAY8_BITMAP, &r, 0, nullptr, nullptr), GDI_ERROR);
  ASSERT_NE(GetGlyphOutline(bold.dc, 'H', GGO_GRAY8_BITMAP, &b, 0, nullptr, nullptr), GDI_ERROR);
  EXPECT_EQ(b.gmCellIncX, r.gmCellIncX + 1);
  EXPECT_GT(b.gmBlackBoxX, r.gmBlackBoxX);
}

TEST(Fonts, GreyOutlinesHave65LevelsInRowsPaddedToFourBytes) {
  Selected gothic(24, 12, FW_NORMAL, "ＭＳ ゴシック");
  GLYPHMETRICS gm;
  const std::uint32_t size = GetGlyphOutline(gothic.dc, 0x82A0, GGO_GRAY8_BITMAP, &gm, 0, nullptr, nullptr);
  ASSERT_NE(size, GDI_ERROR);
  // Rows are rounded up to a multiple of four bytes: a black box 21 pixels wide takes 24 bytes a
  // row.
  const std::uint32_t pitch = (gm.gmBlackBoxX + 3) & ~3u;
  EXPECT_EQ(size, pitch * gm.gmBlackBoxY);
  std::vector<std::uint8_t> bits(size);
  EXPECT_EQ(GetGlyphOutline(gothic.dc, 0x82A0, GGO_GRAY8_BITMAP, &gm, size, bits.data(), nullptr), size);
  // Levels run from 0 to 64, not to 255, so code that uses them as alpha has to scale them.
  EXPECT_EQ(*std::max_element(bits.begin(), bits.end()), 64);
  EXPECT_EQ(gm.gmCellIncX, 24);
  EXPECT_GT(gm.gmptGlyphOrigin.y, 0);
  // A buffer one byte too small must be refused, not filled in part.
  EXPECT_EQ(GetGlyphOutline(gothic.dc, 0x82A0, GGO_GRAY8_BITMAP, &gm, size - 1, bits.data(), nullptr), GDI_ERROR);
}

TEST(Fonts, UnknownAndEmptyFacesFallBackToAJapaneseFace) {
  for (const char* face : {"", "No Such Face", "ＭＳ Ｐゴシック"}) {
    Selected any(20, 0, FW_NORMAL, face);
    ASSERT_NE(any.font, nullptr) << face;
    GLYPHMETRICS gm;
    // The code is あ, so success means that the fallback face has Japanese glyphs.
    EXPECT_NE(GetGlyphOutline(any.dc, 0x82A0, GGO_GRAY8_BITMAP, &gm, 0, nullptr, nullptr), GDI_ERROR) << face;
  }
}

TEST(Fonts, CodesConvertAsCodePage932) {
  struct Case {
    std::uint32_t code;
    char32_t unicode;
  };
  // A double-byte code has its lead byte in the high half. The result 0 marks codes with no
  // character, such as a lead byte alone or one followed by an invalid trail byte.
  const Case cases[] = {
      {0x41, U'A'},       {0x82A0, U'あ'}, {0xB1, U'ｱ'},
      {0x8160, U'～'},    // CP932's wave dash (Shift_JIS has U+301C)
      {0x815F, U'＼'},    {0x8140, U'　'}, {0x81, 0},  // a lone lead byte
      {0x8100, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp932CodeToUnicode(c.code), c.unicode) << std::hex << c.code;
}

TEST(Fonts, ASyntheticFontStandsInForAllFacesWhileItLives) {
  {
    SyntheticFont synthetic;
    EXPECT_EQ(EnumeratedFaces(), std::vector<std::string>{"Synthetic"});
    Selected any(24, 0, FW_NORMAL, "ＭＳ ゴシック");
    // The widths are the synthetic font's own, 8 for a single byte and 16 for a double byte,
    // whatever height was requested; the requested 24 shows up only in its record of opened fonts.
    EXPECT_EQ(any.Width("a\x82\xa0"), 8 + 16);
    EXPECT_EQ(any.Metrics().tmHeight, 16);
    ASSERT_EQ(synthetic.opened.size(), 1u);
    EXPECT_EQ(synthetic.opened[0].height, 24);
  }
  // The scope has ended, so the real faces must be back.
  EXPECT_EQ(EnumeratedFaces()[0], "ＭＳ ゴシック");
}
