// The flag and system commands, run through Execute.
#include <string>
#include <vector>

#include "tests/script/script_fixture.h"

namespace {

using FlagCommandTest = ScriptTest;

// Without parameters both commands set entry 1, int 0, and a lone first parameter leaves the int
// at 0. Fractions are cut off, so 2.9 means entry 2. Numbers outside the tables are dropped
// without an error, which is why the whole list runs in one step.
TEST_F(FlagCommandTest, CgAndSceneFlags) {
  auto script = FromLines({
      "#CGFlag;",         // entry 1, int 0
      "#CGFlag,3,2;",
      "#CGFlag,2.9;",     // entry 2, int 0
      "#CGFlag,83,29;",
      "#CGFlag,84,0;",    // outside the table: ignored
      "#CGFlag,-1,0;",
      "#CGFlag,5,30;",
      "#SCEFlag;",
      "#SCEFlag,65,1;",
      "#SCEFlag,72,1;",
      "#SCEFlag,1,-1;",
      "#ExitScp;",
  });
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_TRUE(backend.boxes.empty());
  const ConfigData& config = app.configData;
  // A set flag is 1, so the sum of the table counts the flags set. Four of the seven CGFlag lines
  // are in range, and a sum of 4 shows that no other entry was hit.
  int set = 0;
  for (const auto& entry : config.CgFlags)
    for (int v : entry) set += v;
  EXPECT_EQ(set, 4);
  EXPECT_EQ(config.CgFlags[1][0], 1);
  EXPECT_EQ(config.CgFlags[3][2], 1);
  EXPECT_EQ(config.CgFlags[2][0], 1);
  EXPECT_EQ(config.CgFlags[83][29], 1);
  set = 0;
  // The same count for scenes: two of the four lines lie inside the table.
  for (const auto& entry : config.SceneFlags)
    for (int v : entry) set += v;
  EXPECT_EQ(set, 2);
  EXPECT_EQ(config.SceneFlags[1][0], 1);
  EXPECT_EQ(config.SceneFlags[65][1], 1);
  // Nothing beyond the tables was touched.
  EXPECT_EQ(config.ReadFlags[0], 0);
  EXPECT_EQ(config.boxImageNumber, 0);
}

// A missing number means 0, a fraction is cut toward zero (-1.7 gives -1), "1e" reads as 1, and a
// number too large for an int becomes 2147483647. A number that can't be parsed leaves the flag as
// it was, and so does a line without its closing ";".
TEST_F(FlagCommandTest, RouteAndClearFlagsTakeTruncatedNumbers) {
  struct Case {
    const char* line;
    int* flag;
    // Where a write is expected, the starting value differs from the result, so a command that did
    // nothing would fail. The malformed lines start and end at 5, so a stray 0 or 1 would show.
    int before;
    int after;
  } cases[] = {
      {"#Aruvel;", &app.saveState.RouteFlags[SaveState::Aruvel], 7, 0},
      {"#Aruvel,1;", &app.saveState.RouteFlags[SaveState::Aruvel], 0, 1},
      {"#Aruvel,2;", &app.saveState.RouteFlags[SaveState::Aruvel], 0, 2},
      {"#Benisa,1;", &app.saveState.RouteFlags[SaveState::Benisa], 0, 1},
      {"#Benisa2,1;", &app.saveState.RouteFlags[SaveState::Benisa2], 0, 1},
      {"#Corvale,1;", &app.saveState.RouteFlags[SaveState::Corvale], 0, 1},
      {"#Dunmire,1;", &app.saveState.RouteFlags[SaveState::Dunmire], 0, 1},
      {"#Group,-1.7;", &app.saveState.RouteFlags[SaveState::Group], 0, -1},
      {"#Harlem,1;", &app.saveState.RouteFlags[SaveState::Harlem], 0, 1},
      {"#Hitori,1;", &app.saveState.RouteFlags[SaveState::Hitori], 0, 1},
      {"#Kobetu,1e;", &app.saveState.RouteFlags[SaveState::Kobetu], 0, 1},
      {"#Kobetu,99999999999;", &app.saveState.RouteFlags[SaveState::Kobetu], 0, 2147483647},
      {"#LocalClear,1;", &app.saveState.localClear, 0, 1},
      {"#LocalClear;", &app.saveState.localClear, 1, 0},
      {"#GlobalClear,1;", &app.configData.globalClear, 0, 1},
      {"#GlobalClear;", &app.configData.globalClear, 1, 0},
      // A malformed number changes nothing and reports nothing.
      {"#Aruvel,1/0;", &app.saveState.RouteFlags[SaveState::Aruvel], 5, 5},
      {"#Aruvel,1", &app.saveState.RouteFlags[SaveState::Aruvel], 5, 5},
      {"#GlobalClear,[x;", &app.configData.globalClear, 5, 5},
      {"#LocalClear,2%0;", &app.saveState.localClear, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    *c.flag = c.before;
    auto script = FromLines({c.line, "#ExitScp;"});
    // Malformed numbers don't stop the script either: the step still goes on to #ExitScp; and
    // returns 0.
    EXPECT_EQ(script->Execute(), 0);
    EXPECT_EQ(*c.flag, c.after);
  }
  // Nothing clears the boxes inside the loop, so this one check covers all the lines above.
  EXPECT_TRUE(backend.boxes.empty());
}

// Whatever follows the command word has no effect on the request: a parameter of 1, a division by
// zero and an unclosed "x" all end in 1 with no error.
TEST_F(FlagCommandTest, SelectSaveOnAlwaysSetsItsRequest) {
  for (const char* line : {"#SelectSaveOn;", "#SelectSaveOn,1;", "#SelectSaveOn,1/0;", "#SelectSaveOn,x"}) {
    SCOPED_TRACE(line);
    app.ChoiceSaveRequest = 0;
    auto script = FromLines({line, "#ExitScp;"});
    EXPECT_EQ(script->Execute(), 0);
    EXPECT_EQ(app.ChoiceSaveRequest, 1);
  }
  EXPECT_TRUE(backend.boxes.empty());
}

// The number is cut to an int and stored without a range check that would stop -3. Unlike the
// route flags, a missing parameter is an error here and doesn't count as 0.
TEST_F(FlagCommandTest, IfModeSetsTheBarModeAndStopsTyping) {
  struct Case {
    const char* line;
    int barMode;
  } cases[] = {{"#IFMode,0;", 0}, {"#IFMode,0.5;", 0}, {"#IFMode,2;", 2}, {"#IFMode,-3;", -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // 99 is none of the expected modes, so a command that failed to store its number would be
    // caught. It serves the same way below, where the failing line must leave it in place.
    app.BarMode = 99;
    auto script = FromLines({c.line, "#ExitScp;"});
    // Typing is switched on first so that the command's resetting it to 0 can be seen.
    script->typing = 1;
    EXPECT_EQ(script->Execute(), 0);
    EXPECT_EQ(app.BarMode, c.barMode);
    EXPECT_EQ(script->typing, 0);
  }
  app.BarMode = 99;
  auto missing = FromLines({"#IFMode;", "#ExitScp;"});
  EXPECT_EQ(missing->Execute(), -1);
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(1, "行目：パラメータが見つかりません")});
  EXPECT_EQ(app.BarMode, 99);
}

// [n] inside the text is replaced by the variable's value with three decimals, so 3 appears as
// 3.000. Spaces are removed from the line even between quotes, which turns "two words" into
// "twowords".
TEST_F(FlagCommandTest, MsgBoxShowsItsTextWithoutSpaces) {
  auto script = FromLines({"#VarNum,\"n\",3;", "#MsgBox,\"第[n]話 です\";", "#MsgBox,\"two words\";", "#ExitScp;"});
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(Boxes("情報"), (std::vector<std::string>{"第3.000話です", "twowords"}));
  ASSERT_EQ(backend.boxes.size(), 2u);
  EXPECT_EQ(backend.boxes[0].owner, nullptr);
  EXPECT_EQ(backend.boxes[0].flags, platform::MB_OK);
}

// These commands report a bad parameter and end the step with -1, where the route flags would pass
// over the same kind of mistake. Each line provokes a different message: "[a" without its bracket
// gives the stack-over text, a lone "*" with no operands the stack-under text, and "m[" inside a
// string the format text.
TEST_F(FlagCommandTest, ParameterFailuresOfTheStrictCommands) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"#CGFlag,1", "行目：パラメータを解析できません。"},
      {"#CGFlag,1,2%0;", "行目：(DIV/0)が発生しました。(０で割ることはできません)"},
      {"#SCEFlag,(1));", "行目：式が間違っています。"},
      {"#IFMode,[a;", "行目：スタックオーバーが発生しました。"},
      {"#MsgBox;", "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります"},
      {"#SetCaption,\"open", "行目：「\"」が閉じられていない可能性があります。"},
      {"#MovieLoad,\"m\",*;", "行目：スタックアンダーが発生しました。"},
      {"#MovieLoad,\"m[\";", "行目：書式が間違っています"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    backend.boxes.clear();
    auto script = FromLines({c.line, "#ExitScp;"});
    EXPECT_EQ(script->Execute(), -1);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(1, c.message)});
  }
  // Two lines of the table name entry 1 correctly and fail after that, so these checks show that a
  // flag isn't set when parsing breaks off.
  EXPECT_EQ(app.configData.CgFlags[1][0], 0);
  EXPECT_EQ(app.configData.CgFlags[1][2], 0);
}

// A window procedure that answers 0 to whatever it receives, for the window class registered
// below.
std::int64_t IgnoreMessages(platform::WindowHandle, platform::MessageKind, std::uint64_t, std::int64_t) { return 0; }

TEST_F(FlagCommandTest, SetCaptionRenamesTheScriptsWindow) {
  platform::WindowClass windowClass;
  windowClass.procedure = IgnoreMessages;
  windowClass.className = "scripttest";
  // The class has to be registered before CreateWindowEx can make a window from its name.
  ASSERT_NE(platform::RegisterClassEx(windowClass), 0);
  platform::WindowHandle window = platform::CreateWindowEx("scripttest", "old", 0, 0, 0, 800, 600);
  ASSERT_NE(window, nullptr);
  WriteFile("caption.txt", "#SetCaption,\"第一章 はじまり\";\r\n#MovieLoad,\"op.mpg\";\r\n#ExitScp;\r\n");
  // The script is built directly here so that it can be given the window whose caption it changes.
  // It still uses the fixture's mouse state and variable table.
  CSCRIPT script(window, (folder / "caption.txt").string().c_str(), kScriptTopLevel, nullptr, &app.mouseState,
                 nullptr, &variables, nullptr);
  EXPECT_EQ(script.Execute(), 0);
  // The space in the caption is lost like any other in a script line.
  EXPECT_EQ(window->caption, "第一章はじまり");
  EXPECT_TRUE(backend.boxes.empty());
}

}  // namespace
