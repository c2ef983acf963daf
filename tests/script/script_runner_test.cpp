#include <gtest/gtest.h>

#include "game/script/cscript.h"
#include "tests/script/runner_fixture.h"

namespace {

constexpr int kEnter = 0, kCtrl = 2;

std::vector<std::string> Lines(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// A message followed by a wait: the first click shows the typing text
// whole without counting, the next one runs the lines after the wait in
// the same frame.
TEST_F(RunnerTest, AClickCompletesTypingTextThenTheNextEndsTheWait) {
  auto script = Start(Lines(Message(1, "あいうえおかきくけこ"), {"#InputWait;", "#MsgBox,\"next\";", "#InputWait;"}));
  Frame(*script);
  ASSERT_EQ(script->typing, 1);
  EXPECT_EQ(script->clicksLeft, 1);
  Frame(*script);
  EXPECT_FALSE(MessageLayer()->IsFinished());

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
