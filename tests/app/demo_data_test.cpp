// The demo data generator, run once into a scratch folder: every file the
// screens and the scripts name is there with the size its layer needs, and
// every picture, script and sound in the set reads back.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/sound/cwavedecorder.h"
#include "platform/cp932.h"
#include "tests/support/scratch_dir.h"
#include "tools/demo_data.h"

namespace fs = std::filesystem;

namespace {

// Decode fills this in only when it returns true. After a false return the fields still hold what
// they had before, so callers assert on the result first.
struct Picture {
  int width = 0, height = 0;
  bool keyGreen = false;  // holds opaque 00FF00 pixels
};

// The tests share one generated set and open it by relative paths such as data/if/..., so the
// scratch folder has to be the current directory while they run. They must only read the files,
// because a change made by one test would be seen by the next.
class DemoDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The folder comes first because the generator writes into its path; TearDownTestSuite deletes
    // in the reverse order.
    scratch_ = new ScratchDir;
    result_ = new tools::DemoDataResult(tools::WriteDemoData(scratch_->path()));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete scratch_;
  }

  static bool Exists(const std::string& path) { return fs::is_regular_file(path); }

  // Decoded through SDL_image, the library the game's picture loader uses.
  static bool Decode(const std::string& path, Picture* picture) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    // RGBA32 puts the bytes in memory as R, G, B, A on either byte order, so the scan below can
    // index a pixel as 4 * x + channel whatever format the file had.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    picture->width = rgba->w;
    picture->height = rgba->h;
    picture->keyGreen = false;
    // The break below leaves only the inner loop; the keyGreen test in this condition ends the
    // outer one. Rows are stepped by pitch, not by 4 * width, because a surface may pad its rows.
    for (int y = 0; y < rgba->h && !picture->keyGreen; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x)
        if (row[4 * x] == 0 && row[4 * x + 1] == 255 && row[4 * x + 2] == 0 && row[4 * x + 3] == 255) {
          picture->keyGreen = true;
          break;
        }
    }
    SDL_FreeSurface(rgba);
    return true;
  }

  static std::vector<std::string> Written(const std::string& suffix) {
    std::vector<std::string> out;
    // The name must be longer than the suffix, which also keeps the subtraction of the two
    // unsigned sizes from wrapping. The match is case-sensitive.
    for (const std::string& f : result_->written)
      if (f.size() > suffix.size() && f.compare(f.size() - suffix.size(), suffix.size(), suffix) == 0)
        out.push_back(f);
    return out;
  }

  // Static because gtest's suite set-up and tear-down are static and run outside any one test
  // object.
  static ScratchDir* scratch_;
  static tools::DemoDataResult* result_;
};

ScratchDir* DemoDataTest::scratch_ = nullptr;
tools::DemoDataResult* DemoDataTest::result_ = nullptr;

// In the finished list the path is complete from data/ on. The radios table below borrows the type
// with only the tail of a name in it.
struct Expected {
  std::string path;
  int width, height;
};

// The interface pictures as the screens' layer tables place them.
std::vector<Expected> InterfacePictures() {
  std::vector<Expected> e;
  const std::string i = "data/if/";
  // Adds one entry per suffix, all of one size: set("if03btn_hazime", 145, 36) expects
  // data/if/if03btn_hazime_n.png, _o.png and _c.png, each 145 x 36. Pass a suffix list where a
  // button has other states.
  auto set = [&](const std::string& base, int w, int h, std::vector<std::string> suffixes = {"_n", "_o", "_c"}) {
    for (const std::string& s : suffixes) e.push_back({i + base + s + ".png", w, h});
  };
  for (const char* bg : {"if01bg_logo", "if02bg_attention", "if03bg_title", "if05bg_load_t", "if05bg_load_g",
                         "if05bg_load", "if06bg_save_g", "if04bg_save", "if07bg_config", "if12bg_log", "if10bg_bgm",
                         "if11bg_short", "if06obj_textbox_50"})
    e.push_back({i + bg + ".png", 800, 600});
  for (const char* b : {"hazime", "tuzuki", "omake", "config", "end", "cg", "sce", "bgm", "title"})
    set(std::string("if03btn_") + b, 145, 36);
  for (const char* b : {"window", "click", "conf", "log", "end", "auto", "skip"}) set(std::string("if06btn_") + b, 40, 40);
  for (const char* b : {"save", "load"}) set(std::string("if06btn_") + b, 40, 40, {"_n", "_o", "_c", "_g_n", "_g_o", "_g_c"});
  set("if06btn_system", 242, 69, {"_n", "_o", "_c", "_x", "_g_x", "_g_c"});
  set("if06btn_cmode", 162, 61,
      {"_n", "_o", "_c", "_s_n", "_a_n", "_c_n", "_s_x", "_a_x", "_c_x", "_s_o", "_a_o", "_c_o", "_s_c", "_a_c", "_c_c"});
  for (const char* s : {"if04", "if05"}) {
    e.push_back({i + s + "obj_over.png", 336, 41});
    set(std::string(s) + "btn_tosel", 256, 32, {"_n", "_o", "_c", "_g_n"});
    set(std::string(s) + "btn_togame", 40, 40, {"_n", "_o", "_c", "_g_n"});
  }
  set("if05btn_tosave", 168, 32, {"_n", "_o", "_c", "_g_n"});
  set("if04btn_toload", 168, 32, {"_n", "_o", "_c", "_g_n"});
  set("if07btn_totitle", 186, 31);
  set("if07btn_toend", 219, 31);
  set("if07btn_togame", 40, 40);
  for (const char* s : {"text", "auto", "bgm", "se", "voice"}) set(std::string("if07btn_vol_") + s, 148, 24);
  // The path here is just the part after if07btn_, so skip_all becomes if07btn_skip_all with the
  // three default suffixes.
  const Expected radios[] = {{"skip_all", 53, 31},     {"skip_kidoku", 100, 31}, {"screen_full", 123, 29},
                             {"screen_window", 91, 29}, {"effects_on", 101, 32}, {"effects_off", 103, 32}};
  for (const Expected& r : radios) set("if07btn_" + r.path, r.width, r.height);
  e.push_back({i + "if12obj_over.png", 714, 127});
  e.push_back({i + "if12obj_voice.png", 714, 127});
  for (const char* b : {"togame", "06", "04", "03", "01"}) set(std::string("if12btn_") + b, 40, 40);
  set("if10btn_totitle", 40, 40);
  // Indexed from 0 while the file names count from 1: widths[0] = 521 belongs to if10btn_01 and
  // widths[9] = 259 to if10btn_10. The order must stay that of the tracks.
  const int widths[] = {521, 303, 273, 241, 278, 316, 216, 192, 192, 259};
  for (int t = 0; t < 10; ++t) {
    char base[32];
    std::snprintf(base, sizeof base, "if10btn_%02d", t + 1);
    set(base, widths[t], 31);
  }
  set("if11btn_togame", 193, 32);
  for (const char* g : {"if08", "if09"}) {
    set(std::string(g) + "btn_page_l", 167, 33);
    set(std::string(g) + "btn_page_r", 167, 33);
    set(std::string(g) + "btn_totitle", 40, 40);
    e.push_back({i + g + "obj_minyu.png", 160, 120});
  }
  for (int p = 1; p <= 7; ++p) e.push_back({i + "if08bg_cg" + std::to_string(p) + ".png", 800, 600});
  for (int p = 1; p <= 6; ++p) e.push_back({i + "if09bg_sce" + std::to_string(p) + ".png", 800, 600});
  return e;
}

TEST_F(DemoDataTest, WritesEveryNamedPictureInItsLayersSizeAndAllDecode) {
  // Asserted first, so a generator that stopped early is reported by what it failed on and not by
  // a long run of absent files.
  ASSERT_TRUE(result_->ok) << result_->failed;
  for (const Expected& e : InterfacePictures()) {
    Picture p;
    ASSERT_TRUE(Decode(e.path, &p)) << e.path;
    EXPECT_EQ(p.width, e.width) << e.path;
    EXPECT_EQ(p.height, e.height) << e.path;
  }
  // Cell highlights of both galleries, and the first picture of every CG.
  for (const auto& [stem, count] : {std::pair<std::string, int>{"data/if/if08obj_thum", 75}, {"data/if/if09obj_thum", 65}})
    for (int n = 1; n <= count; ++n)
      for (const char* s : {"_s_o.png", "_s_c.png"}) {
        char name[64];
        // Two digits at least, zero-padded: the first name is data/if/if08obj_thum01_s_o.png. Only
        // the presence of these files is asked here, not their size.
        std::snprintf(name, sizeof name, "%s%02d%s", stem.c_str(), n, s);
        EXPECT_TRUE(Exists(name)) << name;
      }
  // Pairs of group number and CG count. The counts add up to 18 + 18 + 13 + 14 + 6 + 6 = 75, the
  // same number as the if08 cell highlights above, so the two have to change together.
  const std::pair<int, int> groups[] = {{1, 18}, {2, 18}, {3, 13}, {4, 14}, {5, 6}, {6, 6}};
  for (const auto& [group, count] : groups)
    for (int k = 1; k <= count; ++k) {
      char name[64];
      std::snprintf(name, sizeof name, "data/bg/EV%02d_%02d_01.png", group, k);
      Picture p;
      ASSERT_TRUE(Decode(name, &p)) << name;
      // Only the width is fixed; the height of these pictures is left open.
      EXPECT_EQ(p.width, 800) << name;
    }
  EXPECT_TRUE(Exists("data/dmy/null.png"));

  // Every picture of the set decodes, and pure green only keys out.
  const std::set<std::string> keyed = {"data/if/if06obj_textbox_50.png", "data/ch/ch01.png"};
  const auto pictures = Written(".png");
  // Without a lower bound, an empty or short list would let the loop below pass having checked
  // little or nothing.
  ASSERT_GT(pictures.size(), 600u);
  for (const std::string& path : pictures) {
    Picture p;
    ASSERT_TRUE(Decode(path, &p)) << path;
    // Works in both directions: a picture in keyed must contain opaque pure green, and one outside
    // it must not. A new picture that uses the key colour has to be added to keyed.
    EXPECT_EQ(p.keyGreen, keyed.count(path) == 1) << path;
  }
}

// The configuration backdrop leaves the text speed label's row bare left of
// its label: no panel over it.
TEST_F(DemoDataTest, ConfigurationBackdropKeepsTheTextSpeedRowClear) {
  SDL_Surface* loaded = IMG_Load("data/if/if07bg_config.png");
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  // Alpha is left out, so only the colour is compared.
  auto pixel = [&](int x, int y) {
    const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + 4 * x;
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // Each row is compared with its own pixel at x = 40, so the backdrop may change from row to row.
  // The scan covers x = 60 to 194 and stops at the first difference; reaching 195 means the row is
  // even, and any other value is the column where something begins.
  for (int y : {396, 410, 424}) {
    int x = 60;
    while (x < 195 && pixel(x, y) == pixel(40, y)) ++x;
    EXPECT_EQ(x, 195) << "row " << y;
  }
  SDL_FreeSurface(rgba);
}

// The BGM room hides the button of the track played before, so each row
// must read the same on the background alone: the normal button drawn over
// its place changes next to nothing there.
TEST_F(DemoDataTest, BgmRoomBackgroundShowsEveryTrackRowAsItsButton) {
  // The returned pointer owns the surface and frees it through SDL_FreeSurface. A failed load
  // gives a null pointer, and SDL_FreeSurface accepts null, so the unconditional free above the
  // return is fine in that case too.
  const auto load = [](const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    SDL_Surface* rgba = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    SDL_FreeSurface(loaded);
    return std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>(rgba, SDL_FreeSurface);
  };
  const auto bg = load("data/if/if10bg_bgm.png");
  ASSERT_TRUE(bg);
  // Left edge of each track's button, in track order. The tops are 37 + 48 * t, so the tenth row
  // starts at 469 and a 31-pixel button ends at 499, inside the 600-pixel background. The pixel
  // loop has no bounds check of its own, so changed positions or sizes must still fit.
  const int xs[] = {224, 265, 307, 266, 307, 320, 307, 266, 245, 279};
  for (int t = 0; t < 10; ++t) {
    char name[64];
    std::snprintf(name, sizeof name, "data/if/if10btn_%02d_n.png", t + 1);
    const auto button = load(name);
    ASSERT_TRUE(button) << name;
    int pixels = 0, alike = 0;
    for (int y = 0; y < button->h; ++y)
      for (int x = 0; x < button->w; ++x) {
        const auto* b = static_cast<const std::uint8_t*>(button->pixels) + y * button->pitch + 4 * x;
        const auto* g = static_cast<const std::uint8_t*>(bg->pixels) + (37 + 48 * t + y) * bg->pitch + 4 * (xs[t] + x);
        int most = 0;
        // Blends the button over the background by its alpha and keeps the largest change in any
        // colour channel. With button 200, background 100 and alpha 51, the blend is (200 * 51 +
        // 100 * 204) / 255 = 120, a change of 20. A fully transparent pixel changes nothing and
        // counts as alike.
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs((b[c] * b[3] + g[c] * (255 - b[3])) / 255 - g[c]));
        ++pixels;
        alike += most <= 8;
      }
    // At least 95 percent alike, kept in integers by multiplying both sides. For the first button,
    // 521 * 31 = 16151 pixels, at least 15344 must match.
    EXPECT_GE(alike * 100, pixels * 95) << name;
  }
}

// Lines come back without their endings, and a final line feed adds no empty line, so lines.back()
// is the last real line. crlf stays true only if the text ends in CR LF and every line has its CR;
// empty text gives false and no lines.
std::vector<std::string> SplitLines(const std::string& text, bool* crlf) {
  std::vector<std::string> lines;
  *crlf = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    // The stop == at test catches a bare line feed and also keeps stop - 1 from going below the
    // start of the text.
    if (stop == at || text[stop - 1] != '\r') *crlf = false;
    // Drops a single CR: for "ab\r\n", at is 0 and stop is 3, so the length is 3 - 1 - 0 = 2.
    lines.push_back(text.substr(at, stop - (stop > at && text[stop - 1] == '\r' ? 1 : 0) - at));
    at = stop + 1;
  }
  return lines;
}

// The k-th (0-based) double-quoted text of a line.
std::string Quoted(const std::string& line, int k) {
  // Each step jumps past the closing quote to the next opening one, so quotes must come in pairs.
  // In "a","b" with k = 1 the search goes from 0 over the close at 2 to the open at 4 and returns
  // b.
  std::size_t open = line.find('"');
  for (int i = 0; i < k && open != std::string::npos; ++i) open = line.find('"', line.find('"', open + 1) + 1);
  if (open == std::string::npos) return "";
  return line.substr(open + 1, line.find('"', open + 1) - open - 1);
}

// Takes what lies between the first character and the first comma or semicolon: #WaitTime,500; has
// its comma at 9, so 8 characters are kept. With neither present, the rest of the line is
// returned.
std::string CommandWord(const std::string& line) { return line.substr(1, line.find_first_of(",;") - 1); }

// Scripts read back as the interpreter sees them: Shift-JIS lines in CR LF,
// short enough for its line buffer, naming only files of the set, jumping
// only to labels that follow.
TEST_F(DemoDataTest, ScriptsNameOnlyFilesOfTheSetAndLabelsAhead) {
  std::vector<std::string> required = {"data/scp/10_sceAccess.txt", "data/scp/10_layer.txt", "data/scp/10_action.txt",
                                       "data/scp/01_IF.txt",        "data/scp/00_IF.txt",
                                       // both files of the route keys the story uses, auto01 and auto02
                                       "data/scp/scp01_01_01.txt", "data/scp/scp00_00_01.txt",
                                       "data/scp/scp02_10_07.txt", "data/scp/scp02_10_09.txt"};
  for (int n = 1; n <= 65; ++n) {
    char name[40];
    std::snprintf(name, sizeof name, "data/scp/sceview%02d.txt", n);
    required.push_back(name);
  }
  for (const std::string& r : required) EXPECT_TRUE(Exists(r)) << r;

  // Collected over all scripts together, so a command may appear in any one of them to satisfy the
  // list further down.
  std::set<std::string> commands;
  for (const std::string& script : Written(".txt")) {
    bool crlf = false;
    const std::string text = ScratchDir::Read(script);
    const auto lines = SplitLines(text, &crlf);
    EXPECT_TRUE(crlf) << script;
    EXPECT_FALSE(platform::Cp932ToUtf8(text).empty()) << script;
    // Jumps and choices add a label, and a later label line removes every equal entry, so one
    // label can serve several jumps. A label placed before its jump removes nothing and the jump
    // is reported.
    std::vector<std::string> pending;  // labels still to be met
    for (const std::string& line : lines) {
      // Counted in Shift-JIS bytes and without the CR LF, which SplitLines has taken off.
      EXPECT_LE(line.size(), 254u) << script;
      for (std::size_t at = line.find("\"data/"); at != std::string::npos; at = line.find("\"data/", at + 1)) {
        const std::string file = line.substr(at + 1, line.find('"', at + 1) - at - 1);
        EXPECT_TRUE(Exists(file)) << script << ": " << file;
      }
      if (line.rfind("#LabelJump,\"", 0) == 0) pending.push_back(Quoted(line, 0));
      if (line.rfind("\"", 0) == 0) pending.push_back(Quoted(line, 1));  // a choice line's label
      if (line.size() > 2 && line[0] == '@' && line.back() == ';') std::erase(pending, line.substr(1, line.size() - 2));
      if (line.size() > 1 && line[0] == '#') commands.insert(CommandWord(line));
    }
    EXPECT_TRUE(pending.empty()) << script << ": no label " << (pending.empty() ? "" : pending.front());
    EXPECT_TRUE(lines.back() == "#ExitScp;" || lines.back() == "#TitleBack;") << script;
  }
  // The story exercises the commands the demo is meant to show.
  for (const char* c : {"MsgDraw", "InputWait", "WaitTime", "Reset", "MoveWait", "Layer", "TextLayer", "LayerLoad",
                        "TextLayerLoad", "LayerDraw", "TextLayerDraw", "Move", "MsgMove", "SelLayer", "SelectWait",
                        "BGMLoad", "BGMDraw", "SELoad", "SEDraw", "LabelJump", "IF", "ENDIF", "ScpCall", "ScpProcess",
                        "ExitScp", "TitleBack", "VarNum", "VarSet", "CGFlag", "SCEFlag", "SelectSaveOn", "GlobalClear",
                        "LocalClear", "Aruvel", "IFMode"})
    EXPECT_EQ(commands.count(c), 1u) << c;

  // After a load the game screen gives each set-up script one interpreter
  // step: nothing in them may end the step early or start a motion that
  // holds the next one back.
  const std::set<std::string> holding = {"InputWait", "InputWait2", "WaitTime",   "Reset",     "MoveWait",
                                         "SelectWait", "ScpCall",   "ScpProcess", "DeleteScp", "TitleBack",
                                         "LayerDraw",  "TextLayerDraw", "MsgDraw"};
  for (const char* script : {"data/scp/10_layer.txt", "data/scp/10_action.txt", "data/scp/01_IF.txt", "data/scp/00_IF.txt"}) {
    bool crlf = false;
    const auto lines = SplitLines(ScratchDir::Read(script), &crlf);
    for (const std::string& line : lines)
      EXPECT_FALSE(line.size() > 1 && line[0] == '#' && holding.count(CommandWord(line))) << script << ": " << line;
    // Stricter than the check on all scripts above: a set-up script may not close with
    // #TitleBack;.
    EXPECT_EQ(lines.back(), "#ExitScp;") << script;
  }
}

TEST_F(DemoDataTest, SoundsDecode) {
  const auto oggs = Written(".ogg");
  std::set<std::string> names(oggs.begin(), oggs.end());
  for (int t = 0; t < 10; ++t) {
    char name[32];
    std::snprintf(name, sizeof name, "data/bgm/BGM%02d.ogg", t);
    EXPECT_EQ(names.count(name), 1u) << name;
  }
  // A separate entry from BGM00.ogg, since the set compares names by case.
  EXPECT_EQ(names.count("data/bgm/bgm00.ogg"), 1u);
  for (const std::string& path : oggs) {
    OggVorbis_File vf;
    // Asserted because vf may not be used by the calls below unless the open succeeded.
    ASSERT_EQ(ov_fopen(path.c_str(), &vf), 0) << path;
    EXPECT_EQ(ov_info(&vf, -1)->channels, 1) << path;
    char buffer[4096];
    long total = 0, got = 0;
    int section = 0;
    while ((got = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) total += got;
    // ov_read gives 0 at the end of the stream and a negative value on an error, and both leave
    // the loop; only 0 means the file decoded to its end.
    EXPECT_EQ(got, 0) << path;
    // ov_pcm_total counts samples per channel. With one channel of 16-bit samples that is two
    // bytes each, so 1000 samples must yield 2000 bytes.
    EXPECT_EQ(total, ov_pcm_total(&vf, -1) * 2) << path;
    EXPECT_GT(total, 0) << path;
    ov_clear(&vf);
  }
  // Both ways a voice is streamed: a short and a long one.
  EXPECT_LT(fs::file_size("data/voice/aru0001.ogg"), 30000u);
  EXPECT_GE(fs::file_size("data/voice/aru0002.ogg"), 30000u);

  for (const char* wave : {"data/sysse/sysover.wav", "data/sysse/sysclick.wav"}) {
    Kestrune::SOUND::CWaveDecorder decoder;
    ASSERT_EQ(decoder.Open(std::fopen(wave, "rb")), 1) << wave;
    // Must hold before the format bytes are indexed below.
    ASSERT_GE(decoder.format.size(), 16u);
    // The format tag is a little-endian 16-bit value: bytes 1 and 0 give 1.
    EXPECT_EQ(decoder.format[0] | decoder.format[1] << 8, 1) << wave;  // PCM
    EXPECT_GT(decoder.dataChunk.size, 1000u) << wave;
    std::vector<char> samples(decoder.dataChunk.size);
    // One read asks for the whole data chunk and must deliver all of it, so a chunk size larger
    // than the stored samples fails here.
    EXPECT_EQ(decoder.Read(static_cast<std::uint32_t>(samples.size()), samples.data()), static_cast<int>(samples.size()));
  }
}

}  // namespace
