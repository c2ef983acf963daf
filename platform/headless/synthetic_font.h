#pragma once
// A font with known metrics and grey levels for pixel-exact tests of text
// painting. Constructing one makes it the only font (every face name opens
// it); destroying it brings the system's fonts back.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/font_provider.h"

namespace platform {

struct SyntheticGlyph {
  int width = 6, height = 10;
  int originX = 1, originY = 10;  // from the pen; y above the baseline
  int advance = 8;
  std::uint8_t level = 64;  // every pixel of the box
  bool fails = false;       // no outline; `advance` still reported
};

class SyntheticFont : public FontProvider {
 public:
  SyntheticFont();
  ~SyntheticFont() override;
  SyntheticFont(const SyntheticFont&) = delete;
  SyntheticFont& operator=(const SyntheticFont&) = delete;

  // Ascent 12, descent 4: a 16-pixel cell.
  int ascent = 12, descent = 4;
  // Codes not listed draw as `single` (one-byte codes) or `dual` (two-byte
  // codes, advance 16). Spaces are blank boxes.
  SyntheticGlyph single;
  SyntheticGlyph dual;
  std::map<std::uint32_t, SyntheticGlyph> glyphs;
  std::vector<std::string> faces = {"Synthetic"};
  std::vector<FontRequest> opened;  // every request, in order

  std::vector<std::string> Faces() override { return faces; }
  // Fonts take the settings as they are when created.
  std::shared_ptr<FontInstance> Open(const FontRequest& request) override;
  // The fonts opened here that are not freed yet.
  int LiveFonts() const;

 private:
  FontProvider* previous_;
  std::vector<std::weak_ptr<FontInstance>> instances_;
};

}  // namespace platform
