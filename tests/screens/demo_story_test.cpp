// The game on the demo data: from the title into the story.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "game/script/cscript.h"
#include "screen_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tools/demo_data.h"

namespace {

class DemoStoryTest : public ScreenFixture {
 protected:
  DemoStoryTest() { tools::WriteDemoData("."); }

  void ReachTitle() {
    Boot();
    for (int i = 0; i < 3000 && !(app.ScreenMode == 8 && app.ScreenPhase == 2); ++i) Frame();
    ASSERT_EQ(app.ScreenMode, 8);
    ASSERT_EQ(app.ScreenPhase, 2);
  }
  void ClickAt(int x, int y) {
    MoveTo(x, y);
    Frame();
    LeftDown(x, y);
    Frame();
    LeftUp(x, y);
    Frame();
  }
  void Boxes() {
    for (const auto& box : backend.boxes) ADD_FAILURE() << "box: " << box.caption << " / " << box.text;
  }
  // From the title into the story, clicking on until message `id` is shown.
  void PlayTo(int id) {
    ReachTitle();
    ClickAt(401, 378);  // "from the beginning"
    Frames(300);
    ASSERT_EQ(app.ScreenMode, 9);
    for (int i = 0; i < 40 && app.saveState.messageId < id; ++i) {
      ClickAt(400, 300);
      Frames(120);
    }
    ASSERT_EQ(app.saveState.messageId, id);
    Frames(120);  // the message has typed out
  }
  // A screen opened from the game: the system panel, then its key.
  void OpenFromPanel(std::uint8_t key, int mode) {
    ClickAt(780, 500);
    ASSERT_EQ(app.SystemPanelOpen, 1);
    PressKey(key);
    Frame();
    LiftKey(key);
    Frame();
    ASSERT_EQ(app.ScreenMode, mode);
    Frames(12);  // set-up and the ten frames that ignore input
  }
  void OpenSaveScreen() { OpenFromPanel(platform::DIK_S, 17); }
  // Slot 1 in the left column's top row.
  void ClickSlot1() { ClickAt(200, 85); }
  // Back to the title through the configuration screen's question.
  void BackToTitle() {
    ClickAt(780, 500);
    ClickAt(660, 500);
    ASSERT_EQ(app.ScreenMode, 15);
    Frames(12);
    backend.boxAnswers.push_back(platform::IDYES);
    ClickAt(200, 540);
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].text, "タイトルに戻りますか？");
    backend.boxes.clear();
    for (int i = 0; i < 3000 && !(app.ScreenMode == 8 && app.ScreenPhase == 2); ++i) Frame();
    ASSERT_EQ(app.ScreenMode, 8);
    ASSERT_EQ(app.ScreenPhase, 2);
    ASSERT_TRUE(app.ScriptList.empty());
  }
};

TEST_F(DemoStoryTest, NewGameStartsTheStory) {
  ReachTitle();
  ClickAt(401, 378);  // the first row, "from the beginning"
  std::vector<int> modes;
  for (int i = 0; i < 300; ++i) {
    Frame();
    if (modes.empty() || modes.back() != app.ScreenMode) modes.push_back(app.ScreenMode);
  }
  for (const auto& box : backend.boxes) ADD_FAILURE() << "box: " << box.caption << " / " << box.text;
  EXPECT_EQ(app.ScreenMode, 9) << ::testing::PrintToString(modes);
  ASSERT_FALSE(app.ScriptList.empty());
  // The first message has been shown and recorded.
  EXPECT_GT(app.saveState.resumeLine, 0);
  EXPECT_NE(std::string(app.saveState.messageText), "");
  EXPECT_STREQ(app.saveState.scenarioScript, "data/scp/scp01_01_01.txt");

  // Clicks read on through the first messages without a script error.
  const int first = app.saveState.messageId;
  for (int i = 0; i < 8; ++i) {
    ClickAt(400, 300);
    Frames(120);
  }
  for (const auto& box : backend.boxes) ADD_FAILURE() << "box: " << box.caption << " / " << box.text;
  EXPECT_EQ(app.ScreenMode, 9);
  EXPECT_GT(app.saveState.messageId, first);
}

TEST_F(DemoStoryTest, AWaitingGameNeitherDrawsNorShowsUntilItsPictureChanges) {
  const platform::HeadlessGraphics& g = backend.graphics;
  auto still = [&](const char* where) {
    SCOPED_TRACE(where);
    const int presents = g.presents, repeats = g.repeats;
    const std::uint64_t drawn = app.direct3DDevice->Rasterized();
    Frames(60);
    EXPECT_EQ(g.presents, presents);
    EXPECT_EQ(app.direct3DDevice->Rasterized(), drawn);
    EXPECT_EQ(g.repeats, repeats + 60) << "every frame still presents";
  };
  ReachTitle();
  MoveTo(100, 100);
  Frames(5);
  still("the title");
  const std::vector<std::uint32_t> title = g.lastFrame;
  int presents = g.presents;
  MoveTo(401, 378);  // over the first row
  Frame();
  EXPECT_EQ(g.presents, presents + 1);
  EXPECT_NE(g.lastFrame, title);
  MoveTo(100, 100);
  Frame();
  EXPECT_EQ(g.lastFrame, title) << "the same picture as before";

  presents = g.presents;
  backend.graphics.Expose();
  Frame();
  EXPECT_EQ(g.presents, presents + 1) << "exposed";
  app.SetFullScreen(1);
  Frame();
  EXPECT_EQ(g.presents, presents + 2) << "reset for full screen";
  app.SetFullScreen(0);
  Frame();
  EXPECT_EQ(g.presents, presents + 3) << "reset for the window";
  EXPECT_EQ(g.lastFrame, title);

  ClickAt(401, 378);
  Frames(300);
  ASSERT_EQ(app.ScreenMode, 9);
  still("a typed message waiting for its click");
  const int message = app.saveState.messageId;
  presents = g.presents;
  ClickAt(400, 300);
  Frames(300);
  EXPECT_GT(app.saveState.messageId, message);
  EXPECT_GT(g.presents, presents);
  still("the next message");
  Boxes();
}

// The player changes settings, leaves the configuration screen and quits;
// the next start comes back with them: the auto slider where it was left,
// the display chosen and the levels.
TEST_F(DemoStoryTest, SettingsComeBackAfterARestart) {
  ReachTitle();
  ClickAt(401, 378 + 3 * 49);  // configuration
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 15);
  ClickAt(476, 460);  // the auto slider to 60
  ClickAt(446, 205);  // the music slider to 30
  ClickAt(400, 75);   // full screen
  ASSERT_EQ(app.ConfigValueTable[5], 60);
  ASSERT_EQ(app.fullScreen, 1);
  const float music = app.configData.musicLevel;
  ASSERT_GT(music, 0.6f);
  ASSERT_LT(music, 0.9f);
  RightUp(10, 10);
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 8);

  Restart();
  ReachTitle();
  Boxes();
  EXPECT_EQ(app.fullScreen, 1);
  EXPECT_TRUE(backend.presentation.fullScreen);
  EXPECT_EQ(app.ConfigValueTable[11], 'c');
  EXPECT_EQ(app.configData.musicLevel, music);
  EXPECT_EQ(app.soundDevice.GetCategoryVolume(2), music);
  ClickAt(401, 378 + 3 * 49);
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 15);
  EXPECT_EQ(app.ConfigLayers->Layer(5)->width, 60) << "the auto slider is not drawn full";
  EXPECT_EQ(app.ConfigLayers->Layer(8)->width, 30);
}

// Saved in one run of the game, continued in the next.
TEST_F(DemoStoryTest, ASaveSurvivesARestartAndContinuesFromTheTitle) {
  PlayTo(2);
  const SaveState live = app.saveState;
  OpenSaveScreen();
  ClickSlot1();
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 9);
  const std::string date = app.slotList.dates[0];

  Restart();
  ReachTitle();
  EXPECT_EQ(app.SlotListPage, 1);
  ClickAt(401, 378 + 49);  // continue
  Frames(15);
  ASSERT_EQ(app.ScreenMode, 10);
  EXPECT_EQ(app.slotList.dates[0], date);
  ClickSlot1();
  Frames(62);
  Boxes();
  EXPECT_EQ(app.ScreenMode, 9);
  EXPECT_EQ(app.saveState.messageId, 2);
  EXPECT_STREQ(app.saveState.messageText, live.messageText);
  EXPECT_EQ(app.configData.lastSaveSlot, 0);
}

// A save made at the choice and cut short: refused from the game and from
// the title, and the screens go on working.
TEST_F(DemoStoryTest, ASaveCutShortIsRefusedAndThePlayerGoesOn) {
  PlayTo(6);
  Frames(120);
  ASSERT_GT(A(*Named(app.SceneLayers, "SEL1")), 0.0);  // the choice is up
  OpenSaveScreen();
  ClickSlot1();
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 9);
  ScratchDir::Write("save/save01.dat", ScratchDir::Read("save/save01.dat").substr(0, 700));

  OpenFromPanel(platform::DIK_L, 18);
  ClickSlot1();
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].text, "ロードできませんでした。");
  backend.boxes.clear();
  RightUp(10, 10);
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 9);
  EXPECT_GT(A(*Named(app.SceneLayers, "SEL1")), 0.0) << "the choice is still up";
  ASSERT_EQ(app.SystemPanelOpen, 1);
  ClickAt(780, 500);  // closes the panel as it was left

  BackToTitle();
  ClickAt(401, 378 + 49);  // continue
  Frames(15);
  ASSERT_EQ(app.ScreenMode, 10);
  ClickSlot1();
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].text, "ロードできませんでした。");
  backend.boxes.clear();
  EXPECT_EQ(app.ScreenMode, 10);
  RightUp(10, 10);
  for (int i = 0; i < 3000 && !(app.ScreenMode == 8 && app.ScreenPhase == 2); ++i) Frame();
  EXPECT_EQ(app.ScreenMode, 8) << "back at a working title";
  EXPECT_EQ(app.ScreenPhase, 2);
  Boxes();
}

// Random bytes with impossible numbers on top: the game starts, plays, and
// opens its screens without undefined behaviour (the sanitizer build
// aborts on it) and with every setting in its range.
TEST_F(DemoStoryTest, ADamagedSettingsFileStartsCleanly) {
  std::mt19937 random(14);
  std::string bytes(sizeof(ConfigData), '\0');
  for (char& byte : bytes) byte = static_cast<char>(random());
  ConfigData damaged;
  std::memcpy(&damaged, bytes.data(), sizeof damaged);
  damaged.musicLevel = std::numeric_limits<float>::quiet_NaN();
  damaged.voiceLevel = std::numeric_limits<float>::infinity();
  damaged.scriptSeLevel = -std::numeric_limits<float>::max();
  damaged.textSpeed = damaged.autoWait = INT_MAX;
  damaged.textSliderPos = damaged.autoSliderValue = INT_MIN;
  damaged.musicSliderPos = INT_MAX;
  damaged.effectSpeed = 6;
  ScratchDir::Write("config/conf.dat", std::string(reinterpret_cast<const char*>(&damaged), sizeof damaged));

  ReachTitle();
  for (unsigned category : {0u, 1u, 2u, 3u}) {
    const float factor = app.soundDevice.GetCategoryVolume(category);
    EXPECT_TRUE(factor >= 0.0f && factor <= 1.0f) << category << ": " << factor;
  }
  for (int slider : {4, 5, 8, 9, 10}) {
    EXPECT_GE(app.ConfigValueTable[slider], 0) << slider;
    EXPECT_LE(app.ConfigValueTable[slider], 148) << slider;
  }
  ClickAt(401, 378);  // a new game
  Frames(300);
  ASSERT_EQ(app.ScreenMode, 9);
  EXPECT_GT(app.saveState.messageId, 0);
  ClickAt(780, 580);  // the mode panel
  ClickAt(660, 580);  // auto
  EXPECT_EQ(app.AutoState, 1);
  Frames(120);
  ClickAt(780, 500);  // the system panel
  ClickAt(660, 500);  // configuration
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 15);
  RightUp(10, 10);
  Frames(4);
  EXPECT_EQ(app.ScreenMode, 9);
  Boxes();
}

TEST_F(DemoStoryTest, SaveFromTheGameWritesTheSlotAndGoesOn) {
  PlayTo(2);
  const SaveState live = app.saveState;
  OpenSaveScreen();
  ClickSlot1();
  EXPECT_EQ(app.ScreenMode, 17);  // the leave phase follows in the next frame
  Frame();
  EXPECT_EQ(app.ScreenMode, 9);
  EXPECT_EQ(app.ScreenPhase, 2);
  Boxes();

  const std::string file = ScratchDir::Read("save/save01.dat");
  ASSERT_EQ(file.size(), 7000u);
  SaveState saved;
  std::memcpy(&saved, file.data(), sizeof saved);
  EXPECT_STREQ(saved.scenarioScript, "data/scp/scp01_01_01.txt");
  EXPECT_EQ(saved.resumeLine, live.resumeLine);
  EXPECT_GT(saved.resumeLine, 0);
  EXPECT_EQ(saved.messageId, 2);
  EXPECT_STREQ(saved.messageText, live.messageText);
  EXPECT_NE(std::string(saved.messageText).find("はじめまして"), std::string::npos);
  EXPECT_STREQ(saved.musicRecord.file, "data/bgm/BGM01.ogg");
  EXPECT_EQ(saved.musicRecord.playing, 1);

  // The slot list holds the save's date, in memory and in its file.
  const std::string date = app.slotList.dates[0];
  ASSERT_EQ(date.size(), 19u) << date;
  EXPECT_NE(date, SlotList::kEmptySlot);
  EXPECT_EQ(date[4], '/');
  EXPECT_EQ(date[10], ' ');
  EXPECT_EQ(date[13], ':');
  EXPECT_EQ(ScratchDir::Read("save/svl01.dat").substr(0, 20), date + std::string(1, '\0'));

  // The game goes on where it stopped.
  for (int i = 0; i < 10 && app.saveState.messageId == 2; ++i) {
    ClickAt(400, 300);
    Frames(120);
  }
  Boxes();
  EXPECT_GT(app.saveState.messageId, 2);
}

TEST_F(DemoStoryTest, ContinueFromTheTitleResumesTheSavedMessage) {
  PlayTo(2);
  const SaveState live = app.saveState;
  OpenSaveScreen();
  ClickSlot1();
  Frames(2);
  ASSERT_TRUE(ScratchDir::Exists("save/save01.dat"));

  BackToTitle();

  ClickAt(401, 378 + 49);  // "continue"
  Frames(3);
  ASSERT_EQ(app.ScreenMode, 10);  // the load screen as the title opens it
  EXPECT_EQ(app.LoadReturnMode, 8);
  Frames(12);
  ClickSlot1();
  EXPECT_EQ(app.saveState.resumeFlag, 1);
  Frame();  // leave
  EXPECT_EQ(app.ScreenMode, 9);
  Frame();  // the game screen's set-up
  EXPECT_EQ(app.ScreenPhase, 2);
  Frames(60);
  Boxes();

  // The main script skipped to the saved line and showed the saved message.
  ASSERT_FALSE(app.ScriptList.empty());
  const CSCRIPT* story = app.ScriptList.back();
  EXPECT_EQ(app.saveState.resumeFlag, 0);
  EXPECT_EQ(app.saveState.messageId, 2);
  EXPECT_STREQ(app.saveState.messageText, live.messageText);
  EXPECT_GE(story->lineCount, live.resumeLine);

  // Every recorded scene layer has its picture back by name, and its motion
  // where one was given (the message layer gets its text motion again from
  // the message, choice buttons come back hidden).
  for (int i = 0; i < SaveState::kLayers && live.layerNames[i][0] != '\0'; ++i) {
    SCOPED_TRACE(live.layerNames[i]);
    auto* layer = Named(app.SceneLayers, live.layerNames[i]);
    ASSERT_NE(layer, nullptr);
    EXPECT_STREQ(layer->imagePath, live.layerImages[i]);
    std::string motion = "(none)";
    for (const auto& m : app.motionList->motions)
      if (&m->manager == layer->motion) motion = m->name;
    const std::string name = live.layerNames[i];
    if (live.layerMotions[i][0] != '\0' && name != "MSG1Lay" && name.rfind("SEL", 0) != 0) {
      EXPECT_EQ(motion, live.layerMotions[i]);
    }
  }
  auto* bg = Named(app.SceneLayers, "BG1");
  ASSERT_NE(bg, nullptr);
  EXPECT_STREQ(bg->imagePath, "data/bg/bg01.png");
  EXPECT_GT(A(*bg), 0.0);
  auto* ch = Named(app.SceneLayers, "CH1");
  ASSERT_NE(ch, nullptr);
  EXPECT_STREQ(ch->imagePath, "data/ch/ch01.png");

  // The music record restarted its stream.
  EXPECT_STREQ(app.saveState.musicRecord.file, "data/bgm/BGM01.ogg");
  EXPECT_EQ(app.StreamChannels[0].playing.load(), 1);

  // Clicks read on to the next message.
  for (int i = 0; i < 10 && app.saveState.messageId == 2; ++i) {
    ClickAt(400, 300);
    Frames(120);
  }
  Boxes();
  EXPECT_EQ(app.ScreenMode, 9);
  EXPECT_EQ(app.saveState.messageId, 4);
}

TEST_F(DemoStoryTest, TheChoiceWritesTheChoiceSave) {
  PlayTo(6);
  Frames(120);
  Boxes();
  EXPECT_EQ(app.ChoiceSaveRequest, 2);
  const std::string file = ScratchDir::Read("save/savesel.dat");
  ASSERT_EQ(file.size(), 7000u);
  SaveState saved;
  std::memcpy(&saved, file.data(), sizeof saved);
  EXPECT_STREQ(saved.scenarioScript, "data/scp/scp01_01_01.txt");
  EXPECT_GE(saved.messageId, 5);
}

// Alt+Enter as the window system delivers it: the keys go down, the
// accelerator's key message, and the keys come up in the next frame.
TEST_F(DemoStoryTest, AltEnterSwitchesTheScreenAndNothingElse) {
  const auto altEnter = [&] {
    PressKey(platform::DIK_LMENU);
    PressKey(platform::DIK_RETURN);
    Post(platform::MessageKind::KeyDown, platform::VK_RETURN, platform::kKeyAlt);
    DeliveredFrame();
    LiftKey(platform::DIK_RETURN);
    LiftKey(platform::DIK_LMENU);
    DeliveredFrame();
  };
  PlayTo(2);
  for (int expected : {1, 0, 1, 0}) {
    altEnter();
    EXPECT_EQ(app.fullScreen, expected);
  }
  Frames(120);
  EXPECT_EQ(app.saveState.messageId, 2) << "at a message";

  for (int i = 0; i < 40 && app.saveState.messageId < 6; ++i) {
    ClickAt(400, 300);
    Frames(120);
  }
  ASSERT_EQ(app.saveState.messageId, 6);
  Frames(120);
  ASSERT_EQ(app.saveState.choiceListOpen, 1);
  PressKey(platform::DIK_DOWN);
  LiftKey(platform::DIK_DOWN);
  Frames(2);  // the focus on the first choice
  ASSERT_EQ(app.ChoiceCursor, 0);
  for (int i = 0; i < 2; ++i) altEnter();
  Frames(120);
  EXPECT_EQ(app.saveState.choiceListOpen, 1) << "at a choice";
  EXPECT_EQ(app.ChoiceCursor, 0);
  EXPECT_EQ(app.saveState.messageId, 6);
  Boxes();
}

// A resumed choice runs its buttons' motions to their end at once.
TEST_F(DemoStoryTest, LoadingAGameSavedAtTheChoiceShowsTheChoiceAgain) {
  PlayTo(6);
  Frames(120);
  auto* sel1 = Named(app.SceneLayers, "SEL1");
  ASSERT_NE(sel1, nullptr);
  ASSERT_GT(A(*sel1), 0.0);  // the choice is up
  OpenSaveScreen();
  ClickSlot1();
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 9);

  OpenFromPanel(platform::DIK_L, 18);
  ClickSlot1();
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 9);
  Frames(240);
  Boxes();

  EXPECT_EQ(app.saveState.messageId, 6);
  sel1 = Named(app.SceneLayers, "SEL1");
  auto* sel2 = Named(app.SceneLayers, "SEL2");
  ASSERT_NE(sel1, nullptr);
  ASSERT_NE(sel2, nullptr);
  EXPECT_GT(A(*sel1), 0.0);
  EXPECT_GT(A(*sel2), 0.0);
}

}  // namespace
