/*
 * Runs short scripts through Execute or Frame and checks the wait state they leave behind. Where a
 * #MsgBox follows the command under test, the box count tells how far the script got: 0 means it
 * is still held, 1 means it went on.
 */
#include <gtest/gtest.h>

#include "tests/script/runner_fixture.h"

TEST_F(RunnerTest, InputWaitTakesClicksLimitAndRectangle) {
  struct Case {
    const char* line;
    int clicks;
    double limit;
    int rect[4];
    bool failed;
  } cases[] = {
      {"#InputWait;", 1, 0, {0, 0, 800, 600}, false},
      {"#InputWait,2,1.5,10.9,20,30,-40.7;", 2, 1.5, {10, 20, 30, -40}, false},
      {"#InputWait,0;", 0, 0, {0, 0, 800, 600}, false},
      // A failing parameter leaves those read before it.
      {"#InputWait,3,2,5/0;", 3, 2, {0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto script = Start({c.line, "#InputWait;"});
    EXPECT_EQ(script->Execute(), c.failed ? -1 : 0);
    EXPECT_EQ(script->clicksLeft, c.clicks);
    EXPECT_DOUBLE_EQ(script->timedWaitSeconds, c.limit);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(script->waitRect[i], c.rect[i]) << i;
  }
}

TEST_F(RunnerTest, InputWaitWithoutClicksOrLimitEndsInTheNextFrame) {
  auto script = Start({"#InputWait,0;", "#MsgBox,\"after\";", "#InputWait;"});
  Frame(*script);
  EXPECT_EQ(BoxCount(), 0);
  Frame(*script);
  EXPECT_EQ(BoxCount(), 1);
}

TEST_F(RunnerTest, InputWait2WaitsOnlyWithEffectsOn) {
  for (int effectSpeed : {1, 6}) {
    SCOPED_TRACE(effectSpeed);
    // Both passes share the fixture's backend, so boxes of an earlier pass must not count in the
    // next.
    backend.boxes.clear();
    app.configData.effectSpeed = effectSpeed;
    auto script = Start({"#InputWait2;", "#MsgBox,\"after\";", "#InputWait;"});
    script->Execute();
    EXPECT_EQ(BoxCount(), effectSpeed == 6 ? 1 : 0);
  }
}

TEST_F(RunnerTest, ResetSuspendsSkipAndAuto) {
  app.SkipState = 1;
  app.AutoState = 1;
  MessageLayer()->skip = 1;
  auto script = Start({"#WaitTime,2;", "#Reset;", "#MsgBox,\"after\";", "#InputWait;"});
  script->Execute();
  script->skipFlag = 1;
  script->Execute();
  EXPECT_EQ(script->waitSeconds, 0);
  // Both states move from 1 to 2, while the skip flags of the script and the layer drop to 0.
  EXPECT_EQ(app.SkipState, 2);
  EXPECT_EQ(app.AutoState, 2);
  EXPECT_EQ(script->skipFlag, 0);
  EXPECT_EQ(MessageLayer()->skip, 0);
  EXPECT_EQ(BoxCount(), 0) << "Reset ends the step";
}

TEST_F(RunnerTest, MoveWaitEndsTheStepUntilTheLayersHaveStopped) {
  auto script = Start({"#MoveWait;", "#MsgBox,\"after\";", "#InputWait;"});
  script->Execute();
  EXPECT_EQ(BoxCount(), 0);
  // The first step stopped before the test touched the layer; with finished at 0 the next one is
  // held as well.
  MessageLayer()->finished = 0;
  script->Execute();
  EXPECT_EQ(BoxCount(), 0);
  MessageLayer()->finished = 1;
  script->Execute();
  EXPECT_EQ(BoxCount(), 1);
}
