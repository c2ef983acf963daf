/*
 * Paints the interface screens in memory and hands each finished canvas to one shared DemoFiles,
 * which keeps the list of files and the first failure. The helpers return nothing and don't look
 * at the outcome, so the remaining pictures are still attempted after a failed write, and the
 * caller asks DemoFiles at the end. Within a canvas the order of drawing matters, as later shapes
 * cover earlier ones. Coordinates painted into a background have to agree with the sizes of the
 * separate button, slider and highlight pictures laid over it, so change both together.
 */
#include "tools/demo_interface.h"

#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo_style.h"

namespace tools {
namespace {

// Relative to the DemoFiles root and ending in a slash, so file names are appended directly. It is
// built during static initialization, so nothing here may be called from another unit's static
// initializer.
const std::string kIf = "data/if/";

// base + "_n.png", "_o.png" and "_c.png", and the greyed "_g_n.png" when asked.
void ButtonSet(DemoFiles& files, const std::string& base, int w, int h, const std::string& label,
               bool greyed = false, int textHeight = 0) {
  // The chosen look shares the suffix "_c" with the pressed one, so adding it to this list would
  // write the same file twice.
  for (Look look : {Look::kNormal, Look::kOver, Look::kPressed})
    files.Picture(base + LookSuffix(look) + ".png", Button(w, h, label, look, textHeight));
  // Greys the normal state only. A button that also needs greyed over and pressed pictures gets
  // them from its caller, as save and load do in ButtonBar.
  if (greyed) files.Picture(base + "_g_n.png", Button(w, h, label, Look::kGrey, textHeight));
}

void LogoAndAttention(DemoFiles& files) {
  Canvas logo(800, 600, {250, 250, 252, 255});
  logo.Disc(400, 250, 90, {40, 60, 120, 255});
  // A smaller disc in the background's own colour turns the first disc into a ring 30 pixels wide
  // (radius 90 less 60). It must come before the triangle, which it would otherwise cut into.
  logo.Disc(400, 250, 60, {250, 250, 252, 255});
  logo.Triangle(340, 300, 460, 300, 400, 180, kGold);
  logo.CentredText(0, 360, 800, 60, "KESTRUNE", 44, {40, 60, 120, 255}, true);
  logo.CentredText(0, 420, 800, 30, "ケストルーン", 22, {90, 100, 130, 255});
  files.Picture(kIf + "if01bg_logo.png", logo);

  Canvas attention(800, 600, {12, 14, 24, 255});
  attention.CentredText(0, 150, 800, 40, "ご注意", 32, kGold, true);
  const char* lines[] = {"この物語はフィクションです。", "実在の人物・団体・事件とは関係ありません。",
                         "長時間遊ぶときは、適度に休憩をとりましょう。", "クリックで先へ進みます。"};
  // The lines sit at y 240, 290, 340 and 390. The bound 4 is written out, so it has to change
  // along with the array.
  for (int i = 0; i < 4; ++i) attention.CentredText(0, 240 + 50 * i, 800, 30, lines[i], 22, kInk);
  files.Picture(kIf + "if02bg_attention.png", attention);
}

void Title(DemoFiles& files) {
  Canvas bg = Backdrop("", {60, 90, 170, 255}, {250, 190, 150, 255});
  bg.FillRect(0, 0, 800, 2, {0, 0, 0, 0});
  bg.Disc(620, 140, 60, {255, 250, 220, 200});
  // The centres lie 40 pixels below the bottom edge, so only the caps above y 460 show, as hills.
  // The cast is required because braces don't allow narrowing a computed int to a byte.
  for (int i = 0; i < 5; ++i) bg.Disc(120 + 140 * i, 640, 180, {static_cast<std::uint8_t>(40 + 10 * i), 80, 70, 255});
  bg.CentredText(0, 90, 800, 80, "Tesselwick", 64, {255, 255, 255, 255}, true);
  bg.CentredText(0, 180, 800, 40, "テッセルウィック", 30, {255, 250, 230, 255}, true);
  DrawPanel(bg, 309, 351, 185, 246);
  files.Picture(kIf + "if03bg_title.png", bg);
  // The first of each pair goes into the file name and the second onto the button. Nine pairs with
  // three looks each make 27 files.
  const std::vector<std::pair<std::string, std::string>> buttons = {
      {"hazime", "はじめから"}, {"tuzuki", "つづきから"}, {"omake", "おまけ"}, {"config", "設定"},
      {"end", "終了"},          {"cg", "ＣＧ鑑賞"},      {"sce", "回想"},     {"bgm", "音楽鑑賞"},
      {"title", "戻る"}};
  for (const auto& [name, label] : buttons) ButtonSet(files, kIf + "if03btn_" + name, 145, 36, label);
}

// The game's button bar: single buttons, and the system and mode buttons
// whose pictures are panels holding their sub-buttons.
void ButtonBar(DemoFiles& files) {
  const std::string bar = kIf + "if06btn_";
  ButtonSet(files, bar + "window", 40, 40, "窓", false, 16);
  ButtonSet(files, bar + "click", 40, 40, "通常", false, 14);
  ButtonSet(files, bar + "conf", 40, 40, "設定", false, 14);
  ButtonSet(files, bar + "log", 40, 40, "履歴", false, 14);
  ButtonSet(files, bar + "end", 40, 40, "終了", false, 14);
  ButtonSet(files, bar + "auto", 40, 40, "自動", false, 14);
  ButtonSet(files, bar + "skip", 40, 40, "早送", false, 14);
  // Only the first pair spells out its type: the list's element type is deduced from it, and the
  // second pair is converted to match.
  for (const auto& [name, label] : {std::pair<std::string, std::string>{"save", "保存"}, {"load", "読込"}}) {
    ButtonSet(files, bar + name, 40, 40, label, true, 14);
    files.Picture(bar + name + "_g_o.png", Button(40, 40, label, Look::kGrey, 14));
    // The greyed over picture equals the greyed normal one; only the pressed one differs, by a
    // gold frame two pixels thick.
    Canvas pressed = Button(40, 40, label, Look::kGrey, 14);
    pressed.Frame(0, 0, 40, 40, 2, kGold);
    files.Picture(bar + name + "_g_c.png", pressed);
  }

  // System panel, 242 x 69 at (558, 456): its button at (202, 22); the open
  // panel shows end, log, configuration, load and save from x 2 on.
  auto system = [](Look button, bool open, bool replay) {
    // The canvas keeps its full size when the panel is closed, so every state can be shown at the
    // same position.
    Canvas c(242, 69);
    if (open) {
      DrawPanel(c, 0, 18, 242, 48);
      const char* labels[] = {"終了", "履歴", "設定", "読込", "保存"};
      // Sub-buttons start at x 2, 42, 82, 122 and 162, and the last ends at 202, where the panel's
      // own button begins. Indices 3 and 4 are load and save, the two greyed in a replay;
      // reordering the labels means changing that test.
      for (int i = 0; i < 5; ++i)
        DrawButton(c, 2 + 40 * i, 22, 40, 40, labels[i], replay && i >= 3 ? Look::kGrey : Look::kNormal, 14);
    }
    DrawButton(c, 202, 22, 40, 40, "機能", button, 14);
    return c;
  };
  // The replay flag matters only for an open panel, so the closed pictures pass false.
  files.Picture(bar + "system_n.png", system(Look::kNormal, false, false));
  files.Picture(bar + "system_o.png", system(Look::kOver, false, false));
  files.Picture(bar + "system_c.png", system(Look::kPressed, false, false));
  files.Picture(bar + "system_g_c.png", system(Look::kPressed, true, true));
  files.Picture(bar + "system_x.png", system(Look::kChosen, true, false));
  files.Picture(bar + "system_g_x.png", system(Look::kChosen, true, true));

  // Mode panel, 162 x 61 at (638, 539): its button at (122, 21) shows the
  // mode; the open panel offers auto, skip and click mode from x 2 on.
  struct Mode {
    const char* letter;
    const char* label;
    // Index of this mode in the open panel's label list, not its place in `modes`.
    int slot;
  };
  // The order here sets only the order of writing. Each slot must match the labels inside the
  // lambda below: "s" has slot 1, so the middle button is highlighted.
  const Mode modes[] = {{"s", "早送", 1}, {"a", "自動", 0}, {"c", "通常", 2}};
  auto mode = [](const char* label, Look button, int openSlot) {
    Canvas c(162, 61);
    // A negative slot means a closed panel; 0 to 2 open it with that sub-button drawn as chosen.
    if (openSlot >= 0) {
      DrawPanel(c, 0, 17, 162, 44);
      const char* labels[] = {"自動", "早送", "通常"};
      for (int i = 0; i < 3; ++i)
        DrawButton(c, 2 + 40 * i, 21, 40, 40, labels[i], i == openSlot ? Look::kChosen : Look::kNormal, 14);
    }
    DrawButton(c, 122, 21, 40, 40, label, button, 14);
    return c;
  };
  files.Picture(bar + "cmode_n.png", mode("通常", Look::kNormal, -1));
  files.Picture(bar + "cmode_o.png", mode("MODE", Look::kOver, -1));
  files.Picture(bar + "cmode_c.png", mode("MODE", Look::kPressed, -1));
  for (const Mode& m : modes) {
    // For the first mode the open picture becomes "if06btn_cmode_s_x.png".
    const std::string stem = bar + "cmode_" + m.letter;
    files.Picture(stem + "_n.png", mode(m.label, Look::kNormal, -1));
    files.Picture(stem + "_o.png", mode(m.label, Look::kOver, -1));
    files.Picture(stem + "_c.png", mode(m.label, Look::kPressed, -1));
    files.Picture(stem + "_x.png", mode(m.label, Look::kChosen, m.slot));
  }

  // Message boxes: the window at the bottom, everything around it keyed out.
  Canvas box(800, 600, kColourKey);
  // Takes the key colour out of the window's area first, because the fill that follows is only
  // partly opaque (alpha 200).
  box.SetRect(30, 440, 740, 150, kClear);
  box.FillRect(30, 440, 740, 150, {16, 24, 60, 200});
  box.Frame(30, 440, 740, 150, 2, {170, 190, 230, 255});
  // Inset by 6 pixels on every side: 740 - 12 = 728 and 150 - 12 = 138.
  box.Frame(36, 446, 728, 138, 1, {170, 190, 230, 120});
  files.Picture(kIf + "if06obj_textbox_50.png", box);

  // The story's choice buttons (a script names them; the "_o" and "_c"
  // pictures are found by their "_n" name).
  ButtonSet(files, kIf + "if06obj_sel01", 400, 48, "海へ行く", false, 22);
  ButtonSet(files, kIf + "if06obj_sel02", 400, 48, "丘に残る", false, 22);
}

void SlotGrid(Canvas& bg) {
  for (int s = 0; s < 20; ++s) {
    // Two columns of ten, filled downwards. Slot index 12 gives x 63 + 345 = 408 and y 66 + 82 =
    // 148, and is labelled 13.
    const int x = 63 + 345 * (s / 10), y = 66 + 41 * (s % 10);
    bg.FillRect(x, y + 2, 336, 37, {10, 16, 40, 150});
    bg.Frame(x, y + 2, 336, 37, 1, {150, 170, 215, 180});
    char number[8];
    std::snprintf(number, sizeof number, "%02d", s + 1);
    bg.Text(x + 14, y + 10, number, 20, kGold, true);
  }
}

void SaveAndLoad(DemoFiles& files) {
  struct Background {
    const char* file;
    const char* heading;
    const char* note;
  };
  const Background backgrounds[] = {
      {"if05bg_load_t.png", "ロード", "タイトルから"},
      {"if05bg_load_g.png", "ロード", ""},
      {"if05bg_load.png", "ロード", "選択肢セーブがあります"},
      {"if06bg_save_g.png", "セーブ", ""},
      {"if04bg_save.png", "セーブ", "選択肢セーブがあります"},
  };
  for (const Background& b : backgrounds) {
    // Compared as a std::string because two char pointers would compare addresses. The literal has
    // to stay equal to the save headings in the table, or those screens take the load colour.
    const bool save = std::string(b.heading) == "セーブ";
    Canvas bg = Backdrop(b.heading, save ? Rgba{30, 60, 50, 255} : Rgba{30, 40, 80, 255}, kNight);
    bg.Text(160, 20, b.note, 18, {200, 210, 230, 255});
    SlotGrid(bg);
    files.Picture(kIf + b.file, bg);
  }
  for (const char* screen : {"if04", "if05"}) {
    // As tall as the slot pitch of 41, with its box 2 pixels down as in SlotGrid, so placed at a
    // slot's x and y it covers that slot's box exactly.
    Canvas over(336, 41);
    over.FillRect(0, 2, 336, 37, {240, 200, 90, 70});
    over.Frame(0, 2, 336, 37, 2, kGold);
    files.Picture(kIf + screen + "obj_over.png", over);
    ButtonSet(files, kIf + screen + "btn_tosel", 256, 32, "選択肢セーブ", true);
    ButtonSet(files, kIf + screen + "btn_togame", 40, 40, "戻る", true, 14);
  }
  ButtonSet(files, kIf + "if05btn_tosave", 168, 32, "セーブへ", true);
  ButtonSet(files, kIf + "if04btn_toload", 168, 32, "ロードへ", true);
}

void Configuration(DemoFiles& files) {
  Canvas bg = Backdrop("設定", {40, 50, 90, 255}, kNight);
  struct Row {
    int y;
    const char* label;
  };
  const Row rows[] = {{65, "画面"},   {106, "演出効果"}, {197, "音楽"},     {239, "効果音"},
                      {281, "音声"},  {367, "スキップ"}, {410, "文字速度"}, {452, "オート"}};
  for (const Row& r : rows) bg.Text(200, r.y + 4, r.label, 20, kInk, true);
  // These are the rows with a slider; each value repeats a y from `rows` and must move with it.
  for (int y : {197, 239, 281, 410, 452}) {
    // The trough has the slider picture's size, 148 x 24, and the frame lies one pixel outside it,
    // so a full slider doesn't cover the edge.
    bg.FillRect(416, y, 148, 24, {0, 0, 0, 120});
    bg.Frame(415, y - 1, 150, 26, 1, {150, 170, 215, 255});
  }
  bg.Text(210, 330, "音量は左端で無音になります", 14, {180, 190, 210, 255});
  files.Picture(kIf + "if07bg_config.png", bg);

  const std::string cfg = kIf + "if07btn_";
  ButtonSet(files, cfg + "totitle", 186, 31, "タイトルへ");
  ButtonSet(files, cfg + "toend", 219, 31, "ゲーム終了");
  ButtonSet(files, cfg + "togame", 40, 40, "戻る", false, 14);
  // Sliders show as many pixels from the left as their position.
  for (const char* name : {"vol_text", "vol_auto", "vol_bgm", "vol_se", "vol_voice"}) {
    struct Shade {
      const char* suffix;
      Rgba left, right;
    };
    const Shade shades[] = {{"_n", {60, 110, 200, 255}, {140, 200, 255, 255}},
                            {"_o", {90, 140, 230, 255}, {190, 230, 255, 255}},
                            {"_c", {200, 140, 50, 255}, {255, 220, 120, 255}}};
    for (const Shade& s : shades) {
      Canvas bar(148, 24);
      for (int x = 0; x < 148; ++x) {
        // Column 0 gives exactly a and column 147 exactly b. Multiplying first matters: the
        // differences here are at most 100, so dividing by 147 first would give 0 and a flat
        // colour. From 60 to 140 at x 73, 80 * 73 / 147 is 39, giving 99.
        auto mix = [&](int a, int b) { return static_cast<std::uint8_t>(a + (b - a) * x / 147); };
        bar.FillRect(x, 3, 1, 18, {mix(s.left.r, s.right.r), mix(s.left.g, s.right.g), mix(s.left.b, s.right.b), 255});
      }
      files.Picture(cfg + name + s.suffix + ".png", bar);
    }
  }
  struct Radio {
    const char* name;
    int w, h;
    const char* label;
  };
  const Radio radios[] = {{"skip_all", 53, 31, "全て"},         {"skip_kidoku", 100, 31, "既読のみ"},
                          {"screen_full", 123, 29, "全画面"},   {"screen_window", 91, 29, "窓"},
                          {"effects_on", 101, 32, "あり"},      {"effects_off", 103, 32, "なし"}};
  // ButtonSet doesn't fit here, since "_c" has to hold the chosen look instead of the pressed one.
  for (const Radio& r : radios) {
    files.Picture(cfg + r.name + "_n.png", Button(r.w, r.h, r.label, Look::kNormal));
    files.Picture(cfg + r.name + "_o.png", Button(r.w, r.h, r.label, Look::kOver));
    files.Picture(cfg + r.name + "_c.png", Button(r.w, r.h, r.label, Look::kChosen));
  }
  Canvas sample(256, 32);
  DrawPanel(sample, 0, 0, 256, 32);
  files.Picture(kIf + "if07obj_samplebox_0.png", sample);
}

void Backlog(DemoFiles& files) {
  Canvas bg = Backdrop("履歴", {30, 30, 60, 255}, kNight);
  // Rows start at y 59, 239 and 419. The highlight and speaker pictures below have the same 714 x
  // 127 size, so they can be laid at a row's origin.
  for (int r = 0; r < 3; ++r) DrawPanel(bg, 44, 59 + 180 * r, 714, 127);
  files.Picture(kIf + "if12bg_log.png", bg);
  Canvas over(714, 127);
  over.FillRect(0, 0, 714, 127, {240, 200, 90, 50});
  over.Frame(0, 0, 714, 127, 2, kGold);
  files.Picture(kIf + "if12obj_over.png", over);
  // A speaker mark in the row's lower right corner.
  Canvas voice(714, 127);
  voice.FillRect(668, 92, 8, 14, kGold);
  // The two triangles together form the cone, widening from the 14 pixel high body at x 676 to 34
  // pixels at x 690.
  voice.Triangle(676, 92, 690, 82, 690, 116, kGold);
  voice.Triangle(676, 106, 690, 116, 676, 92, kGold);
  voice.Frame(696, 88, 3, 22, 1, kGold);
  files.Picture(kIf + "if12obj_voice.png", voice);
  ButtonSet(files, kIf + "if12btn_togame", 40, 40, "戻る", false, 14);
  ButtonSet(files, kIf + "if12btn_06", 40, 40, "先頭", false, 14);
  ButtonSet(files, kIf + "if12btn_04", 40, 40, "▲", false, 18);
  ButtonSet(files, kIf + "if12btn_03", 40, 40, "▼", false, 18);
  ButtonSet(files, kIf + "if12btn_01", 40, 40, "最新", false, 14);
}

void BgmRoom(DemoFiles& files) {
  Canvas bg = Backdrop("音楽鑑賞", {50, 30, 70, 255}, kNight);
  ButtonSet(files, kIf + "if10btn_totitle", 40, 40, "戻る", false, 14);
  // These three arrays run in parallel, one entry per track, and the loop reads ten from each.
  const int xs[] = {224, 265, 307, 266, 307, 320, 307, 266, 245, 279};
  const int widths[] = {521, 303, 273, 241, 278, 316, 216, 192, 192, 259};
  const char* titles[] = {"01　はじまりの丘", "02　朝の光",     "03　放課後の約束", "04　雨音",
                          "05　ふたりの影",   "06　星を数えて", "07　決意",         "08　さよならの海",
                          "09　ひかりの中へ", "10　エピローグ"};
  for (int i = 0; i < 10; ++i) {
    char base[64];
    // Tracks count from 1 with two digits, so the bases end in "01" to "10"; they fit the buffer
    // easily.
    std::snprintf(base, sizeof base, "%sif10btn_%02d", kIf.c_str(), i + 1);
    ButtonSet(files, base, widths[i], 31, titles[i], false, 18);
    // The room hides the button of the track played before; its row stays
    // readable on the background beneath.
    DrawButton(bg, xs[i], 37 + 48 * i, widths[i], 31, titles[i], Look::kNormal, 18);
  }
  // Written only after the loop, because each pass paints one more row into it.
  files.Picture(kIf + "if10bg_bgm.png", bg);
}

void ShortMenu(DemoFiles& files) {
  // Alpha 150 across the whole canvas leaves the picture partly see-through around the panel.
  Canvas bg(800, 600, {0, 0, 20, 150});
  DrawPanel(bg, 200, 150, 400, 260);
  bg.CentredText(200, 170, 400, 40, "ショートメニュー", 26, kGold, true);
  const char* keys[] = {"Ｈ：このメニューを開閉", "Ｅｓｃ：終了", "右クリック：閉じる"};
  for (int i = 0; i < 3; ++i) bg.CentredText(200, 240 + 44 * i, 400, 30, keys[i], 20, kInk);
  files.Picture(kIf + "if11bg_short.png", bg);
  ButtonSet(files, kIf + "if11btn_togame", 193, 32, "ゲームに戻る");
}

}  // namespace

// The helpers share nothing but `files`, so their order decides only the order of the written list
// and which failure counts as first.
void WriteInterfacePictures(DemoFiles& files) {
  files.Picture("data/dmy/null.png", Canvas(8, 8));
  LogoAndAttention(files);
  Title(files);
  ButtonBar(files);
  SaveAndLoad(files);
  Configuration(files);
  Backlog(files);
  BgmRoom(files);
  ShortMenu(files);
}

}  // namespace tools
