/*
 * Serves a font made of uniform grey boxes through the font provider interface. Constructing a
 * SyntheticFont installs it and remembers the provider it replaced; Open then hands out instances
 * that hold their own settings. Metrics, advances and outlines come from those settings, and
 * instances are tracked weakly so that live ones can be counted.
 */
#include "platform/headless/synthetic_font.h"

namespace platform {
namespace {

class SyntheticInstance : public FontInstance {
 public:
  // A copy: fonts may outlive the provider that made them.
  explicit SyntheticInstance(const SyntheticFont& font) : font_(font) {}

  TEXTMETRIC Metrics() override {
    TEXTMETRIC m;
    m.tmAscent = font_.ascent;
    m.tmDescent = font_.descent;
    m.tmHeight = font_.ascent + font_.descent;
    m.tmAveCharWidth = font_.single.advance;
    m.tmMaxCharWidth = font_.dual.advance;
    m.tmWeight = FW_NORMAL;
    m.tmCharSet = SHIFTJIS_CHARSET;
    return m;
  }
  int Advance(std::uint32_t code) override { return font_.GlyphOf(code).advance; }
  bool Outline(std::uint32_t code, GlyphImage* out) override {
    const SyntheticGlyph& g = font_.GlyphOf(code);
    *out = GlyphImage{};
    out->advance = g.advance;
    if (g.fails) return false;
    // Spaces, one-byte 0x20 and two-byte 0x8140, get no pixels but keep their advance, even when
    // listed in glyphs.
    const bool blank = code == 0x20 || code == 0x8140;
    out->width = blank ? 0 : g.width;
    out->height = blank ? 0 : g.height;
    out->originX = g.originX;
    out->originY = g.originY;
    out->levels.assign(static_cast<size_t>(out->width) * out->height, g.level);
    return true;
  }

 private:
  // Holds just the drawing settings, because SyntheticFont itself cannot be copied.
  struct Settings {
    Settings(const SyntheticFont& f) : ascent(f.ascent), descent(f.descent), single(f.single), dual(f.dual), glyphs(f.glyphs) {}
    int ascent, descent;
    SyntheticGlyph single, dual;
    std::map<std::uint32_t, SyntheticGlyph> glyphs;
    const SyntheticGlyph& GlyphOf(std::uint32_t code) const {
      auto it = glyphs.find(code);
      if (it != glyphs.end()) return it->second;
      // Unless glyphs lists them, 0x41 falls to single and 0x8140 to dual.
      return code > 0xFF ? dual : single;
    }
  } font_;
};

}  // namespace

SyntheticFont::SyntheticFont() : previous_(InstallFontProvider(this)) {
  dual.width = 14;
  dual.height = 12;
  dual.advance = 16;
}

// Nested fonts must be destroyed newest first, or a provider already gone could be installed
// again.
SyntheticFont::~SyntheticFont() { InstallFontProvider(previous_); }

std::shared_ptr<FontInstance> SyntheticFont::Open(const FontRequest& request) {
  opened.push_back(request);
  auto instance = std::make_shared<SyntheticInstance>(*this);
  instances_.push_back(instance);
  return instance;
}

int SyntheticFont::LiveFonts() const {
  int live = 0;
  for (const auto& instance : instances_) live += instance.expired() ? 0 : 1;
  return live;
}


}  // namespace platform
