/*
 * Plays through the picture gallery, ScreenMode 11, and checks its layers, state values and
 * rendered pixels. CgFlags drives it: for a picture, entries 1 to 29 say which variations were
 * seen, and entry 0 is worked out from them when its page is set up and decides whether the cell
 * can be used. A page set-up also starts an input delay, so a test has to let those frames pass
 * before its next input counts. Flat single-colour images let one pixel tell which layer is on
 * top.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/graphics/system_motions.h"
#include "tests/screens/gallery_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DIK_LEFT;
using platform::DIK_RETURN;
using platform::DIK_RIGHT;

namespace {

constexpr int kPreviousX = 140, kNextX = 500, kPageButtonY = 540, kBackX = 780, kBackY = 20;

// Red is 8 times the variation, so each has its own colour: variation 3 gives 0xFF1800C0. The
// highest, 29, puts 0xE8 into red; from 32 on the product would spill into the alpha byte.
std::uint32_t VariationColour(int v) { return 0xFF000000u | (0x08u * v) << 16 | 0x00C0u; }

class CgGallery : public GalleryFixture {
 public:
  CgGallery() : GalleryFixture("data/if/if08", "bg_cg", 7) {
    WriteFlat("data/if/if08obj_thum02_s_o.png", 160, 120, kOver);
    WriteFlat("data/if/if08obj_thum02_s_c.png", 160, 120, kPressed);
  }
  int* Flags(int picture) { return app.configData.CgFlags[picture]; }
  void Enter() { GalleryFixture::Enter(11, app.CgGalleryPage); }
  // The gallery opened and turned to `page` by the next-page key.
  void EnterOnPage(int page) {
    Enter();
    for (int p = 1; p < page; ++p) {
      Key(DIK_RIGHT);
      // A page turn restarts the input delay, so enough frames follow each key to use it up;
      // otherwise the next key would be lost.
      Frames(kInputDelay);
    }
    ASSERT_EQ(app.CgGalleryPage, page);
  }
  CDXLAYER& Layer(int index) { return *app.CgLayers->Layer(index); }
  CDXLAYER& Viewer() { return Layer(5); }
  CDXLAYER& Overlay() { return Layer(6); }
};

}  // namespace

TEST_F(CgGallery, SetUpBuildsTheLayersAndCoversTheCellsOfUnseenPictures) {
  Flags(2)[1] = 1;   // cell 1
  Flags(12)[29] = 1;  // cell 11: the last variation counts too
  Flags(5)[3] = 2;   // only 1 means seen
  Flags(7)[0] = 1;   // a stale unlocked flag is recomputed
  Flags(13)[0] = 1;  // page 2 is not looked at
  Enter();

  ASSERT_NE(app.CgLayers, nullptr);
  ASSERT_EQ(app.CgLayers->Count(), 7);
  const char* names[] = {"lay_bg01", "lay_if01", "lay_if02", "lay_if03", "lay_if06", "lay_if07", "lay_if08"};
  for (int i = 0; i < 7; ++i) EXPECT_STREQ(Layer(i).name, names[i]);
  EXPECT_STREQ(Layer(0).imagePath, "data/if/if08bg_cg1.png");
  EXPECT_STREQ(Layer(2).imagePath, "data/if/if08btn_page_r_n.png");
  EXPECT_EQ(X(Layer(2)), 494);
  EXPECT_EQ(Y(Layer(2)), 531);
  EXPECT_EQ(app.CgGalleryPage, 1);
  EXPECT_EQ(app.ScreenPhase, 2);

  // On page 1, entry 0 becomes 1 only if some variation holds 1. Picture 13 keeps its 1 without
  // any seen variation, because the set-up recomputes just the page it shows.
  EXPECT_EQ(Flags(2)[0], 1);
  EXPECT_EQ(Flags(12)[0], 1);
  EXPECT_EQ(Flags(5)[0], 0);
  EXPECT_EQ(Flags(7)[0], 0);
  EXPECT_EQ(Flags(13)[0], 1);

  for (int cell = 0; cell < kGalleryCells; ++cell)
    EXPECT_EQ(Covered(cell), cell != 1 && cell != 11) << "cell " << cell;
  EXPECT_EQ(Pixel(CentreX(1), CentreY(1)), PageColour(1));
  // The cell is 160 x 120 at (66 + 170 column, 73 + 140 row).
  const CellOrigin c6 = GalleryCellOrigin(6);
  // Cell 6 is column 2 of row 1 in a grid of four columns, so its corner is (406, 213). The four
  // pixels below test the first and last covered points and those just outside the left and bottom
  // edges.
  EXPECT_EQ(c6.x, 66 + 170 * 2);
  EXPECT_EQ(c6.y, 73 + 140);
  EXPECT_EQ(Pixel(c6.x, c6.y), kPlaceholder);
  EXPECT_EQ(Pixel(c6.x + 159, c6.y + 119), kPlaceholder);
  EXPECT_EQ(Pixel(c6.x - 1, c6.y), PageColour(1));
  EXPECT_EQ(Pixel(c6.x, c6.y + 120), PageColour(1));
  EXPECT_EQ(A(Layer(4)), 0.0) << "an unlocked last cell leaves the placeholder hidden";
}

TEST_F(CgGallery, ALockedLastCellParksThePlaceholderOffScreenAndTheLastPageHasThreeCells) {
  // Page 7 begins at picture 6 * 12 + 1 = 73 and the gallery ends at 75, so cells 1 and 2 are
  // locked and cells 3 to 11 have no picture. Entries 76 to 84 are set to show that the set-up
  // stops at that end.
  Flags(73)[1] = 1;
  for (int picture = 76; picture <= 84; ++picture) Flags(picture)[1] = Flags(picture)[0] = 1;
  EnterOnPage(7);
  EXPECT_STREQ(Layer(0).imagePath, "data/if/if08bg_cg7.png");
  EXPECT_EQ(Pixel(CentreX(0), CentreY(0)), PageColour(7));
  EXPECT_TRUE(Covered(1));
  EXPECT_TRUE(Covered(2));
  for (int cell = 3; cell < kGalleryCells; ++cell) EXPECT_FALSE(Covered(cell)) << "cell " << cell;
  // The last cell's corner is (66 + 3 * 170, 73 + 2 * 140) = (576, 353). The placeholder sits 300
  // right and 100 down from there, past the right edge of the 800-pixel screen, so it is opaque
  // yet not seen.
  EXPECT_EQ(X(Layer(4)), 876);
  EXPECT_EQ(Y(Layer(4)), 453);
  EXPECT_EQ(A(Layer(4)), 1.0);
  EXPECT_EQ(Flags(76)[0], 1) << "entries past the last picture are not recomputed";

  // Cells without a picture never react, whatever their flags say.
  Point(CentreX(3), CentreY(3));
  EXPECT_EQ(A(Overlay()), 0.0);
  EXPECT_EQ(app.CgHoverIndex, 0);
  Click(CentreX(3), CentreY(3));
  EXPECT_EQ(app.CgViewerOpen, 0);
}

TEST_F(CgGallery, OverAndPressedImagesFollowThePointerOverButtonsAndUnlockedCells) {
  Flags(2)[1] = 1;
  Enter();
  const CellOrigin c1 = GalleryCellOrigin(1);

  Point(CentreX(1), CentreY(1));
  EXPECT_STREQ(Overlay().imagePath, "data/if/if08obj_thum02_s_o.png");
  EXPECT_EQ(X(Overlay()), c1.x);
  EXPECT_EQ(Y(Overlay()), c1.y);
  // On this page the hover and pressed values are the cell number plus one, because 0 means
  // nothing; the next-page and back buttons use values above 100.
  EXPECT_EQ(app.CgHoverIndex, 2);
  EXPECT_EQ(Pixel(CentreX(1), CentreY(1)), kOver);

  LeftDown(CentreX(1), CentreY(1));
  Frame();
  EXPECT_STREQ(Overlay().imagePath, "data/if/if08obj_thum02_s_c.png");
  EXPECT_EQ(app.CgPressedIndex, 2);
  EXPECT_EQ(app.CgHoverIndex, 0);
  EXPECT_EQ(Pixel(CentreX(1), CentreY(1)), kPressed);
  // Pressing does not open the viewer, and letting go away from the cell cancels the click.
  MoveTo(CentreX(0), CentreY(0));  // released over a locked cell
  LeftUp(CentreX(0), CentreY(0));
  Frame();
  EXPECT_EQ(app.CgViewerOpen, 0);

  Point(CentreX(0), CentreY(0));
  EXPECT_EQ(A(Overlay()), 0.0) << "a locked cell is empty space";
  EXPECT_EQ(app.CgLastHover, 0);
  EXPECT_TRUE(Covered(0));

  Point(kNextX, kPageButtonY);
  EXPECT_STREQ(Overlay().imagePath, "data/if/if08btn_page_r_o.png");
  EXPECT_EQ(X(Overlay()), 494);
  EXPECT_EQ(Y(Overlay()), 531);
  EXPECT_EQ(app.CgHoverIndex, 102);
  Point(kBackX, kBackY);
  EXPECT_EQ(app.CgHoverIndex, 103);
}

struct ViewerCase {
  const char* name;
  int picture;
  const char* stem;  // its file name without the variation
  std::vector<int> seen;
};

class CgViewer : public CgGallery, public ::testing::WithParamInterface<ViewerCase> {};

TEST_P(CgViewer, ClicksStepThroughTheSeenVariationsAndCloseAfterTheLast) {
  const ViewerCase& c = GetParam();
  for (int v : c.seen) {
    Flags(c.picture)[v] = 1;
    char path[64];
    std::snprintf(path, sizeof path, "data/bg/%s_%02d.png", c.stem, v);
    WriteFlat(path, 800, 600, VariationColour(v));
  }
  // Picture numbers start at 1 and cells at 0: picture 40 gives page 39 / 12 + 1 = 4 and cell 39 %
  // 12 = 3.
  const int page = (c.picture - 1) / 12 + 1, cell = (c.picture - 1) % 12;
  EnterOnPage(page);
  ASSERT_FALSE(Covered(cell));

  Click(CentreX(cell), CentreY(cell));
  for (std::size_t i = 0; i < c.seen.size(); ++i) {
    // The click before the loop opened the first seen variation, so n variations need n clicks to
    // reach the last and one more to close. For {1, 2, 5} the third click goes from 2 straight to
    // 5.
    if (i > 0) Click(CentreX(cell), CentreY(cell));
    ASSERT_EQ(app.CgViewerOpen, 1) << "after click " << i + 1;
    char path[64];
    std::snprintf(path, sizeof path, "data/bg/%s_%02d.png", c.stem, c.seen[i]);
    EXPECT_STREQ(Viewer().imagePath, path);
    EXPECT_EQ(app.CgViewerPicture, c.picture);
    EXPECT_EQ(app.CgViewerVariation, c.seen[i]);
    EXPECT_EQ(A(Overlay()), 0.0);
    // The picture covers the page, and no placeholder is drawn over it.
    EXPECT_EQ(Pixel(CentreX(0), CentreY(0)), VariationColour(c.seen[i]));
    EXPECT_EQ(Pixel(10, 590), VariationColour(c.seen[i]));
  }
  Click(CentreX(cell), CentreY(cell));
  EXPECT_EQ(app.CgViewerOpen, 0);
  EXPECT_EQ(A(Viewer()), 0.0);
  // Four values expected to be 0 are added up: closing the viewer drops the hover and pressed
  // state of the page below it.
  EXPECT_EQ(app.CgHoverIndex + app.CgLastHover + app.CgPressedIndex + app.CgLastPressed, 0);
  EXPECT_EQ(Pixel(CentreX(cell), CentreY(cell)), PageColour(page));
  EXPECT_EQ(app.ScreenMode, 11);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, CgViewer,
    ::testing::Values(ViewerCase{"OnlyTheThird", 1, "EV01_01", {3}},
                      ViewerCase{"OneTwoFive", 40, "EV03_04", {1, 2, 5}},
                      ViewerCase{"FirstOfTheSecondSeries", 19, "EV02_01", {2}},
                      ViewerCase{"LastPictureLastVariation", 75, "EV06_06", {28, 29}}),
    [](const ::testing::TestParamInfo<ViewerCase>& info) { return std::string(info.param.name); });

TEST_F(CgGallery, EnterStepsTheViewerAndARightClickClosesItWithoutLeaving) {
  Flags(2)[1] = Flags(2)[4] = Flags(2)[9] = 1;
  Enter();
  MoveTo(CentreX(1), CentreY(1));
  Key(DIK_RETURN);
  ASSERT_EQ(app.CgViewerOpen, 1);
  EXPECT_EQ(app.CgViewerVariation, 1);
  Key(DIK_RETURN);
  EXPECT_EQ(app.CgViewerVariation, 4);
  // Keys and buttons do nothing else while the viewer is open.
  Key(DIK_RIGHT);
  // The arrow key is ignored, but a click still steps the viewer, so this one goes from 4 to 9
  // although it lands on the next-page button.
  Click(kNextX, kPageButtonY);
  EXPECT_EQ(app.CgViewerVariation, 9);
  EXPECT_EQ(app.CgGalleryPage, 1);

  RightClick(CentreX(1), CentreY(1));
  EXPECT_EQ(app.CgViewerOpen, 0);
  EXPECT_EQ(app.ScreenMode, 11);
  EXPECT_EQ(app.ScreenPhase, 2);

  RightClick(CentreX(1), CentreY(1));
  EXPECT_EQ(app.ScreenPhase, 3) << "outside the viewer a right click is the back button";
  Frame();
  EXPECT_EQ(app.ScreenMode, 8);
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_EQ(app.CgLayers, nullptr);
}

struct TurnCase {
  const char* name;
  int from;
  bool byKey;
  bool previous;
  int to;
};

class CgPageTurn : public CgGallery, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(CgPageTurn, TurnsWrapKeepTheLayersAndRestartTheInputDelay) {
  const TurnCase& c = GetParam();
  EnterOnPage(c.from);
  CDXLAYERMANAGER* layers = app.CgLayers;
  if (c.byKey) {
    // Key takes two frames, and the second would already run the set-up. Press, one frame and lift
    // stop at phase 1, where the reset overlay can be checked.
    PressKey(c.previous ? DIK_LEFT : DIK_RIGHT);
    Frame();
    LiftKey(c.previous ? DIK_LEFT : DIK_RIGHT);
  } else {
    Click(c.previous ? kPreviousX : kNextX, kPageButtonY);
  }
  EXPECT_EQ(app.CgGalleryPage, c.to);
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_STREQ(Overlay().imagePath, "data/dmy/null.png");
  Frame();  // the set-up keeps the layers
  EXPECT_EQ(app.CgLayers, layers);
  EXPECT_EQ(app.CgLayers->Count(), 7);
  EXPECT_STREQ(Layer(0).imagePath, ("data/if/if08bg_cg" + std::to_string(c.to) + ".png").c_str());
  EXPECT_EQ(Pixel(400, 20), PageColour(c.to));

  // The ten frames after the set-up ignore the keys, then a turn works.
  for (int i = 0; i < kInputDelay / 2; ++i) Key(DIK_RIGHT);
  // Five calls of Key at two frames each have used up the delay without turning the page.
  EXPECT_EQ(app.CgGalleryPage, c.to);
  EXPECT_EQ(app.ScreenPhase, 2);
  Key(DIK_RIGHT);
  EXPECT_EQ(app.CgGalleryPage, c.to % 7 + 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, CgPageTurn,
                         ::testing::Values(TurnCase{"LeftKeyOnTheFirstPage", 1, true, true, 7},
                                           TurnCase{"RightKeyOnTheLastPage", 7, true, false, 1},
                                           TurnCase{"PreviousButton", 3, false, true, 2},
                                           TurnCase{"NextButton", 1, false, false, 2}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

struct DelayCase {
  const char* name;
  // Plain function pointers, which lambdas without captures convert to. The input acts on the
  // fixture it is given, and the check only reads the application object.
  void (*input)(CgGallery&);
  bool (*reacted)(const CAPP&);
};

class CgInputDelay : public CgGallery, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(CgInputDelay, TheTenFramesAfterTheSetUpIgnoreAllInput) {
  Flags(2)[1] = 1;
  // The mode is set by hand because Enter returns with the delay used up, and this test needs it
  // still running.
  app.ScreenMode = 11;
  app.ScreenPhase = 1;
  // The set-up turns page 0 into page 1, from which the next-page case reaches 2.
  app.CgGalleryPage = 0;
  Frame();  // set-up
  // The input itself runs the frames that advance CgInputDelay, so an input without a frame would
  // loop forever. The call after the loop is the first one that counts.
  while (app.CgInputDelay < kInputDelay) {
    GetParam().input(*this);
    ASSERT_FALSE(GetParam().reacted(app)) << "delay frame " << app.CgInputDelay;
  }
  GetParam().input(*this);
  EXPECT_TRUE(GetParam().reacted(app));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, CgInputDelay,
    ::testing::Values(
        DelayCase{"ClickOnAnUnlockedCell", [](CgGallery& t) { t.Click(CgGallery::CentreX(1), CgGallery::CentreY(1)); },
                  [](const CAPP& a) { return a.CgViewerOpen == 1; }},
        DelayCase{"RightClick", [](CgGallery& t) { t.RightClick(400, 300); },
                  [](const CAPP& a) { return a.ScreenPhase == 3; }},
        DelayCase{"PointerOverACell", [](CgGallery& t) { t.Point(CgGallery::CentreX(1), CgGallery::CentreY(1)); },
                  [](const CAPP& a) { return a.CgHoverIndex == 2; }},
        DelayCase{"NextPageKey",
                  [](CgGallery& t) { t.Key(DIK_RIGHT); },
                  [](const CAPP& a) { return a.CgGalleryPage == 2; }}),
    [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });
