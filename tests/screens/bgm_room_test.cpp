/*
 * Drives the music room, ScreenMode 14, with pointer and key input and checks what ends up in the
 * application object. A visit starts with phase 1 and one frame, which builds the button layers
 * and moves on to phase 2. Choosing a track then swaps button images, copies the music file to a
 * temporary name and streams that copy. The chosen track and the keyboard focus are separate
 * values, but both name tracks by layer index, so either can be passed straight to Layer().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/graphics/system_motions.h"
#include "game/screens/screen_pattern.h"
#include "tests/screens/screen_input_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DIK_DOWN;
using platform::DIK_RETURN;
using platform::DIK_UP;

namespace {

// Indexes into the thirteen layers, with the background at 0. Track n sits at index n + 2, so
// track 9 is layer 11 and the overlay follows at 12.
constexpr int kBack = 1, kTrack00 = 2, kTrack01 = 3, kTrack09 = 11, kOverlay = 12;
const char* const kMusic = TW_TEST_DATA "/voice.ogg";

class BgmRoom : public ScreenInputFixture {
 public:
  // Only tracks 0 and 1 get a file; the missing-track test depends on there being none for track
  // 9.
  BgmRoom() {
    const std::string music = ScratchDir::Read(kMusic);
    ScratchDir::Write("data/bgm/BGM00.ogg", music);
    ScratchDir::Write("data/bgm/BGM01.ogg", music);
    WriteFlat("data/dmy/null.png", 8, 8, 0x00000000u);
    Boot();
  }
  void Enter() {
    app.ScreenMode = 14;
    app.ScreenPhase = 1;
    Frame();
    ASSERT_EQ(app.ScreenPhase, 2);
  }
  // Just inside a track button's top-left corner.
  void ClickTrack(int layer) { Click(static_cast<int>(X(Layer(layer))) + 2, static_cast<int>(Y(Layer(layer))) + 2); }
  CDXLAYER& Layer(int index) { return *app.BgmRoomLayers->Layer(index); }
  Kestrune::SOUND::CC3DSoundBGM& Music() { return app.StreamChannels[0]; }
  const Kestrune::SYSTEM::CFILE& MusicHolder() { return app.SoundFileHolders[2]; }
};

}  // namespace

TEST_F(BgmRoom, SetUpBuildsTheTrackButtonsFortyEightPixelsApart) {
  Enter();
  ASSERT_EQ(app.BgmRoomLayers->Count(), 13);
  EXPECT_EQ(app.BgmRoomLayers->input, app.InputObject);
  EXPECT_STREQ(Layer(0).name, "if_bg");
  EXPECT_STREQ(Layer(0).imagePath, "data/if/if10bg_bgm.png");
  EXPECT_STREQ(Layer(kBack).imagePath, "data/if/if10btn_totitle_n.png");
  // Names count from 0 and images from 1: layer 11 is if_bgm_btn_09 with if10btn_10_n.png, at y 37
  // + 48 * 9 = 469. A hit height of 31 leaves 17 rows between neighbours that belong to no button.
  for (int i = kTrack00; i <= kTrack09; ++i) {
    char name[32], image[64];
    std::snprintf(name, sizeof name, "if_bgm_btn_%02d", i - 2);
    std::snprintf(image, sizeof image, "data/if/if10btn_%02d_n.png", i - 1);
    EXPECT_STREQ(Layer(i).name, name);
    EXPECT_STREQ(Layer(i).imagePath, image);
    EXPECT_EQ(Y(Layer(i)), 37 + 48 * (i - 2));
    EXPECT_EQ(Layer(i).hitHeight, 31);
    EXPECT_EQ(A(Layer(i)), 1.0);
  }
  EXPECT_EQ(X(Layer(kTrack00)), 224);
  EXPECT_EQ(Layer(kTrack00).hitWidth, 521);
  EXPECT_EQ(X(Layer(kTrack09)), 279);
  EXPECT_EQ(Layer(kTrack09).hitWidth, 259);
  EXPECT_STREQ(Layer(kOverlay).name, "if_temporary");
  EXPECT_STREQ(Layer(kOverlay).imagePath, "data/if/if10btn_01_n.png");
  EXPECT_EQ(A(Layer(kOverlay)), 0.0);
  EXPECT_EQ(app.BgmRoomFocus, 1);
  EXPECT_EQ(app.BgmRoomSetUpDone, 1);
}

TEST_F(BgmRoom, AChosenTrackPlaysOnTheMusicChannelAndTheOneBeforeIsEmptied) {
  Enter();
  ClickTrack(kTrack00);
  EXPECT_EQ(app.BgmRoomTrack, kTrack00);
  EXPECT_STREQ(Layer(kTrack00).imagePath, "data/if/if10btn_01_c.png");
  EXPECT_EQ(A(Layer(kTrack00)), 1.0);
  // A temporary copy of the track is what the channel streams.
  const std::string firstCopy = MusicHolder().FileName();
  EXPECT_NE(firstCopy, "data/bgm/BGM00.ogg");
  EXPECT_TRUE(MusicHolder().DeletesOnClose());
  EXPECT_EQ(ScratchDir::Read(firstCopy), ScratchDir::Read("data/bgm/BGM00.ogg"));
  EXPECT_EQ(Music().path, firstCopy);
  EXPECT_EQ(Music().category, 2);
  EXPECT_EQ(Music().segments, 32);
  EXPECT_EQ(Music().seconds, 10);
  EXPECT_EQ(Music().playing, 1);

  ClickTrack(kTrack01);
  EXPECT_EQ(app.BgmRoomTrack, kTrack01);
  EXPECT_STREQ(Layer(kTrack01).imagePath, "data/if/if10btn_02_c.png");
  EXPECT_STREQ(Layer(kTrack00).imagePath, "data/dmy/null.png");
  EXPECT_EQ(A(Layer(kTrack00)), 0.0);
  EXPECT_EQ(Layer(kTrack00).hitWidth, 521) << "an emptied button stays clickable";
  EXPECT_FALSE(ScratchDir::Exists(firstCopy)) << "the last track's copy goes with it";
  EXPECT_EQ(Music().playing, 1);

  // Going back to an emptied button works because its hit area survived; its image and its opacity
  // both have to be restored.
  ClickTrack(kTrack00);
  EXPECT_EQ(app.BgmRoomTrack, kTrack00);
  EXPECT_STREQ(Layer(kTrack00).imagePath, "data/if/if10btn_01_c.png");
  EXPECT_EQ(A(Layer(kTrack00)), 1.0);
  EXPECT_STREQ(Layer(kTrack01).imagePath, "data/dmy/null.png");

  // The playing track again: a fresh copy from the beginning, still chosen.
  const std::string copy = MusicHolder().FileName();
  // The chosen and the previous button are now the same one, so emptying the previous button after
  // marking the new one would blank it. The last two checks catch that.
  ClickTrack(kTrack00);
  EXPECT_NE(MusicHolder().FileName(), copy);
  EXPECT_EQ(Music().path, MusicHolder().FileName());
  EXPECT_EQ(Music().playing, 1);
  EXPECT_STREQ(Layer(kTrack00).imagePath, "data/if/if10btn_01_c.png");
  EXPECT_EQ(A(Layer(kTrack00)), 1.0);
}

TEST_F(BgmRoom, AMissingTrackLeavesTheChannelSilentButTheButtonChosen) {
  Enter();
  ClickTrack(kTrack00);
  ASSERT_EQ(Music().playing, 1);
  ClickTrack(kTrack09);  // no BGM09.ogg
  // The old music stops even though nothing replaces it, so track 0 does not play on under another
  // chosen button.
  EXPECT_EQ(Music().playing, 0);
  EXPECT_STREQ(Layer(kTrack09).imagePath, "data/if/if10btn_10_c.png");
  EXPECT_EQ(app.BgmRoomTrack, kTrack09);
  EXPECT_EQ(app.ScreenMode, 14);
}

struct FocusCase {
  const char* name;
  int pointerX, pointerY;  // where the pointer rests first
  std::uint8_t key;
  int focus;  // after the key
};

// The focus is 0 with the pointer over nothing, 1 over a control, and a layer index from 2 to 11
// once a key has picked a track. From 1, up goes to 11 and down to 2; from 0 both keys give 2.
class BgmRoomFocus : public BgmRoom, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(BgmRoomFocus, UpAndDownFocusATrackAndEnterPlaysIt) {
  const FocusCase& c = GetParam();
  Enter();
  Point(c.pointerX, c.pointerY);
  Key(c.key);
  EXPECT_EQ(app.BgmRoomFocus, c.focus);
  const CDXLAYER& focused = Layer(c.focus);
  // The key also carries the pointer to one pixel inside the button, so the hover state and the
  // overlay follow as they would for a mouse.
  EXPECT_EQ(app.mouseState.x, X(focused) + 1);
  EXPECT_EQ(app.mouseState.y, Y(focused) + 1);
  EXPECT_EQ(app.BgmRoomHoverIndex, c.focus);
  EXPECT_EQ(X(Layer(kOverlay)), X(focused)) << "the overlay shows the focused button";

  Key(DIK_RETURN);
  EXPECT_EQ(app.BgmRoomTrack, c.focus);
  EXPECT_EQ(app.BgmRoomFocus, c.focus) << "the focus stays until the pointer moves";

  Point(700, 580);
  EXPECT_EQ(app.BgmRoomFocus, 0) << "moved onto nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, BgmRoomFocus,
    ::testing::Values(FocusCase{"OverAControlUpTakesTheLastTrack", 780, 20, DIK_UP, kTrack09},
                      FocusCase{"OverAControlDownTakesTheFirstTrack", 780, 20, DIK_DOWN, kTrack00},
                      FocusCase{"OverNothingUpTakesTheFirstTrack", 20, 580, DIK_UP, kTrack00},
                      FocusCase{"OverNothingDownTakesTheFirstTrack", 20, 580, DIK_DOWN, kTrack00}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

TEST_F(BgmRoom, TheFocusWrapsAroundTheTracksAndAMovedPointerDropsIt) {
  Enter();
  Point(780, 20);
  Key(DIK_DOWN);
  ASSERT_EQ(app.BgmRoomFocus, kTrack00);
  Key(DIK_UP);
  EXPECT_EQ(app.BgmRoomFocus, kTrack09);
  Key(DIK_DOWN);
  EXPECT_EQ(app.BgmRoomFocus, kTrack00);
  Key(DIK_DOWN);
  EXPECT_EQ(app.BgmRoomFocus, kTrack01);
  // The pointer stays on the same button, but a real move replaces the focused index 3 with the
  // plain 1. The next up therefore goes to the last track instead of stepping back to track 0.
  Point(X(Layer(kTrack01)) + 5, Y(Layer(kTrack01)) + 5);
  EXPECT_EQ(app.BgmRoomFocus, 1);
  Key(DIK_UP);
  EXPECT_EQ(app.BgmRoomFocus, kTrack09);
}

struct LeaveCase {
  const char* name;
  bool rightClick;
};

class BgmRoomLeave : public BgmRoom, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(BgmRoomLeave, LeavingStopsTheMusicAndTheNextVisitStartsWithFreshButtons) {
  Enter();
  ClickTrack(kTrack00);
  ASSERT_EQ(Music().playing, 1);
  if (GetParam().rightClick) {
    RightClick(400, 300);
  } else {
    Click(780, 20);
  }
  EXPECT_EQ(Music().playing, 0);
  // Leaving takes two steps: the click stops the music and sets phase 3, and the next frame drops
  // the layers and hands over to mode 8, phase 1.
  EXPECT_EQ(app.ScreenPhase, 3);
  Frame();
  EXPECT_EQ(app.ScreenMode, 8);
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_EQ(app.BgmRoomLayers, nullptr);
  EXPECT_EQ(app.BgmRoomSetUpDone, 0);
  EXPECT_EQ(app.BgmRoomTrack, kTrack00) << "kept for the next visit";

  app.ScreenMode = 14;
  app.ScreenPhase = 1;
  Frame();
  EXPECT_STREQ(Layer(kTrack00).imagePath, "data/if/if10btn_01_n.png");
  // BgmRoomTrack still holds 2 while the new layers show their normal images, so this click treats
  // track 0 as the previous choice.
  ClickTrack(kTrack01);
  EXPECT_STREQ(Layer(kTrack00).imagePath, "data/dmy/null.png")
      << "the first choice of a visit empties the button chosen last time";
  EXPECT_EQ(A(Layer(kTrack00)), 0.0);
}

INSTANTIATE_TEST_SUITE_P(Ways, BgmRoomLeave,
                         ::testing::Values(LeaveCase{"BackButton", false}, LeaveCase{"RightClickAnywhere", true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });
