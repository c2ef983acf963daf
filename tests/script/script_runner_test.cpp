/*
 * Steps scripts through single frames and checks in which frame they move on, under clicks, keys,
 * skipping, auto mode, clock time and child scripts. The usual course is a frame that arms the
 * wait, then input or clock time, then another frame that reacts to it. A #MsgBox behind the wait
 * serves as the probe: its box shows up in the backend once the script has passed, and a further
 * #InputWait holds the script there. Backend, app and scene outlive the script of one loop pass,
 * so loops over cases clear what the next pass would inherit.
 */
#include <gtest/gtest.h>

#include "game/script/cscript.h"
#include "tests/script/runner_fixture.h"

namespace {

// Indexes into the pad's button arrays, as taken by PressButton, HoldButton and ReleaseButton.
constexpr int kEnter = 0, kCtrl = 2;

}  // namespace

// A message followed by a wait: the first click shows the typing text
// whole without counting, the next one runs the lines after the wait in
// the same frame.
TEST_F(RunnerTest, AClickCompletesTypingTextThenTheNextEndsTheWait) {
  // Ten characters are enough for the text to be unfinished after two frames, so the first click
  // still finds it typing.
  auto script = Start(Lines(Message(1, "あいうえおかきくけこ"), {"#InputWait;", "#MsgBox,\"next\";", "#InputWait;"}));
  Frame(*script);
  ASSERT_EQ(script->typing, 1);
  EXPECT_EQ(script->clicksLeft, 1);
  Frame(*script);
  EXPECT_FALSE(MessageLayer()->IsFinished());

  // This click is spent on the text: typing drops from 1 to 0 while clicksLeft stays at 1 and no
  // box appears.
  Click();
  Frame(*script);
  EXPECT_EQ(script->typing, 0);
  EXPECT_EQ(script->clicksLeft, 1);
  EXPECT_EQ(BoxCount(), 0);
  // Every character starts at once: the text has finished within the
  // motion's own length.
  const int frames = FramesUntil(*script, [&] { return MessageLayer()->IsFinished(); }, 10);
  EXPECT_LE(frames, 6);

  Click();
  Frame(*script);
  EXPECT_EQ(BoxCount(), 1);
  EXPECT_EQ(script->clicksLeft, 1);
  EXPECT_EQ(script->runState, kScriptRunning);
}

// The last four numbers of the wait are corners, not a position and a size: read as width and
// height, 150,201 would lie inside. Without them the limits are 0,0 and 800,600, and a click
// exactly on a limit still counts.
TEST_F(RunnerTest, ClicksCountInsideTheWaitRectangleEdgesIncluded) {
  struct Case {
    const char* wait;
    int x, y;
    bool counts;
  } cases[] = {
      {"#InputWait;", 0, 0, true},
      {"#InputWait;", 800, 600, true},
      {"#InputWait;", 801, 300, false},
      {"#InputWait;", 400, -1, false},
      {"#InputWait,1,0,100,100,200,200;", 100, 200, true},
      {"#InputWait,1,0,100,100,200,200;", 200, 100, true},
      {"#InputWait,1,0,100,100,200,200;", 99, 150, false},
      {"#InputWait,1,0,100,100,200,200;", 150, 201, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.wait) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    // The backend keeps its boxes from case to case, so without this a box of an earlier case
    // would count here.
    backend.boxes.clear();
    auto script = Start({c.wait, "#MsgBox,\"after\";", "#InputWait;"});
    // The wait has to be reached before the click, since this frame is what sets its rectangle and
    // its click count.
    Frame(*script);
    Click(c.x, c.y);
    Frame(*script);
    EXPECT_EQ(BoxCount(), c.counts ? 1 : 0);
  }
}

// Before any InputWait has set one, the rectangle is the whole window.
TEST_F(RunnerTest, AFreshScriptCountsClicksAnywhereInTheWindow) {
  // MoveWait takes the place of the usual InputWait here, because an InputWait would set a
  // rectangle of its own.
  auto script = Start(Lines(Message(1, "あいうえおかきくけこ"), {"#MoveWait;", "#MsgBox,\"after\";", "#InputWait;"}));
  Frame(*script);
  ASSERT_EQ(script->typing, 1);
  Click(400, 300);
  Frame(*script);
  EXPECT_EQ(script->typing, 0);
  // No second click is needed: MoveWait ends by itself once the completed text has finished
  // moving.
  EXPECT_LE(FramesUntil(*script, [&] { return BoxCount() == 1; }, 20), 10);
}

TEST_F(RunnerTest, EnterCountsOnlyWhileThePointerIsInTheRectangle) {
  for (bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "inside" : "outside");
    backend.boxes.clear();
    auto script = Start({"#InputWait,1,0,0,0,100,100;", "#MsgBox,\"after\";", "#InputWait;"});
    // The rectangle reaches from 0 to 100 on both axes, so 50 lies inside it and 150 outside.
    app.mouseState.x = app.mouseState.y = inside ? 50 : 150;
    Frame(*script);
    PressButton(kEnter);
    Frame(*script);
    EXPECT_EQ(BoxCount(), 0) << "a press is no click";
    // The release makes the click. The press frame before it must leave the wait untouched even
    // with the pointer inside.
    ReleaseButton(kEnter);
    Frame(*script);
    EXPECT_EQ(BoxCount(), inside ? 1 : 0);
  }
}

TEST_F(RunnerTest, AClickOutsideStillSuspendsASkip) {
  auto script = Start({"#InputWait,1,0,0,0,10,10;", "#InputWait;"});
  Frame(*script);
  // Skip mode is switched on only after the wait stands, so the click is what the next frame has
  // to react to. It moves SkipState from 1 to 2 although 500,500 is far outside the 10 by 10
  // rectangle.
  app.SkipState = 1;
  Click(500, 500);
  Frame(*script);
  EXPECT_EQ(app.SkipState, 2);
  EXPECT_EQ(script->skipFlag, 0);
}

// Three clicks are needed in all: one completes the text and leaves clicksLeft at 2, and the next
// two count it down to 1 and 0.
TEST_F(RunnerTest, TwoClicksWaitCountsOnlyClicksOnFinishedText) {
  auto script = Start(Lines(Message(1, "あいうえおかきくけこ"), {"#InputWait,2;", "#MsgBox,\"next\";", "#InputWait;"}));
  Frame(*script);
  Click();
  Frame(*script);
  EXPECT_EQ(script->clicksLeft, 2);
  // The text must be finished before the next click, which is then counted against the wait.
  FramesUntil(*script, [&] { return MessageLayer()->IsFinished(); });
  Click();
  Frame(*script);
  EXPECT_EQ(script->clicksLeft, 1);
  EXPECT_EQ(BoxCount(), 0);
  Click();
  Frame(*script);
  EXPECT_EQ(BoxCount(), 1);
}

// WaitTime and timed waits measure the clock, not frames.
TEST_F(RunnerTest, WaitTimeHoldsUntilTheClockHasMeasuredIt) {
  auto script = Start({"#WaitTime,0.5;", "#MsgBox,\"after\";", "#InputWait;"});
  Frame(*script);
  EXPECT_DOUBLE_EQ(script->waitSeconds, 0.5);
  // Frames must add nothing to the measured time. If these fifty added even 1 ms, the 499 ms below
  // would already end the wait.
  for (int i = 0; i < 50; ++i) Frame(*script);
  backend.AdvanceMs(499);
  Frame(*script);
  // The wait is not counted down: waitSeconds keeps its full 0.5 until the clock has measured all
  // of it, then goes to 0 in one go.
  EXPECT_EQ(script->waitSeconds, 0.5);
  backend.AdvanceMs(1);
  Frame(*script);
  EXPECT_EQ(script->waitSeconds, 0);
  EXPECT_EQ(BoxCount(), 0) << "the next step runs in the next frame";
  Frame(*script);
  EXPECT_EQ(BoxCount(), 1);
}

// The second parameter is the limit in seconds. At 2999 ms the click is still owed; at 3000 ms
// both clicksLeft and timedWaitSeconds are cleared, and the next line runs one frame later.
TEST_F(RunnerTest, TimedInputWaitEndsAtItsLimitWithoutAClick) {
  auto script = Start({"#InputWait,1,3;", "#MsgBox,\"after\";", "#InputWait;"});
  Frame(*script);
  backend.AdvanceMs(2999);
  Frame(*script);
  EXPECT_EQ(script->clicksLeft, 1);
  backend.AdvanceMs(1);
  Frame(*script);
  EXPECT_EQ(script->clicksLeft, 0);
  EXPECT_EQ(script->timedWaitSeconds, 0);
  Frame(*script);
  EXPECT_EQ(BoxCount(), 1);
}

// A click ends a timed wait at once, and layers still moving do not hold
// the step that follows; without a limit they do.
TEST_F(RunnerTest, AClickOnATimedWaitStepsPastMovingLayers) {
  for (const char* wait : {"#InputWait,1,3;", "#InputWait;"}) {
    SCOPED_TRACE(wait);
    backend.boxes.clear();
    auto script = Start({wait, "#MsgBox,\"after\";", "#InputWait;"});
    script->RunFrame();
    // Marks a layer as still moving by hand. The script has passed its first frame by then, so the
    // wait is already armed.
    scene.Layer(0)->finished = 0;
    Click();
    script->RunFrame();
    const bool timed = std::string(wait) == "#InputWait,1,3;";
    EXPECT_EQ(BoxCount(), timed ? 1 : 0);
    // In the timed case the click also finishes the moving layer. In the untimed one the layer is
    // left moving and holds back the box.
    EXPECT_EQ(scene.Layer(0)->finished, timed ? 1 : 0);
    // The scene is shared by both passes, so the layer is put back to rest before the next script
    // starts.
    scene.Layer(0)->finished = 1;
  }
}

TEST_F(RunnerTest, SkipModeShowsMessagesAtOnceAndNeedsNoClicks) {
  // Setting 6 also skips unread messages, as the Ctrl cases below show, so no read flags are
  // prepared.
  app.configData.skipSetting = 6;
  app.SkipState = 1;
  auto script = Start(Lines(Lines(Message(1, "いち"), {"#InputWait;"}),
                            Lines(Message(2, "に"), {"#InputWait;", "#MsgBox,\"done\";", "#InputWait;"})));
  // No click is given: two messages and their waits must pass within four frames.
  for (int i = 0; i < 4 && BoxCount() == 0; ++i) Frame(*script);
  EXPECT_EQ(BoxCount(), 1);
  EXPECT_EQ(script->skipFlag, 1);
  EXPECT_EQ(MessageLayer()->skip, 1);
  EXPECT_EQ(app.backlog.Text(1), std::string("に\n")) << "skipped messages are still logged";

  // Leaving skip mode takes effect in the next frame, for the script's flag and the message
  // layer's flag alike.
  app.SkipState = 0;
  Frame(*script);
  EXPECT_EQ(script->skipFlag, 0);
  EXPECT_EQ(MessageLayer()->skip, 0);
}

TEST_F(RunnerTest, HoldingCtrlSkipsWhileTheNextMessageWasRead) {
  struct Case {
    int nextRead, skipSetting;
    bool skips;
  } cases[] = {{1, 7, true}, {0, 7, false}, {0, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("next read " + std::to_string(c.nextRead) + " setting " + std::to_string(c.skipSetting));
    app.configData.skipSetting = c.skipSetting;
    // The message on screen is marked read in every case, so the differing results can come only
    // from the flag of message 6 and the setting.
    app.configData.ReadFlags[5] = 1;
    app.configData.ReadFlags[6] = c.nextRead;
    auto script = Start(Lines(Message(5, "ご"), {"#InputWait;", "#InputWait;"}));
    Frame(*script);
    HoldButton(kCtrl);
    input.pad.buttonChanged[kCtrl] = 1;
    Frame(*script);
    EXPECT_EQ(script->skipFlag, c.skips ? 1 : 0);
    EXPECT_EQ(app.SkipState, 0) << "Ctrl leaves the skip mode alone";
    // Both counters get a value other than 0 so that the reset on releasing Ctrl can be seen.
    app.AutoWaitFrames = app.AutoVoiceFrames = 7;
    ReleaseButton(kCtrl);
    Frame(*script);
    EXPECT_EQ(script->skipFlag, 0);
    EXPECT_EQ(MessageLayer()->skip, 0);
    EXPECT_EQ(app.AutoWaitFrames, 0);
    EXPECT_EQ(app.AutoVoiceFrames, 0);
  }
}

TEST_F(RunnerTest, CtrlOnTheLastTrackedMessageReadsNoFlagBeyondTheTable) {
  // The message's own flag is set, so a skipFlag of 0 shows that it does not stand in for the flag
  // of message 16384, which the table does not have.
  app.configData.ReadFlags[16383] = 1;
  auto script = Start(Lines(Message(16383, "さいご"), {"#InputWait;"}));
  Frame(*script);
  HoldButton(kCtrl);
  Frame(*script);
  EXPECT_EQ(script->skipFlag, 0);
}

// Frames from the one in which the message has been typed to the one that
// runs the next lines.
TEST_F(RunnerTest, AutoModeAdvancesAfterItsWaitCountedInFrames) {
  // Only the size matters here, as the contents are no sound. One byte more turns a wait of 360
  // frames into one of 302.
  WriteFile("short.ogg", std::string(29999, 'v'));
  WriteFile("long.ogg", std::string(30000, 'v'));
  struct Case {
    const char* voice;
    int effectSpeed, autoState, frames;
  } cases[] = {
      {"", 1, 1, 300}, {"short.ogg", 1, 1, 360}, {"", 6, 1, 360}, {"long.ogg", 1, 1, 302}, {"", 1, 2, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("voice '") + c.voice + "' effects " + std::to_string(c.effectSpeed) + " auto " +
                 std::to_string(c.autoState));
    backend.boxes.clear();
    app.configData.effectSpeed = c.effectSpeed;
    app.AutoState = c.autoState;
    auto script = Start(Lines(Message(1, "あいう", c.voice), {"#InputWait;", "#MsgBox,\"next\";", "#InputWait;"}));
    // AutoWaitFrames leaves 0 in the frame in which the text is done, and the count compared below
    // starts from there.
    FramesUntil(*script, [&] { return app.AutoWaitFrames != 0; });
    EXPECT_EQ(script->typing, 1);
    EXPECT_EQ(FramesUntil(*script, [&] { return BoxCount() == 1; }), c.frames);
  }
}

// The wait asks for three clicks or five seconds and gets neither. The box in the second frame
// therefore shows that the open choice list dropped it.
TEST_F(RunnerTest, AResumedChoiceListClearsPendingWaits) {
  app.saveState.choiceListOpen = 1;
  auto script = Start({"#InputWait,3,5;", "#MsgBox,\"after\";", "#InputWait;"});
  Frame(*script);
  Frame(*script);
  EXPECT_EQ(BoxCount(), 1);
}

// Frame 1 runs the call, frame 2 the child's box and its ExitScp. Frame 3 finishes the child,
// removes it and runs the parent's next line at once.
TEST_F(RunnerTest, ACallerResumesInTheFrameItsChildEnds) {
  WriteFile("child.txt", "#MsgBox,\"child\";\r\n#ExitScp;\r\n");
  auto script = Start({"#ScpCall,\"child.txt\";", "#MsgBox,\"parent\";", "#InputWait;"});
  Frame(*script);
  EXPECT_EQ(script->runState, kScriptWaitingForChild);
  Frame(*script);
  EXPECT_EQ(Boxes("情報"), std::vector<std::string>{"child"});
  EXPECT_EQ(script->runState, kScriptWaitingForChild) << "the child finishes in the frame after its ExitScp";
  Frame(*script);
  EXPECT_EQ(Boxes("情報"), (std::vector<std::string>{"child", "parent"}));
  EXPECT_TRUE(script->children.empty());
  EXPECT_EQ(script->runState, kScriptRunning);
}

TEST_F(RunnerTest, ChildrenRunInOrderAndFinishedOnesLeaveTheList) {
  const std::string ends = WriteFile("ends.txt", "#MsgBox,\"never\";\r\n");
  const std::string shows = WriteFile("shows.txt", "#MsgBox,\"second\";\r\n#InputWait;\r\n");
  const std::string fails = WriteFile("fails.txt", "#MsgBox;\r\n");
  auto script = Start({"#InputWait;"});
  for (const std::string& path : {ends, shows, fails}) {
    // The list holds plain pointers, so release keeps the smart pointer from deleting a child that
    // is still listed.
    script->children.push_back(Open(path, kScriptChild).release());
  }
  script->children[0]->exitRequest = kExitRequested;  // its ExitScp ran in an earlier frame
  // This child would show another "second" if it were run. It has to be removed without running.
  CSCRIPT* doomed = Open(shows, kScriptChild).release();
  doomed->runState = kScriptToDelete;
  script->children.push_back(doomed);
  // Opened without the child mode. Removal depends on that mode as well as on the state, so this
  // finished script stays.
  CSCRIPT* topLevel = Open(shows).release();
  topLevel->runState = kScriptFinished;
  script->children.push_back(topLevel);

  Frame(*script);
  EXPECT_EQ(Boxes("情報"), std::vector<std::string>{"second"}) << "the child after a removed one runs too";
  // Five went in, and the exited and the doomed one are gone. The indexes used below need exactly
  // this count.
  ASSERT_EQ(script->children.size(), 3u);
  EXPECT_EQ(script->children[1]->runState, kScriptStopped) << "a failed child stays";
  EXPECT_EQ(script->children[2], topLevel) << "a finished script of another mode is left alone";
  Frame(*script);
  EXPECT_EQ(script->children.size(), 3u);
}

TEST_F(RunnerTest, AFailedStepStopsTheScriptAndExitFinishesIt) {
  auto failing = Start({"#MsgBox;", "#MsgBox,\"never\";"});
  EXPECT_EQ(failing->RunFrame(), kScriptStopped);
  // A stopped script stays stopped: another frame neither runs the second line nor reports the
  // error again. BoxCount leaves error boxes out.
  Frame(*failing);
  EXPECT_EQ(BoxCount(), 0);
  EXPECT_EQ(ErrorBoxes().size(), 1u);

  auto ending = Start({"#ExitScp;"});
  // ExitScp only makes a request. The script still counts as running in this frame and reports
  // kScriptFinished in the next.
  Frame(*ending);
  EXPECT_EQ(ending->runState, kScriptRunning);
  EXPECT_EQ(ending->RunFrame(), kScriptFinished);
}
