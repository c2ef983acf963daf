// Move and MsgMove, run through Execute: the motions their key lines make.
#include <ostream>
#include <string>
#include <vector>

#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/system_motions.h"
#include "game/script/script_errors.h"
#include "platform/headless/synthetic_font.h"
#include "tests/script/scene_fixture.h"

using namespace Kestrune::GRAPHICS;

namespace {

using MotionCommandTest = SceneScriptTest;

// A plain copy of one motion key, so whole key lists can be compared with == and printed on
// failure.
struct Key {
  int step, parameter;
  double value;
  bool operator==(const Key&) const = default;
};

// A motion that does not exist gives an empty list, so a failed lookup ends in a readable mismatch
// and not in a null access.
std::vector<Key> KeysOf(const CDXMOTIONMANAGER* motion) {
  std::vector<Key> keys;
  if (motion != nullptr)
    for (const MotionKey& key : motion->keys) keys.push_back({key.step, key.parameter, key.value});
  return keys;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Key. It prints the parameter's keyword instead of its index.
void PrintTo(const Key& key, std::ostream* out) {
  *out << "{" << key.step << ", " << MotionParameterTable[key.parameter] << ", " << key.value << "}";
}

TEST_F(MotionCommandTest, KeyLinesAddTheirKeysUpToTheBlocksEnd) {
  // Blank lines, comments and an unknown keyword add no key, and blanks around the fields are
  // ignored. Steps are cut to whole numbers, 2.9 to 2. With v at 1, [v]/4 is 0.25 for #Move, while
  // #MsgMove cuts values as well: 12.5 becomes 12, -2.7 becomes -2 and 0.25 becomes 0.
  const std::vector<std::string> block = {
      ",10,\"X\",12.5;",
      "",
      "//,0,\"Y\",1;",
      ",3,\"x\",1;",  // not a keyword: nothing added
      " , 5 , \"A\" , -2.7 ;",
      "\t,2.9,\"NONE\",0;",
      ",4,\"VA\",[v]/4;",
  };
  struct Case {
    const char* command;
    const char* end;
    std::vector<Key> keys;
  } cases[] = {
      {"#Move,\"m\";", ";", {{10, MP::X, 12.5}, {5, MP::A, -2.7}, {2, MP::NONE, 0}, {4, MP::VA, 0.25}}},
      {"#Move,\"m\";", "}", {{10, MP::X, 12.5}, {5, MP::A, -2.7}, {2, MP::NONE, 0}, {4, MP::VA, 0.25}}},
      {"#MsgMove,\"m\";", ";", {{10, MP::X, 12}, {5, MP::A, -2}, {2, MP::NONE, 0}, {4, MP::VA, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " ended by " + c.end);
    NewScene();
    // All rows define "m", and a second definition would append to the first. Emptying the table
    // and resetting nextId before the system motions are made again gives "m" the first id after
    // them each time.
    motions.motions.clear();
    motions.nextId = 0;
    CreateSystemMotions(motions);
    std::vector<std::string> lines = {"#VarNum,\"v\",1;", c.command};
    lines.insert(lines.end(), block.begin(), block.end());
    lines.insert(lines.end(), {c.end, "#Layer,\"after\";", "#ExitScp;"});
    Run(lines);
    EXPECT_EQ(lastResult, 0);
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_EQ(motions.FindMotion("m"), kSystemMotionCount);
    EXPECT_EQ(KeysOf(MotionNamed("m")), c.keys);
    EXPECT_EQ(scene->FindLayer("after"), 0);  // the line after the block ran
  }
}

TEST_F(MotionCommandTest, ADefinedMotionGetsItsNewKeysAppended) {
  // Both commands reuse a motion that already exists, whichever of them made it, and a system
  // motion can be extended too. The #MsgMove also sets charDelay to 4 and cuts its value 0.5 to 0.
  Run({"#Move,\"m\";", ",0,\"X\",1;", ";", "#Move,\"m\";", ",5,\"Y\",2;", ";", "#MsgMove,\"m\",4;", ",7,\"A\",0.5;",
       ";", "#Move,\"sysShow_0ms\";", ",20,\"X\",3;", ";", "#ExitScp;"});
  EXPECT_TRUE(backend.boxes.empty());
  ASSERT_EQ(motions.motions.size(), kSystemMotionCount + 1u);
  EXPECT_EQ(KeysOf(MotionNamed("m")), (std::vector<Key>{{0, MP::X, 1}, {5, MP::Y, 2}, {7, MP::A, 0}}));
  EXPECT_EQ(MotionNamed("m")->charDelay, 4);
  EXPECT_EQ(KeysOf(MotionNamed("sysShow_0ms")).back(), (Key{20, MP::X, 3}));
}

TEST_F(MotionCommandTest, EveryMsgMoveMakesANewMessageFont) {
  platform::SyntheticFont synthetic;
  // The face indexes point into this list. The third script runs with fontChoice 'm' and must
  // therefore open entry 2, the first two entry 1.
  app.FaceNames = {"Other", "ＭＳ ゴシック", "ＭＳ 明朝"};
  app.GothicFaceIndex = 1;
  app.MinchoFaceIndex = 2;
  Run({"#MsgMove,\"a\",3;", ";", "#ExitScp;"});
  platform::FontHandle first = app.MessageFont;
  Run({"#MsgMove,\"b\";", ";", "#ExitScp;"});
  platform::FontHandle second = app.MessageFont;
  app.configData.fontChoice = 'm';
  Run({"#MsgMove,\"a\",2.9,5;", ";", "#ExitScp;"});
  platform::FontHandle third = app.MessageFont;
  EXPECT_TRUE(backend.boxes.empty());

  ASSERT_NE(first, nullptr);
  EXPECT_NE(second, first);
  EXPECT_NE(third, second);
  EXPECT_NE(third, first);
  // A motion keeps the font it was given until a MsgMove of its own.
  EXPECT_EQ(MotionNamed("a")->font, third);
  // The delay 2.9 is cut to 2, replacing the 3 from the first script; "b" gave no number and gets
  // 0.
  EXPECT_EQ(MotionNamed("a")->charDelay, 2);
  EXPECT_EQ(MotionNamed("b")->font, second);
  EXPECT_EQ(MotionNamed("b")->charDelay, 0);
  ASSERT_EQ(synthetic.opened.size(), 3u);
  const char* faces[] = {"ＭＳ ゴシック", "ＭＳ ゴシック", "ＭＳ 明朝"};
  for (int i = 0; i < 3; ++i) {
    const platform::FontRequest& request = synthetic.opened[i];
    EXPECT_EQ(request.face, faces[i]) << i;
    EXPECT_EQ(request.height, 24);
    EXPECT_EQ(request.width, 12);
    EXPECT_EQ(request.weight, 400);
  }
  for (platform::FontHandle font : {first, second, third}) platform::DeleteObject(font);
}

// The font a MsgMove replaces is freed once no motion uses it, so a long
// session holds no more fonts than it has message motions.
TEST_F(MotionCommandTest, MsgMoveFreesTheFontsNoMotionUsesAnyMore) {
  platform::SyntheticFont synthetic;
  // The count rises only when a motion gets its first font: "a" makes it 1 and "b" makes it 2.
  // Every repeat opens a new font and frees the one it replaces, so the count stays.
  struct Step {
    const char* motion;
    int live;  // fonts held afterwards
  } steps[] = {{"a", 1}, {"a", 1}, {"b", 2}, {"b", 2}, {"a", 2}, {"a", 2}, {"b", 2}};
  int n = 0;
  for (const Step& step : steps) {
    Run({std::string("#MsgMove,\"") + step.motion + "\";", ";", "#ExitScp;"});
    EXPECT_EQ(synthetic.LiveFonts(), step.live) << "after MsgMove " << ++n;
  }
  // The last step was for "b", so MessageFont is b's font. Together with a's font, these are the
  // two still held, which the test deletes itself.
  EXPECT_EQ(MotionNamed("b")->font, app.MessageFont);
  ASSERT_NE(MotionNamed("a")->font, nullptr);
  for (platform::FontHandle font : {MotionNamed("a")->font, app.MessageFont}) platform::DeleteObject(font);
}

TEST_F(MotionCommandTest, ErrorsEndTheStepWithTheirBox) {
  struct Case {
    std::vector<std::string> lines;
    int kind, line;
    int keysKept;  // of motion "m"; -1 when it was not made
  } cases[] = {
      {{"#Move,\"m\";", "\"X\""}, 11, 2, 0},        // no step
      {{"#Move,\"m\";", ",10,\"X\";"}, 11, 2, 0},   // no value
      {{"#MsgMove,\"m\";", ",10;"}, 5, 2, 0},       // no keyword
      {{"#Move,\"m\";", ",1/0,\"X\",1;"}, 10, 2, 0},
      {{"#Move,\"m\";", ",0,\"X\",1;", ",2,\"Y\",1"}, 12, 3, 1},
      {{"#MsgMove,\"m\",1/0;"}, 10, 1, -1},
      {{"#MsgMove,\"m\",1,(2));"}, 10, 1, -1},
      {{"#Move;"}, 5, 1, -1},
      {{"#Move,\"" + std::string(64, 'm') + "\";"}, 7, 1, -1},
      // A block that runs past the end keeps its keys.
      {{"#Move,\"m\";", ",0,\"X\",1;"}, 1, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    NewScene();
    // Drops an "m" made by an earlier row and keeps the system motions, so the key counts start
    // from nothing.
    motions.motions.resize(kSystemMotionCount);
    motions.nextId = kSystemMotionCount;
    Run(c.lines);
    EXPECT_EQ(lastResult, -1);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ScriptErrorText(c.kind, c.line, {})});
    if (c.keysKept < 0) {
      EXPECT_EQ(motions.motions.size(), static_cast<std::size_t>(kSystemMotionCount));
    } else {
      EXPECT_EQ(KeysOf(MotionNamed("m")).size(), static_cast<std::size_t>(c.keysKept));
    }
  }
}

}  // namespace
