/*
 * Drives the game screen frame by frame through the headless backend and checks the app's state,
 * the bar's layers and the message boxes. Scripts are written to the scratch folder first; a test
 * then enters mode 9 at phase 1, where one frame does the set-up and later frames step the script.
 * Boxes serve as progress marks: if "one" has not appeared, the script is still held at its first
 * InputWait. Input is sent before a frame and its effect read after it, so the number of frames
 * between two checks is part of what is tested. The parameterised suites cover the ways into the
 * game, as a load or a replay, and the ways out of it.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstring>
#include <functional>

#include "engine/graphics/system_motions.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/story_state.h"
#include "tests/screens/game_screen_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DIK_B;
using platform::DIK_L;
using platform::DIK_RETURN;
using platform::DIK_S;
using platform::DIK_SPACE;

namespace {

// Points inside the bar's hit rectangles.
constexpr int kWindowX = 780, kWindowY = 450;
// The buttons of each panel lie in a row at the height of the button that opens it: y 500 for the
// system panel, y 580 for the mode panel.
constexpr int kSystemX = 780, kSystemY = 500;
constexpr int kModeX = 780, kModeY = 580;
constexpr int kSaveX = 740, kLoadX = 700, kConfigX = 660, kLogX = 620, kEndX = 580, kPanelY = 500;
constexpr int kAutoX = 660, kSkipX = 700, kClickX = 740, kModePanelY = 580;

// The base constructor has already booted the app, but the scripts are not read until the game
// screen is set up. A test may therefore overwrite any of them in its body, as long as it does so
// before StartGame.
class GameScreen : public GameScreenTest {
 protected:
  // Each set-up script shows one box with its own name and exits, so the list from Infos() tells
  // which of them ran and in what order.
  GameScreen() {
    WriteScript("10_sceAccess.txt", WaitingScene());
    WriteScript("10_layer.txt", {"#MsgBox,\"layer\";", "#ExitScp;"});
    WriteScript("10_action.txt", {"#MsgBox,\"action\";", "#ExitScp;"});
    WriteScript("01_IF.txt", {"#MsgBox,\"IF01\";", "#ExitScp;"});
    WriteScript("00_IF.txt", {"#MsgBox,\"IF00\";", "#ExitScp;"});
  }
  // A failed ASSERT in a helper leaves the helper and not the test, so the calling test carries on
  // with the panel closed.
  void OpenSystemPanel() {
    Click(kSystemX, kSystemY);
    Frame();
    ASSERT_EQ(app.SystemPanelOpen, 1);
  }
  // Expects the mode panel to be closed: a click on the mode button while it is open closes it,
  // and the assertion would fail.
  void OpenModePanel() {
    Click(kModeX, kModeY);
    Frame();
    ASSERT_EQ(app.ModePanelOpen, 1);
  }
};

}  // namespace

// With neither the resume flag nor the replay state set, the three set-up scripts are passed over,
// so no box may appear in the first frame.
TEST_F(GameScreen, ANewGameRunsOnlyTheFirstScriptUnderAHiddenBar) {
  app.ScreenMode = 9;
  app.ScreenPhase = 1;
  Frame();
  EXPECT_EQ(app.ScreenPhase, 2);
  ASSERT_EQ(app.ScriptList.size(), 1u);
  EXPECT_EQ(app.ScriptList[0]->runState, kScriptRunning);
  EXPECT_EQ(app.ScriptList[0]->mode, kScriptTopLevel);
  EXPECT_EQ(app.ScriptList[0]->layerManager, app.SceneLayers);
  EXPECT_TRUE(Infos().empty()) << "no set-up script ran";

  ASSERT_NE(app.BarLayers, nullptr);
  ASSERT_EQ(app.BarLayers->Count(), kBarRows);
  struct Row {
    int row;
    const char* name;
    const char* image;
    double x, y;
  } rows[] = {
      {kBarPlaceholder, "lay_if01", "data/if/if06btn_click_n.png", 860, 560},
      {kBarSystem, "lay_if03", "data/if/if06btn_system_n.png", 558, 456},
      {kBarSave, "lay_if05", "data/if/if06btn_save_n.png", 720, 477},
      {kBarOverlay, "lay_if13", "data/if/if06btn_window_n.png", 800, 600},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_STREQ(Bar(r.row)->name, r.name);
    EXPECT_EQ(Image(Bar(r.row)), r.image);
    EXPECT_EQ(X(*Bar(r.row)), r.x);
    EXPECT_EQ(Y(*Bar(r.row)), r.y);
  }
  // After the set-up frame row 0 alone has the show motion; the script's IFMode in the next frame
  // brings up the other buttons.
  for (int row = 0; row < kBarRows; ++row)
    EXPECT_EQ(Bar(row)->motion, SystemMotion(app, row == 0 ? kSysShow0ms : kSysHide0ms)) << row;

  Frame();  // the first step: the scene, IFMode 1 and the message
  EXPECT_EQ(app.BarMode, 1);
  for (int row = kBarWindow; row <= kBarMode; ++row) EXPECT_TRUE(Shown(row)) << row;
  EXPECT_FALSE(Shown(kBarSave));
  EXPECT_TRUE(Infos().empty());
  EXPECT_EQ(ErrorBoxes(), 0);
}

// One way into a saved story: the flags before the set-up frame, the boxes that frame must show,
// the resume flag it leaves for the main script, and the first box of the main script.
struct ResumeCase {
  const char* name;
  int resumeFlag, replay;
  std::vector<std::string> setUpBoxes;
  int mainResumeFlag;
  const char* firstMainBox;
};

class GameScreenResume : public GameScreen, public ::testing::WithParamInterface<ResumeCase> {};

// The main script of a saved game: its message stands on line 120.
TEST_P(GameScreenResume, SetUpScriptsRunOneStepEachThenTheMainScriptResumesOrStartsAtTheTop) {
  const ResumeCase& c = GetParam();
  std::vector<std::string> main(119, "#MsgBox,\"skipped\";");
  main.insert(main.end(), {"#MsgBox,\"resumed\";", "#InputWait;"});
  WriteScript("story.txt", main);
  std::strcpy(app.saveState.scenarioScript, "data/scp/story.txt");
  app.saveState.resumeFlag = c.resumeFlag;
  app.saveState.resumeLine = 120;
  app.ReplayState = c.replay;
  app.ScreenMode = 9;
  app.ScreenPhase = 1;
  Frame();
  // One frame runs all the set-up scripts, one after the other; by its end they have left the list
  // and the main script alone remains.
  EXPECT_EQ(Infos(), c.setUpBoxes);
  EXPECT_EQ(ErrorBoxes(), 0) << "the set-up scripts did not skip lines";
  ASSERT_EQ(app.ScriptList.size(), 1u);
  EXPECT_EQ(app.saveState.resumeFlag, c.mainResumeFlag);
  // The saved value counts lines from 1 and becomes the index before the line to run next: 120
  // turns into 119, in a replay as well.
  EXPECT_EQ(app.saveState.resumeLine, 119);
  EXPECT_EQ(app.ScreenPhase, 2);
  backend.boxes.clear();
  Frame();
  ASSERT_FALSE(Infos().empty());
  // Compares the first box alone, so it does not matter how many lines the script runs in that
  // step.
  EXPECT_EQ(Infos().front(), c.firstMainBox);
}

// The replay state outweighs the resume flag: with the flag at 1 or 0 a replay runs 00_IF instead
// of 01_IF and starts its main script at the top.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GameScreenResume,
    ::testing::Values(ResumeCase{"Load", 1, 0, {"layer", "action", "IF01"}, 1, "resumed"},
                      ResumeCase{"Replay", 1, 1, {"layer", "action", "IF00"}, 0, "skipped"},
                      ResumeCase{"ReplayWithoutResumeFlag", 0, 1, {"layer", "action", "IF00"}, 0, "skipped"}),
    [](const ::testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

// A damaged save's negative line count counts as none read.
TEST_F(GameScreen, ANegativeResumeLineResumesAtTheTop) {
  WriteScript("story.txt", {"#MsgBox,\"first\";", "#InputWait;"});
  // All three must end as -1. For 0 that is plain subtraction, -1 would give -2, and INT_MIN - 1
  // overflows an int, so negative values have to be caught before the subtraction.
  for (int line : {0, -1, INT_MIN}) {
    SCOPED_TRACE(line);
    std::strcpy(app.saveState.scenarioScript, "data/scp/story.txt");
    app.saveState.resumeFlag = 1;
    app.saveState.resumeLine = line;
    backend.boxes.clear();
    app.ScreenMode = 9;
    app.ScreenPhase = 1;
    Frame();
    EXPECT_EQ(app.saveState.resumeLine, -1);
    Frame();
    // The set-up scripts' boxes are still in the list from the frame before, so the main script's
    // box is looked for at the end.
    EXPECT_EQ(Infos().back(), "first");
    // Ends this round's story so that the next value is tried on a fresh entry into the game
    // screen.
    EndRunningStory(app);
  }
}

TEST_F(GameScreen, HidingTheWindowStopsTheScriptsAndTheClickThatShowsItIsNotPassedOn) {
  StartGame();
  CDXLAYER* message = SceneLayer("MSG1Lay");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(A(*message), 1.0);

  RightPress(400, 300);
  Frame();
  EXPECT_EQ(app.MessageWindowHidden, 1);
  for (int row = 0; row < kBarRows; ++row) EXPECT_FALSE(Shown(row)) << row;
  // The message layer's alpha goes to 0 along with the bar, so the text window and the buttons
  // disappear in the same frame.
  EXPECT_EQ(A(*message), 0.0);

  Click(400, 300);  // shows the window only
  Frame();
  EXPECT_EQ(app.MessageWindowHidden, 0);
  EXPECT_EQ(A(*message), 1.0);
  for (int row = kBarPlaceholder; row <= kBarMode; ++row) EXPECT_TRUE(Shown(row)) << row;
  EXPECT_FALSE(Shown(kBarOverlay));
  EXPECT_TRUE(Infos().empty());

  Frames(3);  // the window's own motion holds the script until it ends
  Click(400, 300);  // a shown window lets the click through to the script
  Frame();
  EXPECT_EQ(app.MessageWindowHidden, 0);
  EXPECT_EQ(Infos(), std::vector<std::string>{"one"});

  // Space and a right press in one frame toggle once.
  PressKey(DIK_SPACE);
  Frame();
  // Space was held during the last frame, so its release and the right press now meet in one
  // frame. Two toggles would cancel out and leave the window shown.
  LiftKey(DIK_SPACE);
  RightPress(400, 300);
  Frame();
  EXPECT_EQ(app.MessageWindowHidden, 1);
  Click(400, 300);
  Frame();
  EXPECT_EQ(app.MessageWindowHidden, 0);
  EXPECT_EQ(Infos(), std::vector<std::string>{"one"});
  Frames(3);
  Click(400, 300);
  Frame();
  // "two" proves that the script was waiting all along and that the earlier click was withheld
  // from it.
  EXPECT_EQ(Infos(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(GameScreen, QuickTapsBetweenTwoFramesAreNotLost) {
  using platform::MessageKind;
  StartGame();
  // Pressed and released before one frame, as a touchpad tap arrives.
  Post(MessageKind::RButtonDown, 0, Point(400, 300));
  // Posted messages stay queued until DeliveredFrame, so press and release both arrive before the
  // same Update and the button is already up when the frame looks at it.
  Post(MessageKind::RButtonUp, 0, Point(400, 300));
  DeliveredFrame();
  EXPECT_EQ(app.MessageWindowHidden, 1) << "a quick right click hides the window";
  Post(MessageKind::LButtonDown, 0, Point(400, 300));
  Post(MessageKind::LButtonUp, 0, Point(400, 300));
  DeliveredFrame();
  // The queue is empty for this second frame; it would expose a click that showed the window and
  // was then handed to the script one frame late.
  DeliveredFrame();
  EXPECT_EQ(app.MessageWindowHidden, 0) << "a quick left click shows it again";
  EXPECT_TRUE(Infos().empty());

  Frames(3);  // the window's own motion
  PressKey(DIK_RETURN);
  // Both calls come before the next frame, so a poll of the key's present state alone would find
  // it up and miss the tap.
  LiftKey(DIK_RETURN);
  Frame();
  Frame();
  EXPECT_EQ(Infos(), std::vector<std::string>{"one"}) << "an Enter tap between two polls advances";
}

// Whatever shows the hidden window does only that, round after round.
TEST_F(GameScreen, WhatShowsTheHiddenWindowIsUsedUpByIt) {
  // Each way includes enough frames for both the press and the release to be seen, so nothing of
  // it is left over by accident when the window is checked.
  const struct {
    const char* name;
    std::function<void(GameScreenTest&)> show;
  } ways[] = {
      {"Enter within one frame",
       [](GameScreenTest& t) {
         t.PressKey(DIK_RETURN);
         t.LiftKey(DIK_RETURN);
         t.Frames(2);
       }},
      {"Enter over two frames",
       [](GameScreenTest& t) {
         t.TapKey(DIK_RETURN);
         t.Frame();
       }},
      {"a click",
       [](GameScreenTest& t) {
         t.Click(400, 300);
         t.Frame();
       }},
      {"Space",
       [](GameScreenTest& t) {
         t.TapKey(DIK_SPACE);
         t.Frame();
       }},
  };
  StartGame();
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    // Repeated because a press left over from one round could advance the story in the next, which
    // a single round would not show.
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      RightPress(400, 300);
      Frame();
      ASSERT_EQ(app.MessageWindowHidden, 1);
      way.show(*this);
      ASSERT_EQ(app.MessageWindowHidden, 0);
      Frames(3);  // the window's own motion
      EXPECT_TRUE(Infos().empty()) << "the story went on";
    }
  }
  // The counterpart to the empty lists above: the same key does advance the script once the window
  // is shown, so the script was not merely stuck.
  TapKey(DIK_RETURN);
  Frame();
  EXPECT_EQ(Infos(), std::vector<std::string>{"one"}) << "Enter at the shown window goes on";
}

TEST_F(GameScreen, AWaitThatEndsWhileTheWindowIsHiddenIsSeenOnlyOnceItIsShown) {
  WriteScript("10_sceAccess.txt", Scene({"#WaitTime,0.5;", "#MsgBox,\"after\";", "#WaitTime,1000;"}));
  StartGame();
  Click(400, 300);  // ends the InputWait: the WaitTime starts
  Frame();
  RightPress(400, 300);
  Frame();
  ASSERT_EQ(app.MessageWindowHidden, 1);
  // 60 frames of 16 ms move the clock on by 960 ms. The wait runs out during them, but the script
  // is not stepped and its box stays away.
  Frames(60);
  EXPECT_TRUE(Infos().empty());
  RightPress(400, 300);
  Frames(3);
  EXPECT_EQ(Infos(), std::vector<std::string>{"after"});
}

TEST_F(GameScreen, WithoutTheBarNeitherTheWindowNorTheBarTakesAClick) {
  StartGame();
  // The scene's IFMode has set this to 1; it is cleared by hand to take the bar away while the
  // script waits.
  app.BarMode = 0;
  RightPress(400, 300);
  Frame();
  EXPECT_EQ(app.MessageWindowHidden, 0);
  Click(kSystemX, kSystemY);
  Frame();
  EXPECT_EQ(app.SystemPanelOpen, 0);
  // The point lies on the system button, yet without the bar the click ends the script's
  // InputWait.
  EXPECT_EQ(Infos(), std::vector<std::string>{"one"}) << "the script has the click";
}

TEST_F(GameScreen, TheWindowButtonHidesTheWindowWithoutReachingTheScript) {
  StartGame();
  Click(kWindowX, kWindowY);
  Frame();
  EXPECT_EQ(app.MessageWindowHidden, 1);
  EXPECT_TRUE(Infos().empty());
  for (int row = 0; row < kBarRows; ++row) EXPECT_FALSE(Shown(row)) << row;
}

TEST_F(GameScreen, TheSystemPanelsButtonsOpenTheirScreensAndKeepTheGame) {
  StartGame();
  OpenSystemPanel();
  EXPECT_EQ(Image(Bar(kBarSystem)), "data/if/if06btn_system_x.png");
  EXPECT_EQ(Image(Bar(kBarMode)), "data/if/if06btn_cmode_c_n.png");
  // Differs from the 5 put into SlotListPage below, so the load case can show that the list opens
  // on the last saved page while the other cases leave it alone.
  app.configData.lastSavePage = 1;
  // Queued for the question that the end button asks; the answer No keeps the game running.
  backend.boxAnswers.push_back(platform::IDNO);

  struct Case {
    const char* name;
    int x;
    bool messageShown;
    int mode;
  } cases[] = {
      {"save", kSaveX, true, 17}, {"load", kLoadX, true, 18},   {"configuration", kConfigX, true, 15},
      {"log", kLogX, true, 19},   {"end", kEndX, true, 9},      {"configuration before a message", kConfigX, false, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case blanks the message text, because the configuration button does nothing before
    // a first message. The copy restores it at the end of each round.
    char text[sizeof app.saveState.messageText];
    std::memcpy(text, app.saveState.messageText, sizeof text);
    if (!c.messageShown) app.saveState.messageText[0] = '\0';
    if (c.mode != 9) app.SkipState = app.AutoState = 1;
    app.LoadReturnMode = app.ConfigReturnMode = app.ConfigDrawDelay = 0;
    app.SlotListPage = 5;
    backend.boxes.clear();
    Click(c.x, kPanelY);
    // The steps of Frame() are written out here because ConfigDrawDelay has to be read between
    // Update and Render.
    backend.AdvanceMs(16);
    ASSERT_EQ(app.Update(), 0);
    // The render of this frame takes the delay.
    EXPECT_EQ(app.ConfigDrawDelay, c.mode == 15 ? 1 : 0);
    app.Render();
    EXPECT_EQ(app.ScreenMode, c.mode);
    // A new screen begins at phase 1 for its own set-up; where the button leaves the game on
    // screen, phase 2 stays.
    EXPECT_EQ(app.ScreenPhase, c.mode == 9 ? 2 : 1);
    EXPECT_NE(app.SceneLayers, nullptr);
    EXPECT_EQ(app.ScriptList.size(), 1u);
    if (c.mode != 9) {
      // Asked to stop, and stopped in the same frame as the bar is on.
      EXPECT_EQ(app.SkipState, 0);
      EXPECT_EQ(app.AutoState, 0);
    }
    // Saving and loading share this return mode, so both come back to the game.
    EXPECT_EQ(app.LoadReturnMode, c.mode == 17 || c.mode == 18 ? 9 : 0);
    EXPECT_EQ(app.SlotListPage, c.mode == 18 ? 1 : 5);
    EXPECT_EQ(app.ConfigReturnMode, c.mode == 15 ? 9 : 0);
    if (std::string(c.name) == "end") {
      ASSERT_EQ(backend.boxes.size(), 1u);
      EXPECT_EQ(backend.boxes[0].text, "終了しますか？");
      EXPECT_EQ(app.QuitRequest, 0) << "answered No";
    }
    std::memcpy(app.saveState.messageText, text, sizeof text);
    // Back to phase 2 and not 1: the game's layers and script still exist, and phase 1 would set
    // them up anew. The system panel is still open for the next case.
    app.ScreenMode = 9;
    app.ScreenPhase = 2;
  }
}

TEST_F(GameScreen, ShortcutsPointAtTheirButtonsWhichActOnlyWhileThePanelIsOpen) {
  StartGame();
  struct Case {
    const char* name;
    void (*act)(GameScreen&);
    // The row is the bar layer whose button the shortcut points at; the mode is the screen that
    // button opens.
    int row, mode;
  } cases[] = {
      {"S", [](GameScreen& t) { t.TapKey(DIK_S); }, kBarSave, 17},
      {"L", [](GameScreen& t) { t.TapKey(DIK_L); }, kBarLoad, 18},
      {"B", [](GameScreen& t) { t.TapKey(DIK_B); }, kBarLog, 19},
      {"wheel", [](GameScreen& t) { t.WheelUp(100, 100); }, kBarLog, 19},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(app.SystemPanelOpen, 0);
    c.act(*this);
    Frame();
    EXPECT_EQ(app.ScreenMode, 9) << "the panel is closed";
    // The pointer lands one pixel inside the button's top left corner: the save button at (720,
    // 477) gives (721, 478).
    EXPECT_EQ(app.mouseState.x, static_cast<int>(X(*Bar(c.row))) + 1);
    EXPECT_EQ(app.mouseState.y, static_cast<int>(Y(*Bar(c.row))) + 1);
    OpenSystemPanel();
    // Now that the panel is open, the same shortcut also presses the button it points at.
    c.act(*this);
    Frame();
    EXPECT_EQ(app.ScreenMode, c.mode);
    app.ScreenMode = 9;
    app.ScreenPhase = 2;
    MoveTo(100, 100);  // nothing under the pointer closes the panel
    Frame();
    EXPECT_EQ(Image(Bar(kBarSystem)), "data/if/if06btn_system_n.png");
  }
  Click(kSaveX, kPanelY);
  Frame();
  EXPECT_EQ(app.ScreenMode, 9) << "a closed panel's button is not there";
}

TEST_F(GameScreen, TheModePanelSwitchesAutoSkipAndClickMode) {
  StartGame();
  OpenModePanel();
  // The letter after "cmode" follows the state, c for click, a for auto and s for skip; the last
  // one is x while the panel is open and n while it is closed.
  EXPECT_EQ(Image(Bar(kBarMode)), "data/if/if06btn_cmode_c_x.png");
  EXPECT_EQ(Image(Bar(kBarSystem)), "data/if/if06btn_system_n.png");

  Click(kAutoX, kModePanelY);
  Frame();
  EXPECT_EQ(app.AutoState, 1);
  EXPECT_EQ(app.AutoLatch, 1);
  // A choice closes the panel, which is why it is opened again before each of the next clicks.
  EXPECT_EQ(app.ModePanelOpen, 0);
  EXPECT_EQ(Image(Bar(kBarMode)), "data/if/if06btn_cmode_a_n.png");

  OpenModePanel();
  EXPECT_EQ(Image(Bar(kBarMode)), "data/if/if06btn_cmode_a_x.png");
  Click(kAutoX, kModePanelY);
  Frame();
  EXPECT_EQ(app.AutoState, 0) << "the second click asks auto to stop, and it stops in the same frame";
  EXPECT_EQ(app.AutoLatch, 0);

  OpenModePanel();
  Click(kSkipX, kModePanelY);
  Frame();
  EXPECT_EQ(app.SkipState, 1);
  EXPECT_EQ(Image(Bar(kBarMode)), "data/if/if06btn_cmode_s_n.png");
  OpenModePanel();
  EXPECT_EQ(Image(Bar(kBarMode)), "data/if/if06btn_cmode_s_x.png");
  Click(kClickX, kModePanelY);
  Frame();
  // The click button is the way out of both skip and auto.
  EXPECT_EQ(app.SkipState, 0);
  EXPECT_EQ(app.AutoState, 0);
  EXPECT_EQ(Image(Bar(kBarMode)), "data/if/if06btn_cmode_c_n.png");

  OpenModePanel();
  Click(kModeX, kModeY);  // the mode button again closes its panel
  Frame();
  EXPECT_EQ(app.ModePanelOpen, 0);
  EXPECT_EQ(Image(Bar(kBarMode)), "data/if/if06btn_cmode_c_n.png");
}

TEST_F(GameScreen, TheOverlayShowsEachButtonsOverAndPressedPictures) {
  StartGame();
  // One pointer position, with or without the button held, and the picture and place the overlay
  // layer must take from the button beneath it.
  struct Case {
    const char* name;
    int replay;
    bool systemPanel;
    int x, y;
    bool held;
    const char* image;
    double overlayX, overlayY;
  } cases[] = {
      {"window over", 0, false, kWindowX, kWindowY, false, "data/if/if06btn_window_o.png", 760, 437},
      {"window pressed", 0, false, kWindowX, kWindowY, true, "data/if/if06btn_window_c.png", 760, 437},
      {"mode over", 0, false, kModeX, kModeY, false, "data/if/if06btn_cmode_c_o.png", 638, 539},
      {"mode pressed", 0, false, kModeX, kModeY, true, "data/if/if06btn_cmode_c.png", 638, 539},
      {"system over", 0, false, kSystemX, kSystemY, false, "data/if/if06btn_system_o.png", 558, 456},
      {"save over", 0, true, kSaveX, kPanelY, false, "data/if/if06btn_save_o.png", 720, 477},
      {"replay: mode over", 1, false, kModeX, kModeY, false, "data/if/if06btn_cmode_o.png", 638, 539},
      {"replay: mode pressed", 1, false, kModeX, kModeY, true, "data/if/if06btn_cmode_c_c.png", 638, 539},
      {"replay: system pressed", 1, false, kSystemX, kSystemY, true, "data/if/if06btn_system_g_c.png", 558, 456},
      {"replay: save over", 1, true, kSaveX, kPanelY, false, "data/if/if06btn_save_g_o.png", 720, 477},
      {"replay: load pressed", 1, true, kLoadX, kPanelY, true, "data/if/if06btn_load_g_c.png", 680, 478},
  };
  CDXLAYER* overlay = Bar(kBarOverlay);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.ReplayState = c.replay;
    // Comes before the pointer moves to the case's point, since the save and load buttons exist
    // only in the open panel.
    if (c.systemPanel) OpenSystemPanel();
    MoveTo(c.x, c.y);
    if (c.held) LeftDown(c.x, c.y);
    Frame();
    EXPECT_EQ(Image(overlay), c.image);
    EXPECT_EQ(X(*overlay), c.overlayX);
    EXPECT_EQ(Y(*overlay), c.overlayY);
    EXPECT_TRUE(Shown(kBarOverlay));
    // Released away from the button so that the press does not count as a click; otherwise "window
    // pressed" would hide the window and spoil the cases after it.
    if (c.held) LeftUp(100, 100);
    MoveTo(100, 100);
    Frame();
    EXPECT_FALSE(Shown(kBarOverlay));
    // Moving the pointer off the bar also closes the panel, so each case starts with it closed.
    EXPECT_EQ(app.SystemPanelOpen, 0);
  }
}

TEST_F(GameScreen, DuringAReplayTheSaveAndLoadButtonsAreGreyedAndDoNothing) {
  // A replay runs the script named in the save state and not 10_sceAccess, so the waiting scene
  // has to be written under that name.
  WriteScript("story.txt", WaitingScene());
  std::strcpy(app.saveState.scenarioScript, "data/scp/story.txt");
  app.ReplayState = 1;
  StartGame();
  EXPECT_EQ(Image(Bar(kBarSave)), "data/if/if06btn_save_g_n.png");
  EXPECT_EQ(Image(Bar(kBarLoad)), "data/if/if06btn_load_g_n.png");
  EXPECT_EQ(Image(Bar(kBarConfig)), "data/if/if06btn_conf_n.png");
  OpenSystemPanel();
  EXPECT_EQ(Image(Bar(kBarSystem)), "data/if/if06btn_system_g_x.png");
  // The greyed buttons leave the panel open too: the log button is clicked afterwards without
  // opening it again.
  for (int x : {kSaveX, kLoadX}) {
    Click(x, kPanelY);
    Frame();
    EXPECT_EQ(app.ScreenMode, 9);
  }
  Click(kLogX, kPanelY);
  Frame();
  EXPECT_EQ(app.ScreenMode, 19);
}

TEST_F(GameScreen, AChoiceSaveHidesInvisibleLayersInTheRecordAndIsWrittenOnce) {
  WriteScript("10_sceAccess.txt", Scene({"#SelectSaveOn;", "#MsgBox,\"one\";", "#InputWait;"}));
  StartGame();
  // Layer 1 is "ch", which the scene never shows. Its recorded motion is set to another name so
  // that the change to the hide motion can be seen.
  std::strcpy(app.saveState.LayerMotion(1), "ChMotion");
  // Ends the InputWait, so SelectSaveOn runs in the next frame and raises the request to 1; the
  // frame after that writes the file and sets it to 2.
  Click(400, 300);
  Frame();
  EXPECT_EQ(app.ChoiceSaveRequest, 1);
  EXPECT_FALSE(ScratchDir::Exists("save/savesel.dat")) << "written by the next frame";
  Frame();
  EXPECT_EQ(app.ChoiceSaveRequest, 2);
  EXPECT_STREQ(app.saveState.LayerMotion(1), "sysHide_0ms") << "the never shown layer";
  EXPECT_STREQ(app.saveState.LayerMotion(2), "sysShow_0ms") << "the shown layer keeps its motion";
  ASSERT_TRUE(ScratchDir::Exists("save/savesel.dat"));
  // The file is the save state byte for byte, so the motion names must be corrected before it is
  // written.
  EXPECT_EQ(ScratchDir::Read("save/savesel.dat"),
            std::string(reinterpret_cast<const char*>(&app.saveState), sizeof app.saveState));
}

TEST_F(GameScreen, AChoiceSaveThatCannotBeWrittenIsToldAndNotRetried) {
  WriteScript("10_sceAccess.txt", Scene({"#SelectSaveOn;", "#MsgBox,\"one\";", "#InputWait;"}));
  // The file has to exist before it is made read-only, and its text shows later whether anything
  // was written over it.
  ScratchDir::Write("save/savesel.dat", "an older choice save");
  ::chmod("save/savesel.dat", 0444);
  StartGame();
  Click(400, 300);
  // The first frame shows "one" and raises the request, the second tries to write and reports the
  // failure.
  Frames(2);
  EXPECT_EQ(app.ChoiceSaveRequest, 2);
  ASSERT_EQ(backend.boxes.size(), 2u);
  EXPECT_EQ(backend.boxes[0].text, "one");
  EXPECT_EQ(backend.boxes[1].caption, "エラー");
  EXPECT_EQ(backend.boxes[1].text, "セーブできませんでした。");
  EXPECT_EQ(backend.boxes[1].flags, platform::MB_OK | platform::MB_ICONERROR);
  ::chmod("save/savesel.dat", 0644);
  // The file can be written again by now, so another attempt would succeed and replace the old
  // text.
  Frames(2);
  EXPECT_EQ(ScratchDir::Read("save/savesel.dat"), "an older choice save");
  EXPECT_EQ(backend.boxes.size(), 2u) << "not tried again";
}

TEST_F(GameScreen, AStoppedOrFinishedScriptStaysInTheListAndIsNotRunAgain) {
  WriteScript("10_sceAccess.txt", {"#Unknown;", "#MsgBox\"broken;"});
  app.ScreenMode = 9;
  app.ScreenPhase = 1;
  Frames(2);
  ASSERT_EQ(app.ScriptList.size(), 1u);
  EXPECT_EQ(app.ScriptList[0]->runState, kScriptStopped);
  EXPECT_EQ(ErrorBoxes(), 1);
  // Running the script again would add a second error box.
  Frames(5);
  EXPECT_EQ(ErrorBoxes(), 1);
  EXPECT_EQ(app.ScreenMode, 9);
  EXPECT_EQ(app.ScriptList.size(), 1u);
}

// The value of AfterGameMode when the game starts and the screen mode it must lead to.
struct LeaveCase {
  const char* name;
  int afterGameMode, mode;
};

class GameScreenLeave : public GameScreen, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(GameScreenLeave, TitleBackEndsTheGameAndStoresTheSettings) {
  WriteScript("10_sceAccess.txt", Scene({"#TitleBack;"}));
  app.AfterGameMode = GetParam().afterGameMode;
  StartGame();
  app.SkipState = 1;
  // A changed setting, so that the comparison with conf.dat covers a value set during the game.
  app.configData.textSpeed = 7;
  Click(400, 300);
  Frame();
  // TitleBack moves the screen to phase 3 in this frame; the next frame tears the game down and
  // changes the mode.
  ASSERT_EQ(app.ScreenPhase, 3);
  Frame();
  EXPECT_EQ(app.ScreenMode, GetParam().mode);
  EXPECT_EQ(app.ScreenPhase, 1);
  // Set back to 8 whichever value was used, so a replay's 9 does not carry over into the next
  // game.
  EXPECT_EQ(app.AfterGameMode, 8);
  EXPECT_EQ(app.SceneLayers, nullptr);
  EXPECT_EQ(app.BarLayers, nullptr);
  EXPECT_TRUE(app.ScriptList.empty());
  EXPECT_EQ(app.SkipState, 0);
  EXPECT_EQ(app.AutoState, 0);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"),
            std::string(reinterpret_cast<const char*>(&app.configData), sizeof app.configData));
}

INSTANTIATE_TEST_SUITE_P(Next, GameScreenLeave,
                         ::testing::Values(LeaveCase{"Title", 8, 8}, LeaveCase{"TitleFromZero", 0, 8},
                                           LeaveCase{"SceneGalleryAfterAReplay", 9, 12}),
                         [](const ::testing::TestParamInfo<LeaveCase>& info) {
                           // GoogleTest accepts only letters, digits and underscores here, so the
                           // case names have no spaces.
                           return std::string(info.param.name);
                         });

// The player leaves a scene replay through the configuration screen's
// return to the title, then plays an ordinary game to its end: it ends at
// the title, not in the scene gallery.
TEST_F(GameScreen, AReplayLeftForTheTitleDoesNotSendTheNextGameToTheSceneGallery) {
  WriteScript("sceview01.txt", WaitingScene());
  WriteScript("10_sceAccess.txt", Scene({"#TitleBack;"}));
  // As the scene gallery starts a replay.
  app.ReplayState = 1;
  // If this 9 outlived the replay, the game played later would end in mode 12 instead of 8.
  app.AfterGameMode = 9;
  std::strcpy(app.saveState.scenarioScript, "data/scp/sceview01.txt");
  app.saveState.resumeFlag = 1;
  StartGame();
  OpenSystemPanel();
  Click(kConfigX, kPanelY);
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 15);
  backend.boxAnswers.push_back(platform::IDYES);
  Click(200, 540);  // back to the title
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 8);
  // Waits for the title to leave its first phase before clicking; the limit of 100 frames keeps a
  // title that never does so from hanging the test.
  for (int i = 0; i < 100 && app.ScreenPhase == 1; ++i) Frame();
  Frame();
  Click(340, 371);  // a new game
  Frames(2);
  ASSERT_EQ(app.ScreenMode, 9);
  // Enters the game screen anew and runs it to the first message, where the scene ending in
  // TitleBack waits for a click.
  StartGame();
  Click(400, 300);  // on to the end
  // One frame for TitleBack to reach phase 3 and one to leave the game.
  Frames(2);
  EXPECT_EQ(app.ScreenMode, 8);
  EXPECT_EQ(app.AfterGameMode, 8);
}
