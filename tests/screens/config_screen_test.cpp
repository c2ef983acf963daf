/*
 * Drives the configuration screen through a booted application: synthetic mouse and key input goes
 * in, one or more frames run, and the tests read back the layers, the value table, the settings
 * and the stored file. The screen is mode 15 and moves through phase 1 (set-up), 2 (running) and 3
 * (leaving), so input counts from the frame after set-up and a return takes two frames.
 * ConfigScreen supplies the input helpers and layer access, and ConfigToGame adds a scene with a
 * message to be redrawn on return. Input state lasts between calls, so a press stays down until a
 * test releases it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/graphics/cdximage.h"
#include "engine/graphics/cdxtextlayer.h"
#include "engine/graphics/motion_list.h"
#include "engine/graphics/system_motions.h"
#include "engine/sound/cc3dsoundbgm.h"
#include "game/screens/config_layers.h"
#include "game/screens/screen_pattern.h"
#include "game/script/cscript.h"
#include "platform/headless/synthetic_font.h"
#include "tests/screens/screen_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DIK_RETURN;

namespace {

constexpr std::uint32_t kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u;

class ConfigScreen : public ScreenFixture {
 protected:
  ConfigScreen() {
    // Both images are written before anything can load them. The flat blue and red let a pixel
    // test tell background from bar, and the bar's 148 pixels equal the sliders' range of
    // positions.
    WriteFlat("data/if/if07bg_config.png", 800, 600, kBlue);
    WriteFlat("data/if/if07btn_vol_bgm_n.png", 148, 24, kRed);
    Boot();
  }

  // Opened as the title or the game bar opens it; the next frame is its set-up.
  void Open(int returnMode) {
    // The return mode is 8 for the title and 9 for the game. It decides where leaving leads: 8
    // restarts in phase 1, while 9 resumes in phase 2.
    app.ConfigReturnMode = returnMode;
    app.ScreenMode = 15;
    app.ScreenPhase = 1;
    Frame();
    // A fatal assertion ends this helper but not the test that called it, so a failed set-up shows
    // up here first and then in the caller's own checks.
    ASSERT_EQ(app.ScreenPhase, 2);
  }
  CDXLAYER* Row(int row) { return app.ConfigLayers->Layer(row); }
  CDXLAYER* Overlay() { return Row(kConfigOverlayRow); }
  static bool EndsWith(const char* text, const char* tail) {
    // The length test must come first: both lengths are unsigned, so a tail longer than the text
    // would wrap n - m and compare memory outside the string.
    const std::size_t n = std::strlen(text), m = std::strlen(tail);
    return n >= m && std::strcmp(text + n - m, tail) == 0;
  }
  // A press at (x, y) held for a frame, then its release.
  void Press(int x, int y) {
    // The button stays down when this returns. Several tests rely on that to look at a drag in
    // progress, or to start a new one with a second press.
    MoveTo(x, y);
    LeftDown(x, y);
    Frame();
  }
  void Click(int x, int y) {
    Press(x, y);
    LeftUp(x, y);
    Frame();
  }
  // Puts the screen in the state of a running game beneath it.
  void StartGameBeneath() {
    // Both layer managers and one script stand for a running game. The tests of the title button
    // expect them to survive a No and to be gone after a Yes.
    app.SceneLayers = CreateScreenManager(app);
    app.BarLayers = CreateScreenManager(app);
    app.ScriptList.push_back(new CSCRIPT(app.mainWindow, "data/scp/none.txt", 0, app.SceneLayers,
                                         &app.mouseState, app.InputObject, app.variableTable, app.motionList));
  }
  // The settings file is the structure's memory as it stands, so comparing raw bytes checks every
  // field at once, including those no test names.
  static std::string Bytes(const ConfigData& config) {
    return std::string(reinterpret_cast<const char*>(&config), sizeof config);
  }
};

// ---- Sliders

struct SliderCase {
  // The bar starts at x = 416, so the raw position is x - 416 before the ends snap.
  int x;
  int position;
  float level;  // of the volume sliders
};

class VolumeSlider : public ConfigScreen, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(VolumeSlider, DraggingSetsThePositionTheWidthsAndTheLevel) {
  const SliderCase c = GetParam();
  struct Slider {
    int row, y;
    int ConfigData::*position;
    float ConfigData::*level;
  };
  // Member pointers let one loop check three sliders that differ in row, height and settings
  // fields. The row number also indexes the value table.
  const Slider sliders[] = {{8, 197, &ConfigData::musicSliderPos, &ConfigData::musicLevel},
                            {9, 239, &ConfigData::seSliderPos, &ConfigData::scriptSeLevel},
                            {10, 281, &ConfigData::voiceSliderPos, &ConfigData::voiceLevel}};
  Open(8);
  for (const Slider& s : sliders) {
    SCOPED_TRACE("row " + std::to_string(s.row));
    // The bar is 24 lines high but its hit area takes in the line below too: row 8 accepts y from
    // 197 to 221.
    Press(c.x, s.y + 24);  // the row's last line still drags
    EXPECT_EQ(app.ConfigValueTable[s.row], c.position);
    EXPECT_EQ(Row(s.row)->width, c.position);
    EXPECT_EQ(Overlay()->width, c.position);
    EXPECT_EQ(app.configData.*s.position, c.position);
    EXPECT_FLOAT_EQ(app.configData.*s.level, c.level);
    // Without this release the button would still be down when the loop presses on the next
    // slider.
    LeftUp(c.x, s.y);
    Frame();
  }
}

// The cases sit on each side of a threshold. One pixel from either end snaps to it: 417 gives 0
// instead of 1, and 563 gives 148 instead of 147. Below position 15 the level is silent; from
// there it is position / 148 + 0.5, so 15 gives about 0.601 and 73 about 0.993, and from 74 it
// stays at 1.
INSTANTIATE_TEST_SUITE_P(Positions, VolumeSlider,
                         ::testing::Values(SliderCase{416, 0, 0.0f}, SliderCase{417, 0, 0.0f},
                                           SliderCase{418, 2, 0.0f}, SliderCase{430, 14, 0.0f},
                                           SliderCase{431, 15, 15.0f / 148.0f + 0.5f},
                                           SliderCase{489, 73, 73.0f / 148.0f + 0.5f},
                                           SliderCase{490, 74, 1.0f}, SliderCase{562, 146, 1.0f},
                                           SliderCase{563, 148, 1.0f}, SliderCase{564, 148, 1.0f}));

TEST_F(ConfigScreen, EveryRunFrameAppliesTheLevelsToTheirCategoriesAndTheStreamsToFullVolume) {
  Kestrune::SOUND::CC3DSoundBGM& music = app.StreamChannels[0];
  ASSERT_EQ(music.Create(&app.soundDevice, TW_TEST_DATA "/voice.ogg", 2, 1, 10), 1);
  // A volume other than 0 makes the change visible: the running frames must bring it to 0, and the
  // set-up frame must leave it alone.
  ASSERT_EQ(music.SetVolume(-3000), 1);
  Open(8);
  EXPECT_EQ(music.volume, -3000) << "not in the set-up frame";
  // 430 is position 14, the last silent one. Music is category 2, effects 1 and voices 3, and the
  // two not yet dragged must keep their starting levels.
  Press(430, 200);
  EXPECT_EQ(app.soundDevice.GetCategoryVolume(2), 0.0f);
  EXPECT_EQ(app.soundDevice.GetCategoryVolume(1), 0.9f);
  EXPECT_EQ(app.soundDevice.GetCategoryVolume(3), 1.0f);
  EXPECT_EQ(music.volume, 0);
  Press(431, 245);
  EXPECT_FLOAT_EQ(app.soundDevice.GetCategoryVolume(1), 15.0f / 148.0f + 0.5f);
  Press(420, 285);
  EXPECT_EQ(app.soundDevice.GetCategoryVolume(3), 0.0f);
  EXPECT_EQ(app.soundDevice.GetCategoryVolume(0), 0.9f) << "no control changes the system sounds";
}

TEST_F(ConfigScreen, TheTextSliderSetsTheSpeedFromSevenToZeroAndIsStoredOnLeaving) {
  Open(8);
  Press(416, 420);
  // The speed is (148 - position) / 20 in whole numbers, so the left end gives 148 / 20 = 7 and
  // the right end 0.
  EXPECT_EQ(app.configData.textSpeed, 7);
  MoveTo(600, 420);  // off the bar: the drag ends where it was
  Frame();
  EXPECT_EQ(app.configData.textSliderPos, 0);
  // A fresh press starts a new drag, although the earlier one ended when the pointer left the bar.
  Press(563, 420);
  EXPECT_EQ(app.configData.textSpeed, 0);
  Press(500, 420);
  EXPECT_EQ(app.configData.textSpeed, (148 - 84) / 20);
  EXPECT_EQ(app.configData.textSliderPos, 84);
  LeftUp(500, 420);
  Frame();
  EXPECT_TRUE(EndsWith(Row(4)->imagePath, "if07btn_vol_text_c.png")) << Row(4)->imagePath;
  EXPECT_EQ(Row(4)->width, 84) << "a click does not move the slider";

  // The first frame takes the right click and enters the leaving phase; the second hands over to
  // the title.
  RightUp(10, 10);
  Frame();
  Frame();
  EXPECT_EQ(app.ScreenMode, 8);
  EXPECT_EQ(app.ScreenPhase, 1);
  const std::string stored = ScratchDir::Read("config/conf.dat");
  ASSERT_EQ(stored.size(), sizeof(ConfigData));
  EXPECT_EQ(stored, Bytes(app.configData));
  int position = 0, speed = 0;
  // The offsets are fixed here on purpose: a field moved within ConfigData would still pass the
  // whole-structure comparison but would make existing settings files unreadable. Position 84
  // gives 64 / 20, hence speed 3.
  std::memcpy(&position, stored.data() + 36, 4);
  std::memcpy(&speed, stored.data() + 16, 4);
  EXPECT_EQ(position, 84);
  EXPECT_EQ(speed, 3);
}

TEST_F(ConfigScreen, TheAutoSliderStoresItsPositionPlusOneHundred) {
  Open(8);
  Press(466, 460);
  // 466 - 416 = 50, stored as 150. The value table and the drawn width use the position without
  // the added 100.
  EXPECT_EQ(app.configData.autoSliderValue, 150);
  EXPECT_EQ(app.ConfigValueTable[5], 50);
  EXPECT_EQ(app.configData.autoWait, 300) << "the auto wait has no control";
}

TEST_F(ConfigScreen, ASliderLeftWhileHeldKeepsItsLastPosition) {
  Open(8);
  Press(450, 200);
  ASSERT_EQ(app.configData.musicSliderPos, 34);
  // Row 8 ends at y = 221 and row 9 starts at 239, so 230 hits neither. Were the drag still alive,
  // the return at x = 520 would set 104 instead of 34.
  MoveTo(450, 230);  // between the music and the effect rows
  Frame();
  MoveTo(520, 230);
  Frame();
  MoveTo(520, 225);  // back into the row, still held
  Frame();
  EXPECT_EQ(app.configData.musicSliderPos, 34);
  EXPECT_EQ(Row(8)->width, 34);
}

TEST_F(ConfigScreen, OnlyTheSlidersPositionOfTheBarIsDrawn) {
  Open(8);
  Press(466, 200);
  LeftUp(466, 200);
  Frame();
  MoveTo(100, 300);  // nothing hit: the overlay goes
  Frame();
  // Position 50 draws the bar from 416 up to 466, so the two samples lie five pixels on either
  // side of its cut edge.
  EXPECT_EQ(Pixel(416 + 45, 205), kRed);
  EXPECT_EQ(Pixel(416 + 55, 205), kBlue);
  EXPECT_EQ(Pixel(100, 300), kBlue);
}

TEST_F(ConfigScreen, EnterHeldOverASliderDragsAndItsReleaseClicksTheControlUnderThePointer) {
  Open(8);
  MoveTo(500, 290);
  PressKey(DIK_RETURN);
  Frame();
  EXPECT_EQ(app.configData.voiceSliderPos, 84);
  EXPECT_TRUE(EndsWith(Overlay()->imagePath, "if07btn_vol_voice_c.png")) << Overlay()->imagePath;
  LiftKey(DIK_RETURN);
  // The pointer moves before the frame that sees the release, so the click goes to the radio and
  // not to the slider where the key went down. The voice slider is left at 84.
  MoveTo(400, 380);  // the skip-all radio
  Frame();
  EXPECT_EQ(app.configData.skipSetting, 6);
}

// ---- Over and pressed images

TEST_F(ConfigScreen, TheOverlayShowsOverAndPressedImagesAndFollowsTheControlsWidth) {
  Open(8);
  MoveTo(450, 75);  // full-screen radio
  Frame();
  EXPECT_TRUE(EndsWith(Overlay()->imagePath, "if07btn_screen_full_o.png")) << Overlay()->imagePath;
  EXPECT_EQ(X(*Overlay()), 355);
  EXPECT_EQ(Y(*Overlay()), 65);
  EXPECT_EQ(Overlay()->width, 341);
  EXPECT_EQ(Overlay()->motion, SystemMotion(app, kSysShow0ms));
  EXPECT_EQ(app.ConfigHoverIndex, 11);

  // No button is down, so this hover changes the overlay but must leave the slider's value alone.
  MoveTo(450, 245);  // the effect slider at 74
  Frame();
  EXPECT_TRUE(EndsWith(Overlay()->imagePath, "if07btn_vol_se_o.png"));
  EXPECT_EQ(Overlay()->width, 74);
  LeftDown(450, 245);
  Frame();
  EXPECT_TRUE(EndsWith(Overlay()->imagePath, "if07btn_vol_se_c.png"));
  EXPECT_EQ(app.ConfigPressedIndex, 9);
  EXPECT_EQ(app.ConfigHoverIndex, 0);
  LeftUp(450, 245);
  MoveTo(200, 300);
  Frame();
  EXPECT_EQ(Overlay()->motion, SystemMotion(app, kSysHide0ms));
  // One sum stands for four checks that no control is hovered or pressed, now or in the last
  // frame; it works as long as none of them is negative.
  EXPECT_EQ(app.ConfigLastHover + app.ConfigLastPressed + app.ConfigHoverIndex + app.ConfigPressedIndex, 0);
}

// ---- Radios

struct RadioCase {
  int x, y;
  int chosen, other;
  int ConfigData::*field;
  int fieldValue;
  int effectSpeed;  // expected after the click
};

class Radio : public ConfigScreen, public ::testing::WithParamInterface<RadioCase> {};

TEST_P(Radio, AClickChoosesOneOfThePairAndStoresIt) {
  const RadioCase c = GetParam();
  Open(8);
  Click(c.x, c.y);
  // For radios the value table holds the image letter, 'c' for chosen and 'n' for not, where
  // sliders keep a number. The settings field instead stores the chosen row, such as 6 or 7.
  EXPECT_EQ(app.ConfigValueTable[c.chosen], 'c');
  EXPECT_EQ(app.ConfigValueTable[c.other], 'n');
  EXPECT_TRUE(EndsWith(Row(c.chosen)->imagePath, "_c.png")) << Row(c.chosen)->imagePath;
  EXPECT_TRUE(EndsWith(Row(c.other)->imagePath, "_n.png")) << Row(c.other)->imagePath;
  EXPECT_EQ(app.configData.*c.field, c.fieldValue);
  EXPECT_EQ(app.configData.effectSpeed, c.effectSpeed);
}

// Each pair is clicked both ways, so one case of each must change the starting choice or confirm
// it. Choosing row 14 also sets the effect speed to 6 and row 13 sets it to 1; the skip radios
// leave it at 1.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Radio,
    ::testing::Values(RadioCase{400, 380, 6, 7, &ConfigData::skipSetting, 6, 1},
                      RadioCase{520, 380, 7, 6, &ConfigData::skipSetting, 7, 1},
                      RadioCase{560, 120, 14, 13, &ConfigData::effectsChoice, 14, 6},
                      RadioCase{400, 120, 13, 14, &ConfigData::effectsChoice, 13, 1}));

TEST_F(ConfigScreen, TheScreenRadiosSwitchThePresentationAndFollowAltEnter) {
  Open(8);
  Click(400, 75);
  EXPECT_EQ(app.fullScreen, 1);
  EXPECT_TRUE(backend.presentation.fullScreen);
  EXPECT_EQ(app.configData.screenChoice, 11);
  EXPECT_EQ(app.displayModeChanged, 0);
  EXPECT_EQ(app.ConfigValueTable[11], 'c');

  // Alt+Enter between frames: the radios move on the next frame.
  Send(platform::MessageKind::Command, 1);
  EXPECT_EQ(app.fullScreen, 0);
  EXPECT_TRUE(EndsWith(Row(11)->imagePath, "_c.png")) << "not before the frame";
  Frame();
  EXPECT_TRUE(EndsWith(Row(11)->imagePath, "if07btn_screen_full_n.png")) << Row(11)->imagePath;
  EXPECT_TRUE(EndsWith(Row(12)->imagePath, "if07btn_screen_window_c.png")) << Row(12)->imagePath;
  EXPECT_EQ(app.displayModeChanged, 0);
  EXPECT_EQ(app.configData.screenChoice, 11) << "only the radios follow the switch";

  // A click on the window radio while already in a window still stores 12, which brings the saved
  // choice back in line with the display.
  Click(550, 75);
  EXPECT_EQ(app.fullScreen, 0);
  EXPECT_EQ(app.configData.screenChoice, 12);
}

// ---- Leaving

TEST_F(ConfigScreen, ARightClickReturnsToTheTitleWithoutAQuestionAndWritesTheSettings) {
  Open(8);
  Press(500, 205);
  LeftUp(500, 205);
  Frame();
  MoveTo(450, 75);
  Frame();
  RightUp(10, 10);
  Frame();
  EXPECT_EQ(app.ScreenPhase, 3);
  ASSERT_TRUE(ScratchDir::Exists("config/conf.dat"));
  // The file is already written when the leaving phase begins. Emptying it shows that the next
  // frame writes it again.
  ScratchDir::Write("config/conf.dat", "");
  Frame();
  EXPECT_TRUE(backend.boxes.empty());
  EXPECT_EQ(app.ScreenMode, 8);
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), Bytes(app.configData));
  EXPECT_EQ(app.configData.musicSliderPos, 84);
  EXPECT_STREQ(Overlay()->imagePath, "data/dmy/null.png");
  EXPECT_EQ(Overlay()->motion, SystemMotion(app, kSysHide0ms));
  EXPECT_NE(app.ConfigLayers, nullptr) << "the layers live until shutdown";
}

TEST_F(ConfigScreen, WithoutItsFolderTheSettingsAreNotWrittenButStillApply) {
  // The file has to go first, because a folder can be removed only when empty. A missing file is
  // no problem, as the result is ignored.
  std::remove("config/conf.dat");
  std::remove("config");
  Open(8);
  Click(520, 380);
  Click(400, 380);
  RightUp(10, 10);
  Frames(2);
  EXPECT_FALSE(ScratchDir::Exists("config/conf.dat"));
  EXPECT_EQ(app.configData.skipSetting, 6);
  EXPECT_EQ(app.ScreenMode, 8);
}

TEST_F(ConfigScreen, FromTheGameARightClickReturnsIntoTheRunningGame) {
  StartGameBeneath();
  Open(9);
  RightUp(10, 10);
  Frames(2);
  EXPECT_TRUE(backend.boxes.empty());
  EXPECT_EQ(app.ScreenMode, 9);
  EXPECT_EQ(app.ScreenPhase, 2);
  EXPECT_NE(app.SceneLayers, nullptr);
  EXPECT_EQ(app.ScriptList.size(), 1u);
  app.ScreenMode = 0;  // the game screen beneath is not what this tests
}

TEST_F(ConfigScreen, BackToTheTitleFromAGameAsksAndNoLeavesEverythingAsItWas) {
  StartGameBeneath();
  Open(9);
  // Answers are queued before the click, since the question is asked and answered within the frame
  // that handles it.
  backend.boxAnswers.push_back(platform::IDNO);
  Click(200, 540);
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].text, "タイトルに戻りますか？");
  EXPECT_EQ(backend.boxes[0].caption, "確認");
  EXPECT_EQ(backend.boxes[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
  EXPECT_EQ(app.ScreenPhase, 2);
  EXPECT_EQ(app.ScreenMode, 15);
  EXPECT_NE(app.SceneLayers, nullptr);
  EXPECT_NE(app.BarLayers, nullptr);
  EXPECT_EQ(app.ScriptList.size(), 1u);
  EXPECT_EQ(app.ConfigReturnMode, 9);

  backend.boxAnswers.push_back(platform::IDYES);
  Click(200, 540);
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_EQ(app.SceneLayers, nullptr);
  EXPECT_EQ(app.BarLayers, nullptr);
  EXPECT_TRUE(app.ScriptList.empty());
  // The return mode changes from 9 to 8 because the game it pointed to is gone; the next frame
  // then opens the title from its set-up phase.
  EXPECT_EQ(app.ConfigReturnMode, 8);
  Frame();
  EXPECT_EQ(app.ScreenMode, 8);
  EXPECT_EQ(app.ScreenPhase, 1);
}

TEST_F(ConfigScreen, BackToTheTitleFromTheTitleAsksNothing) {
  Open(8);
  Click(200, 540);
  EXPECT_TRUE(backend.boxes.empty());
  EXPECT_EQ(app.ScreenPhase, 3);
}

TEST_F(ConfigScreen, TheEndButtonAsksTheQuitQuestionAtTheEndOfTheFrame) {
  Open(8);
  backend.boxAnswers.push_back(platform::IDNO);
  Click(500, 540);
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].caption, "終了確認");
  EXPECT_EQ(app.QuitRequest, 0);
  EXPECT_EQ(app.ScreenMode, 15);
  EXPECT_EQ(app.ScreenPhase, 2);
  // The No is consumed within the same frame: the request is back at 0 and the screen is still
  // running.
  EXPECT_EQ(app.closeConfirm, 1);
}

// ---- Back into the game: the message is shown again

class ConfigToGame : public ConfigScreen {
 protected:
  // The scene holds what the return needs to find by id: a box layer, a text layer and a typing
  // motion that ends at 30. The box number starts at 50, so a setting of 51 forces a new image
  // while 50 does not.
  ConfigToGame() {
    app.SceneLayers = CreateScreenManager(app);
    box = app.SceneLayers->CreateLayer("MsgBox", 800, 200);
    text = app.SceneLayers->CreateTextLayer("MsgLay", 0, 0);
    NamedMotion* typing = app.motionList->CreateMotion("MsgType");
    typing->manager.AddKey(0, MP::A, 1);
    typing->manager.AddKey(30, MP::END, 1);
    motion = &typing->manager;
    app.MessageBoxLayerId = box->id;
    app.MessageBoxNumber = 50;
    app.MessageLayerId = text->id;
    app.MessageMotionId = app.motionList->FindMotion("MsgType");
    Kestrune::SYSTEM::CopyText(app.saveState.messageText, sizeof app.saveState.messageText, "あいう");
  }
  // Back from a visit to the configuration screen.
  void Visit() {
    Open(9);
    RightUp(10, 10);
    Frames(2);
    ASSERT_EQ(app.ScreenMode, 9);
    ASSERT_EQ(app.ScreenPhase, 2);
    // Mode 0 parks the application, so later frames do not run a game screen that this fixture has
    // not set up.
    app.ScreenMode = 0;
  }
  std::uint32_t GlyphColour() const {
    // Takes the first pixel that is not blank and drops its alpha. A result of 0 means no glyph
    // was drawn, which matches neither of the colours the tests expect.
    const auto* tile = text->glyphImage->tiles[0];
    for (int i = 0; i < 256 * 256; ++i)
      if (tile->Pixels()[i] != 0) return tile->Pixels()[i] & 0xFFFFFF;
    return 0;
  }
  CDXLAYER* box = nullptr;
  CDXTEXTLAYER* text = nullptr;
  CDXMOTIONMANAGER* motion = nullptr;
};

TEST_F(ConfigToGame, TheMessageIsShownWholeInTheColourOfReadText) {
  app.saveState.messageId = 12;
  app.configData.ReadFlags[12] = 1;
  app.configData.boxImageNumber = 51;
  const platform::FontHandle before = app.MessageFont;
  Visit();
  ASSERT_EQ(text->chars.size(), 3u);
  EXPECT_EQ(text->chars[0].motion, motion);
  // Equal steps after two updates show that the characters do not start one after another, as
  // typed text would.
  app.SceneLayers->UpdateAll();
  app.SceneLayers->UpdateAll();
  for (const CDXMOVINGCHAR& c : text->chars) EXPECT_EQ(c.step, text->chars[0].step) << "no character waits";
  EXPECT_EQ(GlyphColour(), 0xFFFF99u);
  EXPECT_STREQ(box->imagePath, "data/if/if06obj_textbox_51.png");
  EXPECT_EQ(app.MessageBoxNumber, 51);
  EXPECT_NE(app.MessageFont, before);
  EXPECT_NE(app.MessageFont, nullptr);
  EXPECT_EQ(motion->font, app.MessageFont);
}

// Each return makes the message font anew and frees the one it replaces.
TEST_F(ConfigToGame, ReturnsHoldNoMoreFontsThanTheFirst) {
  platform::SyntheticFont synthetic;
  Visit();
  // The first visit sets the baseline, because the font present before it was not made by a
  // return.
  const int live = synthetic.LiveFonts();
  EXPECT_EQ(live, 1);
  for (int visit = 0; visit < 5; ++visit) {
    Visit();
    EXPECT_EQ(synthetic.LiveFonts(), live) << visit;
  }
  EXPECT_EQ(motion->font, app.MessageFont);
}

TEST_F(ConfigToGame, AMessageNotYetReadIsWhiteAndBecomesRead) {
  struct Case {
    int id;
    int readBefore;
    std::uint32_t colour;
    int readAfter;
  };
  // Only a positive id is marked as read: 12 goes from 0 to 1, while 0 stays unmarked. The id -3
  // has no flag at all, so the checks below must not use it as an index.
  const Case cases[] = {{12, 0, 0xFFFFFFu, 1}, {0, 0, 0xFFFFFFu, 0}, {-3, 0, 0xFFFFFFu, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    app.saveState.messageId = c.id;
    if (c.id >= 0) app.configData.ReadFlags[c.id] = c.readBefore;
    Visit();
    EXPECT_EQ(GlyphColour(), c.colour);
    if (c.id >= 0) {
      EXPECT_EQ(app.configData.ReadFlags[c.id], c.readAfter);
    }
  }
  EXPECT_STREQ(box->imagePath, "") << "the same box number loads nothing";
}

}  // namespace
