/*
 * Drives the title screen frame by frame on scratch files and checks what it shows, stores, plays
 * and hands on. The fixture writes flat-coloured pictures and a short tone, boots the application
 * and puts it in mode 8, phase 1. From there the phases run in order: 1 sets up and fades in, 2
 * runs the menu, 3 leaves for the mode in TitleNextMode. Input helpers only queue events, so a
 * test must run a frame before it looks at layers, pixels or application fields. Rows count from 1
 * in the helpers and in TitleHoverFrames, but TitleFocus counts from 0, with -1 for no row.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>

#include <gmock/gmock.h>

#include "engine/graphics/system_motions.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/stream_files.h"
#include "platform/file_system.h"
#include "tests/screens/ogg_fixture.h"
#include "tests/screens/screen_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DIK_DOWN;
using platform::DIK_RETURN;
using platform::DIK_UP;

namespace {

// Alpha is the top byte, then red, green and blue. Every button state has a colour of its own, so
// one pixel tells which picture is on top.
constexpr std::uint32_t kGrey = 0xFF808080u, kBlue = 0xFF0000FFu, kGreen = 0xFF00C000u, kRed = 0xFFFF0000u,
                        kYellow = 0xFFFFFF00u;
// Both lists are in row order, top to bottom. The extras have four names because row 5 keeps the
// end button in either menu.
constexpr const char* kMain[] = {"hazime", "tuzuki", "omake", "config", "end"};
constexpr const char* kExtras[] = {"cg", "sce", "bgm", "title"};

// Row k (1 to 5): top-left corner and a point inside.
int RowY(int row) { return 361 + 49 * (row - 1); }

class TitleScreen : public ScreenFixture {
 protected:
  // The member music is initialised before this body runs, although it is declared further down,
  // so it can be written here. All files are in place before the first frame looks for them.
  TitleScreen() {
    WriteFlat("data/if/if03bg_title.png", 800, 600, kGrey);
    // Main buttons blue, over green, pressed red; extras' normal yellow.
    for (const char* name : kMain) WriteButton(name, kBlue);
    for (const char* name : kExtras) WriteButton(name, kYellow);
    ScratchDir::Write("data/bgm/bgm00.ogg", music);
    Boot();
    Enter();
  }
  static void WriteButton(const char* name, std::uint32_t normal) {
    const std::string base = std::string("data/if/if03btn_") + name;
    WriteFlat(base + "_n.png", 145, 36, normal);
    WriteFlat(base + "_o.png", 145, 36, kGreen);
    WriteFlat(base + "_c.png", 145, 36, kRed);
  }
  // Sends a release without a press, which is enough because a row acts on the release. No frame
  // runs here.
  void ClickAt(int x, int y) {
    MoveTo(x, y);
    LeftUp(x, y);
  }
  void PressAt(int x, int y) {
    MoveTo(x, y);
    LeftDown(x, y);
  }
  // Sets mode and phase directly, as another screen does when it returns to the title. Other
  // application state, such as TitleExtrasShown, is left as it was.
  void Enter() {
    app.ScreenMode = 8;
    app.ScreenPhase = 1;
  }
  // Set-up frames until the run phase.
  int FadeIn() {
    // The limit keeps a set-up that never finishes from hanging the test; the phase is then still
    // 1 and the result is 200. Outside phase 1 no frame runs and the result is 0.
    int frames = 0;
    while (app.ScreenPhase == 1 && frames < 200) {
      Frame();
      ++frames;
    }
    return frames;
  }
  const std::string music = ToneOgg(8000);
  // The settings file is compared as the plain memory image of the structure, byte for byte.
  static std::string Stored(const ConfigData& config) {
    return std::string(reinterpret_cast<const char*>(&config), sizeof config);
  }
  // Valid only while the title is up: TitleLayers is null again after the leave.
  CDXLAYER* Layer(int index) { return app.TitleLayers->Layer(index); }
  // The row's normal, over and pressed layers as shown (A = 1) or not.
  std::string RowShows(int row) {
    std::string s;
    // Layer 0 is the background and each row has three layers after it. Row 2 has layers 4, 5 and
    // 6, so with only layer 5 shown the result is "-o-".
    for (int state = 0; state < 3; ++state) s += A(*Layer(1 + 3 * (row - 1) + state)) == 1.0 ? "noc"[state] : '-';
    return s;
  }
  void ClickRow(int row) {
    // x 340 lies inside the buttons, which span 329 to 474. The frame after it carries out the
    // row's action, but a leave needs one more frame.
    ClickAt(340, RowY(row) + 10);
    Frame();
  }
};

}  // namespace

TEST_F(TitleScreen, SetUpFadesTheLayersInThenStartsTheLoopingTitleMusic) {
  // Values other than zero, so that the zeros checked below prove a reset.
  app.saveState.localClear = 1;
  for (int& flag : app.saveState.RouteFlags) flag = 1;
  app.configData.globalClear = 1;  // a change for the set-up to store
  Frame();
  ASSERT_NE(app.TitleLayers, nullptr);
  // One background and five rows of three states: 1 + 5 * 3.
  ASSERT_EQ(app.TitleLayers->Count(), 16);
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), Stored(app.configData)) << "every set-up frame stores the settings";
  EXPECT_EQ(app.saveState.localClear, 0);
  for (int flag : app.saveState.RouteFlags) EXPECT_EQ(flag, 0);

  EXPECT_STREQ(Layer(0)->name, "lay_bg01");
  EXPECT_EQ(Layer(0)->motion, SystemMotion(app, kSysFadein250ms));
  const char* names[] = {"lay_if04n", "lay_if04o", "lay_if04c"};
  const char* images[] = {"data/if/if03btn_config_n.png", "data/if/if03btn_config_o.png",
                          "data/if/if03btn_config_c.png"};
  for (int state = 0; state < 3; ++state) {
    // Layers 10 to 12 belong to row 4, whose top is 361 + 49 * 3 = 508.
    const CDXLAYER& layer = *Layer(10 + state);
    EXPECT_STREQ(layer.name, names[state]);
    EXPECT_STREQ(layer.imagePath, images[state]);
    EXPECT_EQ(X(layer), 329);
    EXPECT_EQ(Y(layer), 508);
    EXPECT_EQ(layer.width, 145);
    EXPECT_EQ(layer.height, 36);
    // Only the normal picture fades in; the over and pressed ones are hidden at once, or they
    // would cover it.
    EXPECT_EQ(layer.motion, SystemMotion(app, state == 0 ? kSysFadein250ms : kSysHide0ms));
  }
  EXPECT_STREQ(Layer(13)->imagePath, "data/if/if03btn_end_n.png");

  const int frames = FadeIn();
  // The whole-number division gives 15 frames as the lower bound.
  EXPECT_GE(frames, 250 / 16) << "the phase waits for the quarter-second fade";
  EXPECT_LT(frames, 40);
  EXPECT_EQ(app.TitleSetUpStarted, 0);
  EXPECT_EQ(app.TitleFocus, -1);
  Frame();
  EXPECT_EQ(Pixel(10, 10), kGrey);
  EXPECT_EQ(Pixel(400, RowY(1) + 18), kBlue);
  EXPECT_EQ(Pixel(400, RowY(5) + 18), kBlue);

  // The music took the one sound path: its temporary copy, then the channel.
  const Kestrune::SYSTEM::CFILE& holder = app.SoundFileHolders[kMusicHolder];
  EXPECT_TRUE(holder.DeletesOnClose());
  EXPECT_TRUE(platform::IsTemporaryCopy(holder.FileName()));
  EXPECT_EQ(ScratchDir::Read(holder.FileName()), music);
  const Kestrune::SOUND::CC3DSoundBGM& channel = app.StreamChannels[0];
  EXPECT_EQ(channel.category, 2);
  EXPECT_EQ(channel.segments, 32);
  EXPECT_EQ(channel.seconds, 10);
  EXPECT_EQ(channel.path, holder.FileName());
  EXPECT_EQ(channel.playing, 1);
  EXPECT_EQ(channel.source->loop, 1);
}

// The title tune is shorter than its ten-second buffer; it loops from the
// first fill, also when the last music before it played only once.
TEST_F(TitleScreen, TheTitleMusicLoopsWithoutAGapFromItsFirstPass) {
  // Stands for earlier music that played once; it must come before the set-up starts the title
  // tune.
  app.StreamChannels[0].SetLoop(0);
  FadeIn();
  Kestrune::SOUND::CC3DSoundBGM& channel = app.StreamChannels[0];
  ASSERT_EQ(channel.playing, 1);
  backend.audio.Capture(channel.soundBuffer);
  backend.AdvanceMs(6000);
  const std::vector<std::uint8_t>& bytes = backend.audio.Heard(channel.soundBuffer);
  // At least 80000 bytes must have been heard, since a nearly empty capture would pass the check
  // for quiet without proving anything.
  ASSERT_GE(bytes.size(), 2u * 5 * 8000);
  EXPECT_LT(MeasureTone(bytes).longestQuiet, 8000u / 50);
}

TEST_F(TitleScreen, TheRowUnderThePointerShowsItsOverOrPressedLayerAndCountsItsFrames) {
  FadeIn();
  MoveTo(340, RowY(2) + 5);
  Frame();
  EXPECT_EQ(RowShows(2), "-o-");
  EXPECT_EQ(RowShows(1), "n--");
  EXPECT_EQ(Pixel(400, RowY(2) + 18), kGreen);
  EXPECT_EQ(app.TitleHoverFrames[2], 1);
  Frame();
  EXPECT_EQ(app.TitleHoverFrames[2], 2) << "the over sound plays on the first frame only";

  // Both ends of the rectangle are inside; the next pixel is not.
  for (const auto& [x, y, row] : {std::tuple{329, RowY(3), 3}, std::tuple{474, RowY(3) + 36, 3},
                                  std::tuple{475, RowY(3), 0}, std::tuple{329, RowY(3) + 37, 0}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    // Leaving the rows first clears the counts, so a hit reads exactly 1. Row 3 starts at y 459:
    // 495 is still inside and 496 is not, so the sensitive area is one pixel larger each way than
    // the 145 by 36 picture.
    MoveTo(10, 10);
    Frame();
    MoveTo(x, y);
    Frame();
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(app.TitleHoverFrames[k], k == row ? 1 : 0);
  }

  PressAt(340, RowY(1) + 5);
  Frame();
  EXPECT_EQ(RowShows(1), "--c");
  EXPECT_EQ(Pixel(400, RowY(1) + 18), kRed);
  ClickAt(10, 10);  // released outside: nothing
  Frame();
  EXPECT_EQ(RowShows(1), "n--");
  EXPECT_EQ(app.ScreenPhase, 2);

  PressAt(10, 10);
  Frame();
  ClickAt(340, RowY(1) + 5);  // pressed outside, released inside: a click
  Frame();
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_EQ(app.TitleNextMode, 9);
}

TEST_F(TitleScreen, EachRowLeavesForItsScreenAndTheLeaveKeepsTheMusicAndEmptiesTheBacklog) {
  struct Case {
    int extras, row, mode;
    int CAPP::*set;  // a member the action sets, -1 before
    int value;
  };
  // The rows that stay on the title are absent: extras and back swap the menu, and end asks to
  // quit. A null member means that only the mode is checked.
  const Case cases[] = {
      {0, 1, 9, nullptr, 0},
      {0, 2, 10, &CAPP::LoadReturnMode, 8},
      {0, 4, 15, &CAPP::ConfigReturnMode, 8},
      {1, 1, 11, &CAPP::CgGalleryPage, 0},
      {1, 2, 12, &CAPP::SceneGalleryPage, 0},
      {1, 3, 14, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "extras " << c.extras << " row " << c.row);
    app.TitleExtrasShown = c.extras;
    Enter();
    FadeIn();
    // Set after the fade-in, so the value found later can only come from the click.
    if (c.set != nullptr) app.*c.set = -1;
    app.backlog.used[7] = 1;
    std::strcpy(app.backlog.texts[7], "old message");
    app.BacklogRing->cursor = 7;
    app.configData.textSpeed = c.row;  // a change for the leave to store
    ClickRow(c.row);
    // The click's frame only picks the destination and sets the member; the layers and the backlog
    // go in the next one.
    ASSERT_EQ(app.ScreenPhase, 3);
    if (c.set != nullptr) {
      EXPECT_EQ(app.*c.set, c.value);
    }
    Frame();  // leave
    EXPECT_EQ(app.ScreenMode, c.mode);
    EXPECT_EQ(app.ScreenPhase, 1);
    EXPECT_EQ(app.TitleLayers, nullptr);
    EXPECT_EQ(app.backlog.used[7], 0);
    EXPECT_EQ(app.backlog.texts[7][0], '\0');
    EXPECT_EQ(app.BacklogRing->cursor, 0);
    EXPECT_EQ(ScratchDir::Read("config/conf.dat"), Stored(app.configData));
    EXPECT_TRUE(platform::IsTemporaryCopy(app.SoundFileHolders[kMusicHolder].FileName()))
        << "the title music's file stays for the next screen";
  }
}

TEST_F(TitleScreen, ExtrasAndBackSwapThePicturesInPlaceAndTheExtrasMenuOutlivesTheScreen) {
  FadeIn();
  ClickRow(3);
  EXPECT_EQ(app.ScreenPhase, 2);
  EXPECT_EQ(app.TitleExtrasShown, 1);
  EXPECT_STREQ(Layer(1)->imagePath, "data/if/if03btn_cg_n.png");
  EXPECT_STREQ(Layer(11)->imagePath, "data/if/if03btn_title_o.png");
  EXPECT_STREQ(Layer(13)->imagePath, "data/if/if03btn_end_n.png");
  EXPECT_STREQ(Layer(0)->imagePath, "data/if/if03bg_title.png");
  // The pointer still rests on row 3, so row 1 shows its normal picture.
  EXPECT_EQ(Pixel(400, RowY(1) + 18), kYellow);

  ClickRow(4);  // back to the main menu
  EXPECT_EQ(app.TitleExtrasShown, 0);
  EXPECT_STREQ(Layer(1)->imagePath, "data/if/if03btn_hazime_n.png");
  EXPECT_EQ(Pixel(400, RowY(1) + 18), kBlue);

  ClickRow(3);
  // The same spot now means another row action, because the first click swapped the menu.
  ClickRow(3);  // the BGM room
  Frame();
  ASSERT_EQ(app.ScreenMode, 14);
  Enter();  // returning
  Frame();
  EXPECT_STREQ(Layer(1)->imagePath, "data/if/if03btn_cg_n.png");
  FadeIn();
  EXPECT_EQ(Pixel(400, RowY(1) + 18), kYellow);
}

TEST_F(TitleScreen, EndAsksTheQuitQuestionAndNoKeepsTheTitle) {
  FadeIn();
  // The answer is queued first because the box opens within the click's own frame.
  backend.boxAnswers.push_back(platform::IDNO);
  ClickRow(5);
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].text, "終了しますか？");
  EXPECT_EQ(backend.boxes[0].caption, "終了確認");
  EXPECT_EQ(app.QuitRequest, 0);
  EXPECT_EQ(app.ScreenPhase, 2);
  Frame();
  EXPECT_EQ(backend.boxes.size(), 1u) << "asked once per request";

  backend.boxAnswers.push_back(platform::IDYES);
  ClickRow(5);
  EXPECT_EQ(app.closeConfirm, 3);
  EXPECT_TRUE(testing::Value(Drain(), testing::Contains(platform::MessageKind::Close)));
}

TEST_F(TitleScreen, ArrowsMoveTheFocusAroundTheRowsAndEnterClicksTheFocusedRow) {
  FadeIn();
  MoveTo(10, 10);
  Frame();
  // Holds all the keys down for one frame and lifts them for the next, so keys given together
  // arrive in the same frame.
  const auto press = [&](std::initializer_list<std::uint8_t> keys) {
    for (std::uint8_t key : keys) PressKey(key);
    Frame();
    for (std::uint8_t key : keys) LiftKey(key);
    Frame();
  };
  struct Step {
    std::initializer_list<std::uint8_t> keys;
    int focus;
  };
  // From no focus, up lands on the first row; after that the focus wraps, 0 up to 4 and 4 down to
  // 0. With both arrows in one frame up wins, taking 1 to 0.
  const Step steps[] = {{{DIK_UP}, 0}, {{DIK_UP}, 4}, {{DIK_DOWN}, 0}, {{DIK_DOWN}, 1},
                        {{DIK_DOWN, DIK_UP}, 0}, {{DIK_UP}, 4}, {{DIK_DOWN}, 0}};
  for (const Step& step : steps) {
    press(step.keys);
    EXPECT_EQ(app.TitleFocus, step.focus);
    // The arrows move the pointer itself, to one pixel below the row's top: focus 4 gives 557 + 1
    // = 558. The over picture then follows from the pointer as usual.
    EXPECT_EQ(app.mouseState.y, RowY(step.focus + 1) + 1);
    EXPECT_EQ(RowShows(step.focus + 1), "-o-");
  }
  MoveTo(10, 10);
  Frame();
  EXPECT_EQ(app.TitleFocus, -1) << "a moved pointer drops the focus";
  PressKey(DIK_RETURN);
  Frame();
  LiftKey(DIK_RETURN);
  Frame();
  EXPECT_EQ(app.ScreenPhase, 2) << "Enter over nothing does nothing";

  press({DIK_DOWN});
  press({DIK_DOWN});  // row 2, continue
  // Enter works like the mouse button: holding it shows the pressed picture, and lifting it takes
  // the row.
  PressKey(DIK_RETURN);
  Frame();
  EXPECT_EQ(RowShows(2), "--c");
  LiftKey(DIK_RETURN);
  Frame();
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_EQ(app.TitleNextMode, 10);
}

// Input tools and remote desktops deliver taps of one key in bursts, a few
// milliseconds apart: every tap moves the focus.
TEST_F(TitleScreen, QuickTapsOfOneArrowEachMoveTheFocus) {
  const struct {
    const char* name;
    int framesBetween;  // frames run between the two taps
  } cases[] = {{"both before one frame", 0}, {"at two frames in a row", 1}};
  FadeIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MoveTo(10, 10);  // no focus
    Frame();
    ASSERT_EQ(app.TitleFocus, -1);
    for (int tap = 0; tap < 2; ++tap) {
      // The key is already up again before any frame runs, so sampling only its current state
      // would miss the tap.
      PressKey(DIK_DOWN);
      LiftKey(DIK_DOWN);
      if (tap == 0) Frames(c.framesBetween);
    }
    // Spare frames let queued taps take effect one after another: from -1 to 0, then to 1.
    Frames(4);
    EXPECT_EQ(app.TitleFocus, 1);
  }
  PressKey(DIK_RETURN);
  LiftKey(DIK_RETURN);
  Frames(2);
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_EQ(app.TitleNextMode, 10) << "Enter takes the second row";
}

TEST_F(TitleScreen, TheRunPhaseStartsFromAnOrdinaryGameOnThePageOfTheLastSave) {
  app.ReplayState = 1;
  app.AfterGameMode = 9;
  app.configData.lastSavePage = 1;
  app.SlotListPage = 0;
  FadeIn();
  // FadeIn stops as soon as the phase changes, so this is the first frame that begins in the run
  // phase.
  Frame();
  EXPECT_EQ(app.ReplayState, 0);
  EXPECT_EQ(app.AfterGameMode, 8);
  EXPECT_EQ(app.SlotListPage, 1);
}

// Each write syncs the disk, so the fade-in's frames write nothing new: a
// marker in the file shows whether it was written.
TEST_F(TitleScreen, TheSettingsFileIsWrittenOnlyWhenTheSettingsChanged) {
  FadeIn();
  ScratchDir::Write("config/conf.dat", "marker");
  ClickRow(4);
  Frame();  // leave for the configuration screen
  Enter();  // and back
  FadeIn();
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), "marker");

  ClickRow(4);
  Frame();
  // Changed while the title is away, so the write must come from the next set-up and not from the
  // leave before it.
  app.configData.effectSpeed = 6;
  Enter();
  Frame();
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), Stored(app.configData)) << "the first set-up frame after a change";
  // Put back after that one write, to show that the rest of the fade writes nothing more.
  ScratchDir::Write("config/conf.dat", "marker");
  FadeIn();
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), "marker");
}
