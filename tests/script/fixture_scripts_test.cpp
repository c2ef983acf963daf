// The script files under data/, run from that folder as the game runs its
// scripts from its own.
#include <string>
#include <vector>

#include "tests/script/script_fixture.h"

namespace {

// The scripts name each other by paths relative to the data folder, so the constructor makes it
// the current directory before a test opens one. It uses EXPECT because a fatal ASSERT can't be
// used in a constructor.
class FixtureScriptTest : public ScriptTest {
 protected:
  FixtureScriptTest() { EXPECT_TRUE(platform::SetCurrentDirectory(TW_TEST_DATA)); }
};

// The test steps each script by hand: the prologue up to its call, the route in two steps, the
// side script once, then the prologue again.
TEST_F(FixtureScriptTest, ThePrologueTakesItsRouteAndComesBack) {
  auto prologue = Open("data/scp/prologue.txt");
  EXPECT_EQ(prologue->Execute(), 0);
  EXPECT_EQ(Boxes("情報"), std::vector<std::string>{"アルヴェル、第1.000日"});
  EXPECT_EQ(app.configData.CgFlags[3][2], 1);
  EXPECT_EQ(app.configData.CgFlags[4][1], 0);
  EXPECT_EQ(app.saveState.RouteFlags[SaveState::Aruvel], 1);
  EXPECT_EQ(prologue->runState, kScriptWaitingForChild);
  EXPECT_STREQ(app.saveState.scenarioScript, "data/scp/scp02_10_07.txt");
  // The count restarts at the call, so the 4 checked at the end covers just the lines read after
  // it.
  EXPECT_EQ(prologue->lineCount, 0);
  ASSERT_EQ(prologue->children.size(), 1u);

  CSCRIPT& route = *prologue->children[0];
  EXPECT_EQ(route.Execute(), 0);  // ends at ScpProcess
  EXPECT_EQ(app.saveState.localClear, 1);
  EXPECT_EQ(route.runState, kScriptRunning);
  ASSERT_EQ(route.children.size(), 1u);
  // The second step goes on after ScpProcess; globalClear and the exit request come from here.
  EXPECT_EQ(route.Execute(), 0);
  EXPECT_EQ(app.configData.globalClear, 1);
  EXPECT_EQ(route.exitRequest, kExitRequested);
  EXPECT_EQ(route.children[0]->Execute(), 0);
  // FindNumber returns null for an unknown name, so this works only because the side script has
  // defined its variable in the shared table.
  EXPECT_EQ(variables.FindNumber("side")->value, 7);

  // The child has finished: the caller goes on after its ScpCall line.
  prologue->runState = kScriptRunning;
  EXPECT_EQ(prologue->Execute(), 0);
  // Boxes from the first step are still in the list, so the second message is expected after it.
  EXPECT_EQ(Boxes("情報"), (std::vector<std::string>{"アルヴェル、第1.000日", "アルヴェル、第2.000日"}));
  EXPECT_EQ(app.configData.SceneFlags[2][1], 1);
  EXPECT_EQ(prologue->exitRequest, kExitRequested);
  EXPECT_EQ(prologue->lineCount, 4);
  EXPECT_TRUE(ErrorBoxes().empty());
}

// Opens the route file directly, without going through a route key, and with the flag cleared it
// shows its own message.
TEST_F(FixtureScriptTest, TheOtherRouteWithoutTheFlag) {
  app.saveState.RouteFlags[SaveState::Aruvel] = 0;
  auto route = Open("data/scp/scp02_10_09.txt");
  EXPECT_EQ(route->Execute(), 0);
  EXPECT_EQ(Boxes("情報"), std::vector<std::string>{"別ルート"});
}

// A script is run line by line, not checked beforehand: the definition ahead of the faulty fourth
// line has taken effect, the one after it hasn't.
TEST_F(FixtureScriptTest, AnUnclosedTextStopsTheScriptWithItsLine) {
  auto broken = Open("data/scp/broken.txt");
  EXPECT_EQ(broken->Execute(), -1);
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].caption, "スクリプトエラー");
  EXPECT_EQ(backend.boxes[0].text, "4行目：「\"」が閉じられていない可能性があります。\n");
  EXPECT_NE(variables.FindNumber("before"), nullptr);
  EXPECT_EQ(variables.FindNumber("after"), nullptr);
}

}  // namespace
