#pragma once
// The galleries entered from the title's side, with flat-coloured page
// backgrounds and placeholder so the back buffer tells which is on screen.
#include <string>

#include "game/screens/gallery_grid.h"
#include "tests/screens/screen_input_fixture.h"

class GalleryFixture : public ScreenInputFixture {
 public:
  static constexpr std::uint32_t kPlaceholder = 0xFF808080u, kOver = 0xFF00FFFFu, kPressed = 0xFFFF00FFu;
  static constexpr int kInputDelay = 10;

  // A page background's colour: distinct per page, no green (the colour key).
  static std::uint32_t PageColour(int page) { return 0xFF000000u | (0x20u * page) << 16 | 0x40u; }

  // prefix "data/if/if08" or "data/if/if09", background "bg_cg" or "bg_sce".
  GalleryFixture(const std::string& prefix, const std::string& background, int pages) {
    for (int page = 1; page <= pages; ++page)
      WriteFlat(prefix + background + std::to_string(page) + ".png", 800, 600, PageColour(page));
    WriteFlat(prefix + "obj_minyu.png", 160, 120, kPlaceholder);
    WriteFlat("data/dmy/null.png", 8, 8, 0x00000000u);
    Boot();
  }

  // The title opens the gallery on page 0; the set-up frame and the ten
  // ignored frames follow.
  void Enter(int mode, int& page) {
    page = 0;
    app.ScreenMode = mode;
    app.ScreenPhase = 1;
    Frame();
    Frames(kInputDelay);
  }
  static int CentreX(int cell) { return GalleryCellOrigin(cell).x + kGalleryCellWidth / 2; }
  static int CentreY(int cell) { return GalleryCellOrigin(cell).y + kGalleryCellHeight / 2; }
  // Whether the placeholder covers the cell on screen.
  bool Covered(int cell) const { return Pixel(CentreX(cell), CentreY(cell)) == kPlaceholder; }
};
