#pragma once
// Fonts as the game asks for them: enumeration of the faces that show
// Shift-JIS text, font creation, and per-glyph metrics and grey outlines.
// Face names and text are CP932 bytes; codes are CP932 character codes
// (lead x 256 + trail for two-byte characters).
#include <cstdint>

#include "platform/types.h"
#include "platform/window.h"

namespace platform {

struct Font;  // a created font
using FontHandle = Font*;
struct DeviceContext;
using DcHandle = DeviceContext*;

inline constexpr std::uint8_t DEFAULT_CHARSET = 1;
inline constexpr std::uint8_t SHIFTJIS_CHARSET = 128;
inline constexpr std::uint8_t OUT_DEFAULT_PRECIS = 0;
inline constexpr std::uint8_t CLIP_DEFAULT_PRECIS = 0;
inline constexpr std::uint8_t ANTIALIASED_QUALITY = 4;
inline constexpr std::uint8_t DEFAULT_PITCH = 0;
inline constexpr std::uint8_t FF_DONTCARE = 0;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr std::uint32_t TRUETYPE_FONTTYPE = 4;
inline constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  std::int32_t lfHeight = 0, lfWidth = 0, lfEscapement = 0, lfOrientation = 0, lfWeight = 0;
  std::uint8_t lfItalic = 0, lfUnderline = 0, lfStrikeOut = 0, lfCharSet = 0;
  std::uint8_t lfOutPrecision = 0, lfClipPrecision = 0, lfQuality = 0, lfPitchAndFamily = 0;
  char lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRIC {
  std::int32_t tmHeight = 0, tmAscent = 0, tmDescent = 0;
  std::int32_t tmAveCharWidth = 0, tmMaxCharWidth = 0, tmWeight = 0;
  std::uint8_t tmCharSet = 0;
};

struct SIZE {
  std::int32_t cx = 0, cy = 0;
};

struct GLYPHMETRICS {
  std::uint32_t gmBlackBoxX = 0, gmBlackBoxY = 0;
  Point gmptGlyphOrigin;  // x right of the pen, y above the baseline
  std::int16_t gmCellIncX = 0, gmCellIncY = 0;
};

struct FIXED {
  std::uint16_t fract = 0;
  std::int16_t value = 0;
};
struct MAT2 {
  FIXED eM11, eM12, eM21, eM22;
};

// 8-bit grey outline, levels 0 to 64, rows padded to 4 bytes.
inline constexpr std::uint32_t GGO_GRAY8_BITMAP = 6;
inline constexpr std::uint32_t GDI_ERROR = 0xFFFFFFFFu;

using FontEnumProcedure = int (*)(const LOGFONT* logFont, const TEXTMETRIC* textMetric, std::uint32_t fontType,
                                  std::int64_t parameter);

// Calls `procedure` once per face whose charset matches (every face for
// DEFAULT_CHARSET), in a stable order, while it returns nonzero; a face
// name in `filter` limits it to that face. Returns the last result.
int EnumFontFamiliesEx(DcHandle dc, const LOGFONT* filter, FontEnumProcedure procedure, std::int64_t parameter,
                       std::uint32_t flags);

// height > 0: the cell height (ascent + descent), except for the two
// Japanese system aliases whose em size is the height; height < 0: the em
// size; 0: 16. width != 0: half-width glyphs are `width` wide. weight 700 on
// a face without a bold style is emboldened by one pixel. An unknown face
// (the empty name too) gets a Japanese sans-serif face. Null only when no
// font is available at all.
FontHandle CreateFont(int height, int width, int escapement, int orientation, int weight, std::uint32_t italic,
                      std::uint32_t underline, std::uint32_t strikeOut, std::uint32_t charSet,
                      std::uint32_t outPrecision, std::uint32_t clipPrecision, std::uint32_t quality,
                      std::uint32_t pitchAndFamily, const char* face);
bool DeleteObject(FontHandle font);

// Device contexts only carry the selected font here.
DcHandle GetDC(WindowHandle window);
int ReleaseDC(WindowHandle window, DcHandle dc);
DcHandle CreateCompatibleDC(DcHandle dc);
bool DeleteDC(DcHandle dc);
// Returns the font selected before.
FontHandle SelectObject(DcHandle dc, FontHandle font);

bool GetTextMetrics(DcHandle dc, TEXTMETRIC* metrics);
// Sum of the characters' advances, and the cell height.
bool GetTextExtentPoint32(DcHandle dc, const char* text, int length, SIZE* size);
// The bytes the outline needs with a null buffer or size 0; otherwise fills
// the buffer and returns the bytes written. GDI_ERROR when the face has no
// outline for the code or the buffer is too small.
std::uint32_t GetGlyphOutline(DcHandle dc, std::uint32_t code, std::uint32_t format, GLYPHMETRICS* metrics,
                              std::uint32_t bufferSize, void* buffer, const MAT2* transform);

}  // namespace platform
