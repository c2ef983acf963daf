/*
 * Runs the two screens before the title, the logo in mode 6 and the notice in mode 7, on a
 * simulated clock and watches their phases, layer motions and one pixel in the middle. Both go
 * through set-up, running and leaving as phases 1, 2 and 3, and the leaving frame names the next
 * mode. The logo is red, the notice blue and the cleared screen white, so the pixel tells what is
 * drawn.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/graphics/system_motions.h"
#include "game/screens/screen_pattern.h"
#include "tests/screens/screen_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DIK_RETURN;

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFFu, kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;

class LogoScreens : public ScreenFixture {
 protected:
  LogoScreens() {
    WriteFlat("data/if/if01bg_logo.png", 800, 600, kRed);
    WriteFlat("data/if/if02bg_attention.png", 800, 600, kBlue);
    Boot();
  }
  // Looks the layer up afresh on every call, because the layers are gone once the screen has been
  // left.
  CDXLAYER* Logo() { return Named(app.LogoLayers, "lay_bg01"); }
};

}  // namespace

TEST_F(LogoScreens, WithoutInputTheLogoFadesInHoldsThreeSecondsFadesOutAndTheNoticeFollows) {
  ASSERT_EQ(app.ScreenMode, 6);
  ASSERT_EQ(app.ScreenPhase, 1);
  Frame();  // set-up
  ASSERT_NE(Logo(), nullptr);
  EXPECT_EQ(app.ScreenPhase, 2);
  EXPECT_EQ(Logo()->motion, SystemMotion(app, kSysFadein250ms));
  EXPECT_EQ(Pixel(400, 300), kWhite) << "the fade starts from invisible over the white clear";

  const std::int64_t start = backend.now;
  std::vector<CDXMOTIONMANAGER*> motions{Logo()->motion};
  bool shownWhole = false;
  // Notes a motion when it differs from the last one noted, which leaves the order of the motions
  // without repeats. The limit of ten simulated seconds stops a logo that never ends.
  while (app.ScreenPhase == 2) {
    Frame();
    if (Logo() != nullptr && Logo()->motion != motions.back()) motions.push_back(Logo()->motion);
    // Pure red needs full opacity; during a fade the white behind it shows through.
    if (Pixel(400, 300) == kRed) shownWhole = true;
    ASSERT_LT(backend.now - start, 10 * backend.frequency);
  }
  EXPECT_EQ(motions, (std::vector<CDXMOTIONMANAGER*>{SystemMotion(app, kSysFadein250ms),
                                                     SystemMotion(app, kSysTimeWait3000ms),
                                                     SystemMotion(app, kSysFadeout250ms)}));
  EXPECT_TRUE(shownWhole);
  EXPECT_EQ(app.LogoStep, 2) << "the step stays on the last motion";
  const double seconds = double(backend.now - start) / backend.frequency;
  // The three motions last 0.25, 3 and 0.25 seconds, 3.5 together. The range from 3.3 to 4.5
  // leaves room for whole frames and the steps between motions.
  EXPECT_GT(seconds, 3.0 + 0.3);
  EXPECT_LT(seconds, 3.0 + 1.5);

  Frame();  // leave: nothing is drawn
  EXPECT_EQ(app.LogoLayers, nullptr);
  EXPECT_EQ(app.ScreenMode, 7);
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_EQ(Pixel(400, 300), kWhite);

  Frame();  // the notice's set-up
  CDXLAYER* notice = Named(app.AttentionLayers, "lay_bg01");
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(A(*notice), 0.0);
  EXPECT_EQ(Pixel(400, 300), kWhite);
  std::vector<CDXMOTIONMANAGER*> noticeMotions{notice->motion};
  const int frames = FramesUntilModeLeaves(7);
  EXPECT_EQ(app.ScreenMode, 8);
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_EQ(app.AttentionLayers, nullptr);
  // At 16 ms a frame the three seconds alone take 187 full frames.
  EXPECT_GT(frames, 3000 / 16);
}

TEST_F(LogoScreens, TheNoticeEndsWithTheSlowFadeOut) {
  Frame();
  LeftUp(10, 10);
  Frames(3);  // skip, leave, the notice's set-up
  ASSERT_EQ(app.ScreenMode, 7);
  CDXMOTIONMANAGER* last = nullptr;
  while (app.ScreenMode == 7 && app.ScreenPhase != 3) {
    // Read before the frame runs, since that frame may end the screen and take the layer with it.
    // What remains is the motion of the last running frame.
    if (CDXLAYER* notice = Named(app.AttentionLayers, "lay_bg01")) last = notice->motion;
    Frame();
  }
  EXPECT_EQ(last, SystemMotion(app, kSysFadeout500ms));
}

struct SkipCase {
  const char* name;
  void (*input)(ScreenFixture&);  // given before one run frame
  bool skips;
};

class LogoSkip : public LogoScreens, public ::testing::WithParamInterface<SkipCase> {};

// Input is given after one quiet running frame, so a skip cannot come from the set-up. Five
// further frames are far too few for the logo to end by itself, so a screen still in phase 2 means
// the input was ignored.
TEST_P(LogoSkip, ReleasesSkipAtOnceHeldButtonsDoNot) {
  Frame();  // set-up
  Frame();  // a run frame without input
  GetParam().input(*this);
  Frame();
  if (GetParam().skips) {
    EXPECT_EQ(app.ScreenPhase, 3);
    Frame();
    EXPECT_EQ(app.ScreenMode, 7) << "the frame after the click leaves";
    EXPECT_EQ(app.LogoLayers, nullptr);
  } else {
    Frames(5);
    EXPECT_EQ(app.ScreenMode, 6);
    EXPECT_EQ(app.ScreenPhase, 2);
  }
}

// The Enter case runs a frame of its own between press and release, so that the release comes as a
// change the next frame can see. Holding a button or letting go of the right one does not skip.
INSTANTIATE_TEST_SUITE_P(
    Inputs, LogoSkip,
    ::testing::Values(
        SkipCase{"LeftRelease", [](ScreenFixture& t) { t.LeftUp(5, 5); }, true},
        SkipCase{"PressAndReleaseInOneFrame", [](ScreenFixture& t) { t.LeftDown(5, 5), t.LeftUp(5, 5); }, true},
        SkipCase{"EnterRelease",
                 [](ScreenFixture& t) {
                   t.PressKey(DIK_RETURN);
                   t.Frame();
                   t.LiftKey(DIK_RETURN);
                 },
                 true},
        SkipCase{"LeftHeld", [](ScreenFixture& t) { t.LeftDown(5, 5); }, false},
        SkipCase{"EnterHeld", [](ScreenFixture& t) { t.PressKey(DIK_RETURN); }, false},
        SkipCase{"RightRelease", [](ScreenFixture& t) { t.RightUp(5, 5); }, false}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

TEST_F(LogoScreens, AClickDuringTheSetUpFrameIsNotSeen) {
  LeftUp(5, 5);
  Frame();  // set-up: input is not looked at, and the tail ends the click
  Frame();
  EXPECT_EQ(app.ScreenMode, 6);
  EXPECT_EQ(app.ScreenPhase, 2);
}

TEST_F(LogoScreens, AMissingPictureGivesABlankScreenOfTheSameLength) {
  const auto logoFrames = [this] {
    app.ScreenMode = 6;
    app.ScreenPhase = 1;
    return FramesUntilModeLeaves(6);
  };
  const int withPicture = logoFrames();
  // The second pass sets the screen up again and looks for the file then, so removing it now is
  // enough.
  std::remove("data/if/if01bg_logo.png");
  // Going back from the notice to mode 6 by hand bypasses its leaving phase. Its layers are
  // deleted here and the pointer cleared so that they are not deleted twice.
  DeleteLayerManager(app.AttentionLayers);
  app.AttentionLayers = nullptr;
  int blankWhite = 0;
  app.ScreenMode = 6;
  app.ScreenPhase = 1;
  int without = 0;
  while (app.ScreenMode == 6 && without < 2000) {
    Frame();
    ++without;
    if (Pixel(400, 300) == kWhite) ++blankWhite;
  }
  // The length comes from the motions, which run on a layer without a picture just the same.
  EXPECT_EQ(without, withPicture);
  EXPECT_EQ(blankWhite, without);
}

TEST_F(LogoScreens, TheShortMenuCommandWaitsForTheTitle) {
  Frame();
  Send(platform::MessageKind::Command, 3);
  ASSERT_EQ(app.ShortMenuOpen, 1);
  Frames(3);
  // The request stays at 1 while the logo runs on, so it is neither dropped nor allowed to cut the
  // logo short.
  EXPECT_EQ(app.ShortMenuOpen, 1);
  EXPECT_NE(Logo(), nullptr) << "the logo goes on under the waiting command";
  EXPECT_EQ(app.ScreenPhase, 2);
}
