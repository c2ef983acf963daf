/*
 * Carries out GDI-style font calls on top of whichever font provider is installed. CreateFont
 * opens an instance there and wraps it in a handle kept in one list; SelectObject puts the handle
 * in a context, and the measuring and outline calls reach the instance through that context.
 * Handles are checked against the list on use, so a context may outlive the font selected in it.
 */
#include "platform/font/gdi_font.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/font/font_provider.h"

namespace platform {

struct Font {
  std::shared_ptr<FontInstance> instance;
};

struct DeviceContext {
  FontHandle selected = nullptr;
};

namespace {

// Not owned: the installer keeps the provider alive while it is in use. Null stands for the
// system's fonts.
FontProvider* installed = nullptr;

// Every live font, so that handles can be checked and none is lost.
std::vector<std::unique_ptr<Font>>& Fonts() {
  // Each Font is allocated on its own, so handles stay valid when the vector grows.
  static std::vector<std::unique_ptr<Font>> fonts;
  return fonts;
}

bool Live(FontHandle font) {
  for (const auto& f : Fonts())
    if (f.get() == font) return true;
  return false;
}

DeviceContext screen;

// What a context draws with: its font, else a 16-pixel default face.
FontInstance* InstanceOf(DcHandle dc) {
  // The handle is looked up before it is followed, since DeleteObject may have freed the font
  // while it was still selected.
  if (dc && dc->selected && Live(dc->selected)) return dc->selected->instance.get();
  static std::shared_ptr<FontInstance> fallback;
  static FontProvider* fallbackFrom = nullptr;
  // Opened again when another provider has been installed since, and retried on each call while no
  // font could be had.
  if (!fallback || fallbackFrom != &CurrentFontProvider()) {
    fallbackFrom = &CurrentFontProvider();
    fallback = fallbackFrom->Open(FontRequest{"", 16, 0, FW_NORMAL});
  }
  return fallback.get();
}

}  // namespace

FontProvider* InstallFontProvider(FontProvider* provider) {
  FontProvider* before = installed;
  installed = provider;
  return before;
}

FontProvider& CurrentFontProvider() { return installed ? *installed : SystemFonts(); }

char32_t Cp932CodeToUnicode(std::uint32_t code) {
  static std::mutex lock;
  // One converter serves all calls. The little-endian name fixes the byte order and keeps iconv
  // from writing a byte order mark.
  static iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1) || code > 0xFFFF) return 0;
  char in[2];
  size_t inLeft = 0;
  // Two-byte codes go in lead byte first: 0x82A0 becomes 82 A0 and yields U+3042. Codes up to 0xFF
  // go in as one byte.
  if (code > 0xFF) in[inLeft++] = static_cast<char>(code >> 8);
  in[inLeft++] = static_cast<char>(code & 0xFF);
  unsigned char out[8] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  std::lock_guard<std::mutex> guard(lock);
  // Puts the shared converter back in its initial state, so a code that failed before cannot
  // affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &inLeft, &op, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 || outLeft != 4) return 0;
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<std::uint32_t>(out[3]) << 24);
}

int EnumFontFamiliesEx(DcHandle, const LOGFONT* filter, FontEnumProcedure procedure, std::int64_t parameter,
                       std::uint32_t) {
  if (procedure == nullptr) return 0;
  if (filter && filter->lfCharSet != SHIFTJIS_CHARSET && filter->lfCharSet != DEFAULT_CHARSET) return 1;
  int result = 1;
  for (const std::string& name : CurrentFontProvider().Faces()) {
    if (filter && filter->lfFaceName[0] && name != filter->lfFaceName) continue;
    LOGFONT logFont;
    // Copies at most 31 bytes; the array starts zeroed, so the name is terminated even when cut.
    std::strncpy(logFont.lfFaceName, name.c_str(), LF_FACESIZE - 1);
    logFont.lfCharSet = SHIFTJIS_CHARSET;
    logFont.lfWeight = FW_NORMAL;
    TEXTMETRIC metric;
    metric.tmCharSet = SHIFTJIS_CHARSET;
    metric.tmWeight = FW_NORMAL;
    result = procedure(&logFont, &metric, TRUETYPE_FONTTYPE, parameter);
    if (result == 0) break;
  }
  return result;
}

FontHandle CreateFont(int height, int width, int, int, int weight, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, const char* face) {
  std::shared_ptr<FontInstance> instance =
      CurrentFontProvider().Open(FontRequest{face ? face : "", height, width, weight});
  if (!instance) return nullptr;
  Fonts().push_back(std::make_unique<Font>(Font{std::move(instance)}));
  return Fonts().back().get();
}

bool DeleteObject(FontHandle font) {
  auto& fonts = Fonts();
  auto it = std::find_if(fonts.begin(), fonts.end(), [&](const auto& f) { return f.get() == font; });
  if (it == fonts.end()) return false;
  // Drops this handle's share of the instance only; a provider that still holds it keeps it alive.
  fonts.erase(it);
  return true;
}

// The one static context, so a font selected into it stays selected for the next GetDC.
DcHandle GetDC(WindowHandle) { return &screen; }
int ReleaseDC(WindowHandle, DcHandle dc) { return dc == &screen ? 1 : 0; }
DcHandle CreateCompatibleDC(DcHandle) { return new DeviceContext; }

bool DeleteDC(DcHandle dc) {
  if (dc == nullptr || dc == &screen) return false;
  delete dc;
  return true;
}

FontHandle SelectObject(DcHandle dc, FontHandle font) {
  if (dc == nullptr) return nullptr;
  FontHandle before = dc->selected;
  dc->selected = font;
  return before;
}

bool GetTextMetrics(DcHandle dc, TEXTMETRIC* metrics) {
  FontInstance* font = InstanceOf(dc);
  if (font == nullptr || metrics == nullptr) return false;
  *metrics = font->Metrics();
  return true;
}

bool GetTextExtentPoint32(DcHandle dc, const char* text, int length, SIZE* size) {
  FontInstance* font = InstanceOf(dc);
  if (font == nullptr || size == nullptr || (text == nullptr && length > 0)) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  int width = 0;
  for (int i = 0; i < length; ++i) {
    std::uint32_t code = bytes[i];
    // A lead byte takes the next byte with it: 82 A0 is measured once, as 0x82A0. One at the very
    // end is measured alone.
    if (IsSjisLeadByte(bytes[i]) && i + 1 < length) code = code << 8 | bytes[++i];
    width += font->Advance(code);
  }
  size->cx = width;
  size->cy = font->Metrics().tmHeight;
  return true;
}

std::uint32_t GetGlyphOutline(DcHandle dc, std::uint32_t code, std::uint32_t format, GLYPHMETRICS* metrics,
                              std::uint32_t bufferSize, void* buffer, const MAT2*) {
  FontInstance* font = InstanceOf(dc);
  if (font == nullptr || format != GGO_GRAY8_BITMAP) return GDI_ERROR;
  GlyphImage glyph;
  const bool ok = font->Outline(code, &glyph);
  // The advance is reported even when there is no outline, so the caller can still move the pen.
  if (metrics) {
    *metrics = GLYPHMETRICS{};
    metrics->gmCellIncX = static_cast<std::int16_t>(glyph.advance);
  }
  if (!ok) return GDI_ERROR;
  // Rounds the row up to four bytes: a width of 13 gives 16, and 10 rows need 160 bytes.
  const std::uint32_t pitch = (static_cast<std::uint32_t>(glyph.width) + 3) & ~3u;
  const std::uint32_t needed = pitch * static_cast<std::uint32_t>(glyph.height);
  if (metrics) {
    // A blank glyph still has a one-pixel box, as GDI reports it.
    metrics->gmBlackBoxX = static_cast<std::uint32_t>(std::max(glyph.width, 1));
    metrics->gmBlackBoxY = static_cast<std::uint32_t>(std::max(glyph.height, 1));
    metrics->gmptGlyphOrigin = Point{glyph.originX, glyph.originY};
  }
  if (buffer == nullptr || bufferSize == 0) return needed;
  if (bufferSize < needed) return GDI_ERROR;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::memset(out, 0, needed);
  for (int r = 0; r < glyph.height; ++r)
    std::memcpy(out + r * pitch, glyph.levels.data() + static_cast<size_t>(r) * glyph.width, glyph.width);
  return needed;
}

}  // namespace platform
