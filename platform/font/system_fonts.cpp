// The system's Japanese fonts through fontconfig, drawn with FreeType.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/cp932.h"
#include "platform/font/font_provider.h"

namespace platform {
namespace {

// The Japanese system faces the game names, and the installed families that
// stand in for them, best first. Their em size is the requested height.
struct Alias {
  const char* name;  // CP932
  std::vector<const char*> families;
};
const std::vector<Alias>& Aliases() {
  static const std::vector<Alias> table = {
      {"ＭＳ ゴシック", {"IPAGothic", "IPAexGothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP", "VL Gothic"}},
      {"ＭＳ 明朝", {"IPAMincho", "IPAexMincho", "Noto Serif CJK JP"}},
  };
  return table;
}

// One face of one font file; a collection holds several, told apart by `index`. The weight and
// slant given here stand when fontconfig reports none.
struct FaceFile {
  std::vector<std::string> families;  // UTF-8, first = the primary name
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

// Every installed font with Japanese coverage.
std::vector<FaceFile> JapaneseFiles() {
  std::vector<FaceFile> out;
  FcPattern* pattern = FcPatternCreate();
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  for (int i = 0; set && i < set->nfont; ++i) {
    FcPattern* font = set->fonts[i];
    FaceFile f;
    FcChar8* s = nullptr;
    for (int k = 0; FcPatternGetString(font, FC_FAMILY, k, &s) == FcResultMatch; ++k)
      f.families.emplace_back(reinterpret_cast<char*>(s));
    // A font without a file or a name is dropped, so later code may read families[0] without a
    // test.
    if (FcPatternGetString(font, FC_FILE, 0, &s) != FcResultMatch || f.families.empty()) continue;
    f.file = reinterpret_cast<char*>(s);
    FcPatternGetInteger(font, FC_INDEX, 0, &f.index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &f.weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &f.slant);
    out.push_back(std::move(f));
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(objects);
  FcLangSetDestroy(langs);
  FcPatternDestroy(pattern);
  // fontconfig's order follows its cache; make it stable.
  std::sort(out.begin(), out.end(), [](const FaceFile& a, const FaceFile& b) {
    // Sorting by primary name first also puts files of one family side by side, which Faces needs
    // to drop repeats; the file and index settle ties between equal styles.
    return std::tie(a.families[0], a.weight, a.slant, a.file, a.index) <
           std::tie(b.families[0], b.weight, b.slant, b.file, b.index);
  });
  return out;
}

bool HasFamily(const FaceFile& f, const std::string& family) {
  return std::find(f.families.begin(), f.families.end(), family) != f.families.end();
}

// `file` points into the list passed to ChooseFile and is null when the family has no upright
// file.
struct Choice {
  const FaceFile* file = nullptr;
  bool embolden = false;
};

// The upright file of a family closest to the weight; bold is simulated when
// the family has no bold file.
Choice ChooseFile(const std::vector<FaceFile>& files, const std::string& family, int weight) {
  // Weights from 600 up ask for bold. With files of weight 80 and 180, a request for 700 wants 200
  // and takes the 180 one, which is heavy enough to go without emboldening; with the 80 file alone
  // it is emboldened.
  const bool bold = weight >= 600;
  const int wanted = bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR;
  Choice best;
  for (const FaceFile& f : files) {
    if (!HasFamily(f, family) || f.slant != FC_SLANT_ROMAN) continue;
    if (!best.file || std::abs(f.weight - wanted) < std::abs(best.file->weight - wanted)) best.file = &f;
  }
  if (best.file) best.embolden = bold && best.file->weight < FC_WEIGHT_DEMIBOLD;
  return best;
}

std::string SansSerifJapanese() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string family;
  FcChar8* s = nullptr;
  if (match && FcPatternGetString(match, FC_FAMILY, 0, &s) == FcResultMatch) family = reinterpret_cast<char*>(s);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return family;
}

// One face at one size, which it owns. Glyphs are rendered on first request and kept, so measuring
// a character also renders it. The face must have its size set before it comes here, as the
// constructor reads the scaled metrics.
class FreeTypeFont : public FontInstance {
 public:
  FreeTypeFont(FT_Face face, int ascent, int descent, bool embolden)
      : face_(face), embolden_(embolden) {
    metrics_.tmAscent = ascent;
    metrics_.tmDescent = descent;
    metrics_.tmHeight = ascent + descent;
    metrics_.tmMaxCharWidth = static_cast<int>((face->size->metrics.max_advance + 63) >> 6);
    metrics_.tmAveCharWidth = static_cast<int>(face->size->metrics.x_ppem / 2);
    metrics_.tmWeight = embolden ? FW_BOLD : FW_NORMAL;
    metrics_.tmCharSet = SHIFTJIS_CHARSET;
  }
  ~FreeTypeFont() override { FT_Done_Face(face_); }

  TEXTMETRIC Metrics() override { return metrics_; }
  int Advance(std::uint32_t code) override { return Load(code).glyph.advance; }
  bool Outline(std::uint32_t code, GlyphImage* glyph) override {
    const Cached& c = Load(code);
    *glyph = c.glyph;
    return c.ok;
  }

 private:
  struct Cached {
    bool ok = false;
    GlyphImage glyph;
  };

  const Cached& Load(std::uint32_t code) {
    auto it = cache_.find(code);
    if (it != cache_.end()) return it->second;
    // The entry is made before any step that can fail, so a failed code is not tried again.
    // References into a map survive later insertions, so the result can be returned by reference.
    Cached& c = cache_[code];
    const char32_t ch = Cp932CodeToUnicode(code);
    const FT_UInt index = ch ? FT_Get_Char_Index(face_, ch) : 0;
    // Embedded bitmaps are passed over, so that the glyph comes from the outline and can be
    // emboldened.
    if (ch == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return c;
    FT_GlyphSlot slot = face_->glyph;
    // 64ths of a pixel to the nearest pixel: 1000 gives 1032 >> 6 = 16.
    int advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (embolden_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      // 64 units make one pixel, sideways only; the advance grows by the same pixel and the height
      // stays.
      FT_Outline_EmboldenXY(&slot->outline, 64, 0);
      advance += 1;
    }
    c.glyph.advance = advance;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return c;
    const FT_Bitmap& bm = slot->bitmap;
    c.glyph.width = static_cast<int>(bm.width);
    c.glyph.height = static_cast<int>(bm.rows);
    c.glyph.originX = slot->bitmap_left;
    c.glyph.originY = slot->bitmap_top;
    c.glyph.levels.resize(static_cast<size_t>(bm.width) * bm.rows);
    // FreeType's rows are `pitch` bytes apart while the stored ones are packed. Coverage 0 to 255
    // becomes 0 to 64, rounded: 255 gives 64, 128 gives 32.
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned x = 0; x < bm.width; ++x)
        c.glyph.levels[r * bm.width + x] = static_cast<std::uint8_t>((bm.buffer[r * bm.pitch + x] * 64 + 127) / 255);
    c.ok = true;
    return c;
  }

  FT_Face face_;
  bool embolden_;
  TEXTMETRIC metrics_;
  std::map<std::uint32_t, Cached> cache_;
};

// Lists the installed Japanese fonts once and turns requests into cached FreeTypeFont instances.
// Open settles the family, then the file, then the size.
class SystemFontProvider : public FontProvider {
 public:
  std::vector<std::string> Faces() override {
    std::vector<std::string> out;
    const std::vector<FaceFile>& files = Files();
    for (const Alias& a : Aliases())
      if (ResolveAlias(a, files)) out.emplace_back(a.name);
    std::vector<std::string> families;
    for (const FaceFile& f : files) families.push_back(f.families[0]);
    // Removes neighbours only, which is enough because the list is sorted by this name.
    families.erase(std::unique(families.begin(), families.end()), families.end());
    for (const std::string& family : families) {
      const std::string name = Utf8ToCp932(family);
      // Only names that survive the trip to CP932 can be asked for again.
      if (name.size() < LF_FACESIZE && Cp932ToUtf8(name) == family) out.push_back(name);
    }
    return out;
  }

  std::shared_ptr<FontInstance> Open(const FontRequest& request) override {
    const std::vector<FaceFile>& files = Files();
    std::string family;
    bool emIsHeight = false;
    for (const Alias& a : Aliases()) {
      if (request.face != a.name) continue;
      if (const char* f = ResolveAlias(a, files)) {
        family = f;
        emIsHeight = true;
      }
    }
    if (family.empty()) {
      const std::string utf8 = Cp932ToUtf8(request.face);
      if (!utf8.empty() && ChooseFile(files, utf8, request.weight).file) family = utf8;
    }
    if (family.empty()) family = SansSerifJapanese();
    const Choice choice = ChooseFile(files, family, request.weight);
    if (!choice.file) return nullptr;

    // The weight is left out: requests for 400 and 500 that end at the same file without
    // emboldening look the same and share an instance.
    const Key key{choice.file->file, choice.file->index, request.height, request.width, choice.embolden, emIsHeight};
    auto it = instances_.find(key);
    if (it != instances_.end()) return it->second;
    std::shared_ptr<FontInstance> font = Make(*choice.file, request, choice.embolden, emIsHeight);
    if (font) instances_[key] = font;
    return font;
  }

 private:
  using Key = std::tuple<std::string, int, int, int, bool, bool>;

  const std::vector<FaceFile>& Files() {
    if (!listed_) {
      files_ = JapaneseFiles();
      listed_ = true;
      // Hands fontconfig's configuration back at exit.
      std::atexit(FcFini);
    }
    return files_;
  }

  static const char* ResolveAlias(const Alias& a, const std::vector<FaceFile>& files) {
    for (const char* family : a.families)
      if (ChooseFile(files, family, FW_NORMAL).file) return family;
    return nullptr;
  }

  std::shared_ptr<FontInstance> Make(const FaceFile& file, const FontRequest& request, bool embolden,
                                     bool emIsHeight) {
    if (!library_ && FT_Init_FreeType(&library_) != 0) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, file.file.c_str(), file.index, &face) != 0) return nullptr;
    const double upem = face->units_per_EM ? face->units_per_EM : 1000;
    // FreeType counts the descender as negative below the baseline; here it is a positive depth.
    double ascentUnits = face->ascender, descentUnits = -face->descender;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
      // The Windows ascent and descent take precedence when the font fills them in, since GDI's
      // cell height is built from them.
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
      }
    }
    const int height = request.height == 0 ? 16 : request.height;
    // A positive height covers ascent and descent together: with 1000 units per em, 900 up and 300
    // down, a height of 24 gives an em of 20.
    double em;
    if (height < 0) em = -height;
    else if (emIsHeight) em = height;
    else em = height * upem / (ascentUnits + descentUnits);
    // A half-width glyph is half an em wide, so a width of 8 calls for a horizontal em of 16.
    const double emX = request.width > 0 ? 2.0 * request.width : em;
    // Sizes are in 64ths of a point, and at 72 dpi a point is a pixel.
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64)), static_cast<FT_F26Dot6>(std::lround(em * 64)),
                     72, 72);
    const int ascent = static_cast<int>(std::lround(ascentUnits * em / upem));
    int descent = static_cast<int>(std::lround(descentUnits * em / upem));
    // Rounding both parts could miss the requested height: at height 18, 13.5 and 4.5 become 14
    // and 5, so the descent is set to 18 - 14 = 4.
    if (height > 0 && !emIsHeight) descent = height - ascent;
    return std::make_shared<FreeTypeFont>(face, ascent, descent, embolden);
  }

  bool listed_ = false;
  std::vector<FaceFile> files_;
  FT_Library library_ = nullptr;
  // Keeps each instance alive for the provider's lifetime, so reopening a font finds its glyphs
  // already rendered.
  std::map<Key, std::shared_ptr<FontInstance>> instances_;
};

}  // namespace

FontProvider& SystemFonts() {
  static SystemFontProvider provider;
  return provider;
}

}  // namespace platform
