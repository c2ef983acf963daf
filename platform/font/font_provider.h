#pragma once
#include "platform/cp932.h"
// Where fonts come from: the system's fonts (fontconfig and FreeType) unless
// another provider is installed, as the headless backend's synthetic font.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/gdi_font.h"

namespace platform {

struct FontRequest {
  std::string face;  // CP932
  int height = 0, width = 0, weight = 0;
};

struct GlyphImage {
  int width = 0, height = 0;      // black box; 0 for a blank glyph
  int originX = 0, originY = 0;   // top-left of the box from the pen, y up from the baseline
  int advance = 0;
  std::vector<std::uint8_t> levels;  // width x height, 0 to 64, no padding
};

class FontInstance {
 public:
  virtual ~FontInstance() = default;
  virtual TEXTMETRIC Metrics() = 0;
  virtual int Advance(std::uint32_t code) = 0;
  // False when the face has no outline for the code; `glyph->advance` still
  // holds the advance when the face knows one, else 0.
  virtual bool Outline(std::uint32_t code, GlyphImage* glyph) = 0;
};

class FontProvider {
 public:
  virtual ~FontProvider() = default;
  // CP932 face names in enumeration order.
  virtual std::vector<std::string> Faces() = 0;
  // Null when no font can be had at all.
  virtual std::shared_ptr<FontInstance> Open(const FontRequest& request) = 0;
};

// Makes `provider` the only source of fonts (null: the system's fonts
// again) and returns the one installed before. Fonts created earlier keep
// their instance.
FontProvider* InstallFontProvider(FontProvider* provider);
FontProvider& CurrentFontProvider();
FontProvider& SystemFonts();

// The Unicode character of a CP932 code, through iconv's "CP932"; 0 when the
// code has none.
char32_t Cp932CodeToUnicode(std::uint32_t code);


}  // namespace platform
