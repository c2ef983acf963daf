/*
 * Draws the story's backgrounds and character, the event pictures and the gallery pages that list
 * them. An event picture depends only on its number and variation: GroupOf picks the colours, and
 * simple arithmetic on the number places the sun and hills. Gallery pages draw those same pictures
 * again, shrunk and cached by Thumbnail, so neither of the two public writers reads the other's
 * files and they can run in either order.
 */
#include "tools/demo_pictures.h"

#include <cstdio>
#include <map>

#include "tools/demo_style.h"

namespace tools {
namespace {

// Rolling hills across the lower part of a picture.
void Hills(Canvas& c, int baseY, Rgba colour, int phase) {
  // Seven overlapping discs, 170 pixels apart. Their tops lie 40 pixels above baseY, since the
  // centre is 260 below it and the radius is 300; phase shifts the row sideways.
  for (int i = -1; i < 6; ++i) c.Disc(i * 170 + phase, baseY + 260, 300, colour);
}

Canvas Sky() {
  Canvas c(800, 600);
  c.VerticalGradient(0, 0, 800, 600, {90, 150, 230, 255}, {220, 235, 250, 255});
  for (int i = 0; i < 4; ++i) {
    c.Disc(120 + 190 * i, 110 + 30 * (i % 2), 34, {255, 255, 255, 200});
    c.Disc(160 + 190 * i, 100 + 30 * (i % 2), 44, {255, 255, 255, 200});
  }
  Hills(c, 380, {90, 160, 90, 255}, 40);
  // The nearer, darker row comes second so that it covers the foot of the far one.
  Hills(c, 440, {60, 130, 70, 255}, -30);
  return c;
}

Canvas Sea() {
  Canvas c(800, 600);
  c.VerticalGradient(0, 0, 800, 330, {250, 150, 90, 255}, {255, 210, 150, 255});
  c.Disc(400, 330, 70, {255, 240, 190, 255});
  // The sea begins at the height of the sun's centre and is painted after it, which hides the
  // lower half and leaves a setting sun.
  c.VerticalGradient(0, 330, 800, 270, {40, 80, 140, 255}, {20, 40, 90, 255});
  // The remainder scatters the glints the same way on each run; they grow wider from 60 to 138
  // pixels towards the viewer.
  for (int i = 0; i < 14; ++i) c.FillRect(200 + (i * 53) % 400, 345 + i * 17, 60 + i * 6, 3, {255, 220, 160, 160});
  return c;
}

Canvas Night() {
  Canvas c(800, 600);
  c.VerticalGradient(0, 0, 800, 600, {8, 10, 36, 255}, {40, 40, 90, 255});
  // Fixed multipliers spread the stars without a random generator. Star 3 lands at (1191 % 800,
  // 633 % 420) = (391, 213) with radius 2.
  for (int i = 0; i < 90; ++i) c.Disc((i * 397) % 800, (i * 211) % 420, 1 + i % 2, {255, 255, 230, 230});
  c.Disc(650, 110, 40, {250, 245, 210, 255});
  // A disc in a night-sky colour, slightly offset, cuts the moon down to a crescent.
  c.Disc(668, 100, 36, {8, 12, 40, 255});
  Hills(c, 460, {20, 30, 50, 255}, 10);
  return c;
}

// A girl drawn in simple shapes on keyed-out green.
Canvas Character() {
  Canvas c(800, 600, kColourKey);
  const Rgba hair{70, 40, 30, 255}, skin{255, 225, 200, 255}, dress{200, 80, 110, 255};
  c.Disc(400, 200, 92, hair);
  c.Triangle(400, 250, 270, 600, 530, 600, dress);
  c.FillRect(380, 250, 40, 40, skin);
  // Smaller than the hair disc, so a rim of hair stays visible; the fringe is painted next, over
  // the forehead.
  c.Disc(400, 205, 70, skin);
  c.FillRect(330, 130, 140, 40, hair);
  c.Disc(375, 210, 7, {40, 30, 60, 255});
  c.Disc(425, 210, 7, {40, 30, 60, 255});
  c.FillRect(388, 240, 24, 4, {200, 90, 90, 255});
  return c;
}

struct CgGroup {
  int first, count;
  Rgba top, bottom;
};
// The groups must stay in ascending order without gaps, because GroupOf tests only the upper end.
// Together they cover 1 to 75, the count used by the gallery and story loops.
const CgGroup kCgGroups[] = {{1, 18, {250, 170, 120, 255}, {120, 60, 90, 255}},
                             {19, 18, {120, 190, 240, 255}, {40, 90, 150, 255}},
                             {37, 13, {190, 230, 160, 255}, {50, 110, 70, 255}},
                             {50, 14, {230, 200, 240, 255}, {110, 70, 140, 255}},
                             {64, 6, {255, 230, 150, 255}, {160, 110, 40, 255}},
                             {70, 6, {160, 170, 200, 255}, {40, 40, 70, 255}}};

const CgGroup& GroupOf(int n) {
  for (const CgGroup& g : kCgGroups)
    if (n < g.first + g.count) return g;
  // Numbers beyond the table fall into the last group.
  return kCgGroups[5];
}

// Both galleries show the same thumbnails; each is drawn once.
const Canvas& Thumbnail(int n) {
  // A std::map keeps its elements in place as it grows, so the returned references stay valid.
  static std::map<int, Canvas> drawn;
  auto found = drawn.find(n);
  if (found == drawn.end()) found = drawn.emplace(n, CgPicture(n, 1).Shrunk(5)).first;
  return found->second;
}

void Cell(int i, int* x, int* y) {
  *x = 66 + 170 * (i % 4);
  *y = 73 + 140 * (i / 4);
}

// One gallery page: heading, page number and the thumbnails of its items.
Canvas GalleryPage(const std::string& heading, int page, int pages, int items, bool scenes) {
  Canvas bg = Backdrop(heading, {40, 40, 80, 255}, kNight);
  char number[16];
  std::snprintf(number, sizeof number, "%d / %d", page, pages);
  bg.CentredText(302, 531, 192, 33, number, 20, kInk, true);
  for (int i = 0; i < 12; ++i) {
    // Items count on across pages: page 2 starts at 13.
    const int n = 12 * (page - 1) + i + 1;
    int x, y;
    Cell(i, &x, &y);
    bg.Frame(x - 3, y - 3, 166, 126, 1, {150, 170, 215, 160});
    // The frame is already drawn, so unused cells on the last page still show as empty boxes.
    if (n > items) continue;
    // Scenes borrow the event pictures and would start over after the last one: 75 stays 75, 76
    // becomes 1.
    bg.Paste(Thumbnail(scenes ? 1 + (n - 1) % 75 : n), x, y);
    char label[24];
    std::snprintf(label, sizeof label, scenes ? "シーン%02d" : "No.%02d", n);
    bg.FillRect(x, y + 96, 160, 24, {0, 0, 0, 140});
    bg.Text(x + 6, y + 99, label, 16, kInk, true);
  }
  return bg;
}

void CellHighlights(DemoFiles& files, const std::string& stem, int items) {
  for (int n = 1; n <= items; ++n) {
    char label[16];
    std::snprintf(label, sizeof label, "%02d", n);
    // The size of a thumbnail, so the overlay covers a gallery cell exactly.
    Canvas over(160, 120);
    over.FillRect(0, 0, 160, 120, {255, 255, 255, 40});
    over.Frame(0, 0, 160, 120, 3, kGold);
    over.Text(6, 4, label, 16, kGold, true);
    Canvas pressed(160, 120);
    pressed.FillRect(0, 0, 160, 120, {240, 200, 90, 110});
    pressed.Frame(0, 0, 160, 120, 4, {255, 240, 190, 255});
    pressed.Text(6, 4, label, 16, {30, 30, 50, 255}, true);
    char name[96];
    std::snprintf(name, sizeof name, "%s%02d_s_o.png", stem.c_str(), n);
    files.Picture(name, over);
    std::snprintf(name, sizeof name, "%s%02d_s_c.png", stem.c_str(), n);
    files.Picture(name, pressed);
  }
}

Canvas Placeholder(const std::string& label) {
  Canvas c(160, 120, {30, 30, 40, 255});
  // Each stripe leans 128 pixels to the right on its way up, so the first ones start left of the
  // picture to fill its upper left corner.
  for (int x = -120; x < 160; x += 16) c.Triangle(x, 120, x + 8, 120, x + 128, 0, {45, 45, 60, 255});
  c.Frame(0, 0, 160, 120, 1, {90, 90, 110, 255});
  c.CentredText(0, 0, 160, 120, label, 20, {150, 150, 170, 255}, true);
  return c;
}

void GalleryButtons(DemoFiles& files, const std::string& stem) {
  for (Look look : {Look::kNormal, Look::kOver, Look::kPressed}) {
    files.Picture(stem + "btn_page_l" + LookSuffix(look) + ".png", Button(167, 33, "前のページ", look));
    files.Picture(stem + "btn_page_r" + LookSuffix(look) + ".png", Button(167, 33, "次のページ", look));
    files.Picture(stem + "btn_totitle" + LookSuffix(look) + ".png", Button(40, 40, "戻る", look, 14));
  }
}

}  // namespace

std::string CgName(int n) {
  const CgGroup& g = GroupOf(n);
  char name[32];
  // The group number is the entry's position in the table, which works because GroupOf returns a
  // reference into it. Number 40 lies in the third group, which starts at 37, and becomes EV03_04.
  std::snprintf(name, sizeof name, "EV%02d_%02d", static_cast<int>(&g - kCgGroups) + 1, n - g.first + 1);
  return name;
}

int CgVariations(int n) { return n <= 3 ? 3 : 1; }

Canvas CgPicture(int n, int variation) {
  const CgGroup& g = GroupOf(n);
  Canvas c(800, 600);
  c.VerticalGradient(0, 0, 800, 600, g.top, g.bottom);
  // Keeps the sun's centre between 120 and 679: number 10 gives 120 + 970 % 560 = 530.
  const int sunX = 120 + (n * 97) % 560;
  c.Disc(sunX, 150 + (n * 31) % 120, 50 + 10 * variation, {255, 250, 220, 220});
  const Rgba shade{static_cast<std::uint8_t>(g.bottom.r / 2), static_cast<std::uint8_t>(g.bottom.g / 2),
                   static_cast<std::uint8_t>(g.bottom.b / 2), 255};
  Hills(c, 420 + 20 * (n % 3), shade, n * 13);
  // Each variation adds a figure, so the variations tell apart at a glance.
  for (int v = 0; v < variation; ++v) {
    const int x = 250 + 150 * v;
    c.Disc(x, 330, 34, {40, 30, 50, 255});
    c.Triangle(x, 350, x - 60, 520, x + 60, 520, {40, 30, 50, 255});
  }
  char label[48];
  std::snprintf(label, sizeof label, "%s_%02d", CgName(n).c_str(), variation);
  c.FillRect(520, 540, 260, 40, {0, 0, 0, 120});
  c.Text(536, 546, label, 26, kInk, true);
  return c;
}

void WriteStoryPictures(DemoFiles& files) {
  files.Picture("data/bg/bg01.png", Sky());
  files.Picture("data/bg/bg02.png", Sea());
  files.Picture("data/bg/bg03.png", Night());
  files.Picture("data/ch/ch01.png", Character());
  // With three variations for each of the first three numbers, this writes 81 pictures.
  for (int n = 1; n <= 75; ++n)
    for (int v = 1; v <= CgVariations(n); ++v) {
      char name[64];
      std::snprintf(name, sizeof name, "data/bg/%s_%02d.png", CgName(n).c_str(), v);
      files.Picture(name, CgPicture(n, v));
    }
}

void WriteGalleryPictures(DemoFiles& files) {
  // The page counts are the item counts divided by 12 and rounded up: 75 items need 7 pages, 65
  // scenes need 6.
  for (int page = 1; page <= 7; ++page)
    files.Picture("data/if/if08bg_cg" + std::to_string(page) + ".png", GalleryPage("ＣＧ鑑賞", page, 7, 75, false));
  for (int page = 1; page <= 6; ++page)
    files.Picture("data/if/if09bg_sce" + std::to_string(page) + ".png", GalleryPage("回想", page, 6, 65, true));
  files.Picture("data/if/if08obj_minyu.png", Placeholder("未入手"));
  files.Picture("data/if/if09obj_minyu.png", Placeholder("未鑑賞"));
  CellHighlights(files, "data/if/if08obj_thum", 75);
  CellHighlights(files, "data/if/if09obj_thum", 65);
  GalleryButtons(files, "data/if/if08");
  GalleryButtons(files, "data/if/if09");
}

}  // namespace tools
