// The game on the demo data: from the title into the story.
#include <gtest/gtest.h>

#include "screen_fixture.h"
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

}  // namespace
