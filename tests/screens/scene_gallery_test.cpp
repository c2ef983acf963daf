/*
 * Checks the scene gallery through its fixture: which scenes unlock, how the short last page
 * behaves, and how a replay or the way back leaves the screen. Tests set the seen flags first,
 * because entering computes the unlocked flags and the covered cells from them. Scenes count from
 * 1 and cells from 0, twelve to a page, so cell c on page p shows scene 12 * (p - 1) + c + 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/screens/gallery_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DIK_LEFT;
using platform::DIK_RETURN;

namespace {

constexpr int kBackX = 780, kBackY = 20;

class SceneGallery : public GalleryFixture {
 public:
  SceneGallery() : GalleryFixture("data/if/if09", "bg_sce", 6) {
    WriteFlat("data/if/if09obj_thum13_s_o.png", 160, 120, kOver);
  }
  // Int 1 of an entry marks the scene as seen; int 0 is the unlocked flag that the gallery works
  // out from it.
  int* Flags(int scene) { return app.configData.SceneFlags[scene]; }
  void Enter() { GalleryFixture::Enter(12, app.SceneGalleryPage); }
  void TurnBack() {
    Key(DIK_LEFT);
    // Waits out the input delay after the page turn, so the next click is not ignored.
    Frames(kInputDelay);
  }
  CDXLAYER& Layer(int index) { return *app.SceneGalleryLayers->Layer(index); }
};

}  // namespace

TEST_F(SceneGallery, OnlyASeenFlagOfExactlyOneUnlocksAScene) {
  Flags(1)[1] = 1;
  Flags(2)[1] = 2;
  Flags(3)[1] = -1;
  Flags(4)[2] = 1;  // another int of the entry
  Flags(5)[0] = 1;  // a stale unlocked flag
  Flags(12)[1] = 1;
  Enter();
  ASSERT_NE(app.SceneGalleryLayers, nullptr);
  ASSERT_EQ(app.SceneGalleryLayers->Count(), 6);
  EXPECT_STREQ(Layer(5).name, "lay_if08");
  EXPECT_STREQ(Layer(0).imagePath, "data/if/if09bg_sce1.png");
  // Scene 5 starts with its unlocked flag set but unseen, so its 0 shows that old flags are
  // overwritten.
  const int unlocked[] = {1, 0, 0, 0, 0};
  for (int scene = 1; scene <= 5; ++scene) EXPECT_EQ(Flags(scene)[0], unlocked[scene - 1]) << "scene " << scene;
  for (int cell = 0; cell < kGalleryCells; ++cell)
    EXPECT_EQ(Covered(cell), cell != 0 && cell != 11) << "cell " << cell;
}

TEST_F(SceneGallery, TheLastPageHasFiveScenesAndItsOtherCellsNeverReact) {
  // Page 6 begins at scene 12 * 5 + 1 = 61 and ends at 65. Entries 66 to 72 are marked seen too,
  // to show that the cells behind them stay dead.
  for (int scene = 61; scene <= 72; ++scene) Flags(scene)[1] = 1;
  Flags(65)[1] = 0;
  Enter();
  TurnBack();
  ASSERT_EQ(app.SceneGalleryPage, 6) << "back from the first page is the last";
  EXPECT_EQ(Pixel(400, 20), PageColour(6));
  for (int cell = 0; cell < kGalleryCells; ++cell) EXPECT_EQ(Covered(cell), cell == 4) << "cell " << cell;
  EXPECT_EQ(X(Layer(4)), 876) << "a locked last cell parks the placeholder";
  EXPECT_EQ(Flags(66)[0], 0) << "entries past the last scene are not recomputed";
  for (int cell = 5; cell < kGalleryCells; ++cell) {
    Click(CentreX(cell), CentreY(cell));
    EXPECT_EQ(app.ScreenPhase, 2) << "cell " << cell;
    EXPECT_EQ(app.SceneHoverIndex, 0);
  }
  Click(CentreX(4), CentreY(4));
  EXPECT_EQ(app.ScreenPhase, 2) << "an unseen scene does not react";
  Click(CentreX(3), CentreY(3));
  // Cell 3 is scene 61 + 3 = 64.
  EXPECT_STREQ(app.saveState.scenarioScript, "data/scp/sceview64.txt");
}

TEST_F(SceneGallery, AReplayRunsTheScenesScriptInTheGameAndTheGalleryReopensOnItsPage) {
  // Scene 13 is the first cell of page 2, so the replay starts from a page other than the first.
  Flags(13)[1] = 1;
  app.saveState.resumeLine = 7;
  Enter();
  Key(platform::DIK_RIGHT);
  Frames(kInputDelay);
  ASSERT_EQ(app.SceneGalleryPage, 2);

  Point(CentreX(0), CentreY(0));
  EXPECT_STREQ(Layer(5).imagePath, "data/if/if09obj_thum13_s_o.png");
  EXPECT_EQ(Pixel(CentreX(0), CentreY(0)), kOver);
  EXPECT_EQ(app.SceneHoverIndex, 1);
  Key(DIK_RETURN);  // Enter acts on the cell under the pointer
  // The replay changes the script, the resume flag and the mode that follows the game; the frame
  // after that only leaves.
  EXPECT_EQ(app.ReplayState, 1);
  EXPECT_STREQ(app.saveState.scenarioScript, "data/scp/sceview13.txt");
  EXPECT_EQ(app.saveState.resumeFlag, 1);
  EXPECT_EQ(app.saveState.resumeLine, 7) << "the rest of the save block is left as it was";
  EXPECT_EQ(app.AfterGameMode, 9);
  EXPECT_EQ(app.ScreenPhase, 3);

  Frame();  // leave
  EXPECT_EQ(app.SceneGalleryLayers, nullptr);
  EXPECT_EQ(app.ScreenMode, 9);
  EXPECT_EQ(app.ScreenPhase, 1);

  // The game's leave returns here with phase 1; the page survives.
  app.ScreenMode = 12;
  app.ScreenPhase = 1;
  app.AfterGameMode = 8;
  Frame();
  ASSERT_NE(app.SceneGalleryLayers, nullptr);
  EXPECT_EQ(app.SceneGalleryPage, 2);
  EXPECT_STREQ(Layer(0).imagePath, "data/if/if09bg_sce2.png");
  EXPECT_EQ(app.ReplayState, 1) << "only the title clears it";
  EXPECT_FALSE(Covered(0));
}

struct LeaveCase {
  const char* name;
  bool rightClick;
};

class SceneGalleryLeave : public SceneGallery, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(SceneGalleryLeave, BackAndARightClickAnywhereReturnToTheTitle) {
  Flags(1)[1] = 1;
  Enter();
  app.AfterGameMode = 9;  // as a replay left it
  // The right click lands on an unlocked scene and must still go back, not start its replay.
  if (GetParam().rightClick) RightClick(CentreX(0), CentreY(0));
  else Click(kBackX, kBackY);
  EXPECT_EQ(app.AfterGameMode, 8);
  EXPECT_EQ(app.ReplayState, 0);
  EXPECT_EQ(app.ScreenPhase, 3);
  Frame();
  EXPECT_EQ(app.ScreenMode, 8);
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_EQ(app.SceneGalleryLayers, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, SceneGalleryLeave,
                         ::testing::Values(LeaveCase{"BackButton", false}, LeaveCase{"RightClick", true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });
