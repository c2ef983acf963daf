// IF, ELSE, ENDIF and the script calls, run through Execute.
#include <string>
#include <vector>

#include "tests/script/script_fixture.h"

namespace {

using ControlTest = ScriptTest;

// The names of the numeric variables a script defined, in order.
std::string Ran(const VariableTable& table) {
  // Names are joined without a separator, so each expected string is the definition order read off
  // directly: n then t gives "nt".
  std::string names;
  for (const NumVar* v : table.numbers) names += v->name;
  return names;
}

// Runs one IF/ELSE script per condition and tells the branch taken by the variable it defines, t
// for true and f for false. The table fixes that "<x" and ">x" are accepted, with 0 "<x" 1 true
// and 2 ">x" 2 false. Both sides are evaluated before the comparison: [n] reads the variable n and
// 1+1 counts as 2.
TEST_F(ControlTest, IfComparesWithItsOperators) {
  struct Case {
    const char* condition;
    bool holds;
  } cases[] = {
      {"1,\"<=\",1", true},   {"2,\"<=\",1", false}, {"1,\"<\",1", false},  {"0,\"<x\",1", true},
      {"1,\"==\",1", true},   {"1,\"==\",2", false}, {"1,\"!=\",2", true},  {"2,\">=\",2", true},
      {"3,\">\",2", true},    {"2,\">\",2", false},  {"[n],\"==\",4", true}, {"1+1,\"==\",2", true},
      {"1,\"<\",2", true},    {"2,\">x\",2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    VariableTable fresh;
    // The swap empties the shared table, so names left by the previous condition can't show up in
    // this one's result.
    std::swap(variables.numbers, fresh.numbers);
    // n must exist before the script runs, because one condition reads [n]. It is also why each
    // expected string starts with "n".
    variables.SetNumberVariable(kVarDefineNumber, "n", 4);
    auto script = FromLines({std::string("#IF,") + c.condition + ";", "#VarNum,\"t\",1;", "#ELSE;",
                             "#VarNum,\"f\",1;", "#ENDIF;", "#ExitScp;"});
    EXPECT_EQ(script->Execute(), 0);
    // A true IF leaves ifState at 1, because its ELSE skips past the ENDIF that would clear it. A
    // false IF runs the ELSE branch and then that ENDIF, which brings ifState back to 0.
    EXPECT_EQ(Ran(variables), c.holds ? "nt" : "nf");
    // The ENDIF that ends the ELSE skip is consumed, not run.
    EXPECT_EQ(script->ifState, c.holds ? 1 : 0);
  }
}

// An operator must be quoted and be one of the known ones: "=", an empty text and "=<" get the
// wrong-expression message. Leaving out an operand or the whole parameter list gets the
// missing-parameter message, and an operator without quotes the missing-string one.
TEST_F(ControlTest, IfReportsBadOperatorsAndMissingNumbers) {
  struct Case {
    const char* line;
    std::string error;
  } cases[] = {
      {"#IF,1,\"=\",1;", ErrorText(1, "行目：式が間違っています。")},
      {"#IF,1,\"\",1;", ErrorText(1, "行目：式が間違っています。")},
      {"#IF,1,\"=<\",1;", ErrorText(1, "行目：式が間違っています。")},
      {"#IF;", ErrorText(1, "行目：パラメータが見つかりません")},
      {"#IF,1,\"==\";", ErrorText(1, "行目：パラメータが見つかりません")},
      {"#IF,1,==,1;", ErrorText(1, "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Boxes pile up in the backend over the whole test, so they are cleared to let the comparison
    // below demand exactly one box for this line.
    backend.boxes.clear();
    auto script = FromLines({c.line, "#ExitScp;"});
    EXPECT_EQ(script->Execute(), -1);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{c.error});
  }
}

// There is one IF state and no stack of them, which these layouts pin down. With two true IFs, the
// inner ENDIF clears the state, the ELSE then finds no IF, and both a and b are defined. With a
// false outer IF, the skip passes the inner IF unread and stops at the first ELSE, so a runs
// although it belongs to the inner block.
TEST_F(ControlTest, BranchesDoNotNest) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string ran;
  } cases[] = {
      {"a true IF skips from ELSE to ENDIF",
       {"#IF,1,\"==\",1;", "#VarNum,\"a\",1;", "#ELSE;", "#VarNum,\"b\",1;", "#ENDIF;", "#VarNum,\"c\",1;"}, "ac"},
      {"a false IF runs the ELSE branch",
       {"#IF,1,\"==\",2;", "#VarNum,\"a\",1;", "#ELSE;", "#VarNum,\"b\",1;", "#ENDIF;", "#VarNum,\"c\",1;"}, "bc"},
      {"a false IF without ELSE", {"#IF,1,\"==\",2;", "#VarNum,\"a\",1;", "#ENDIF;", "#VarNum,\"c\",1;"}, "c"},
      // After that line the ELSE meets a false IF's state and does nothing.
      {"a false IF's skip ends at a block's closing line",
       {"#IF,1,\"==\",2;", "#MsgDraw,\"Msg\";", "text of the message", ";", "#VarNum,\"a\",1;", "#ELSE;",
        "#VarNum,\"b\",1;", "#ENDIF;"},
       "ab"},
      {"a closing brace ends a skip too", {"#IF,1,\"==\",2;", "#VarNum,\"a\",1;", "}", "#VarNum,\"b\",1;"}, "b"},
      {"an inner ENDIF clears the outer IF",
       {"#IF,1,\"==\",1;", "#IF,1,\"==\",1;", "#VarNum,\"a\",1;", "#ENDIF;", "#ELSE;", "#VarNum,\"b\",1;",
        "#ENDIF;"},
       "ab"},
      {"a skip ends at the first ELSE it meets",
       {"#IF,1,\"==\",2;", "#IF,1,\"==\",1;", "#ELSE;", "#VarNum,\"a\",1;", "#ENDIF;", "#VarNum,\"b\",1;",
        "#ENDIF;"},
       "ab"},
      {"ELSE without IF does nothing", {"#ELSE;", "#VarNum,\"a\",1;", "#ENDIF;"}, "a"},
      {"skipped labels, comments and blank lines",
       {"#IF,1,\"==\",2;", "@label", "", "//#ENDIF;", "#VarNum,\"a\",1;", "#ENDIF;", "#VarNum,\"b\",1;"}, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.boxes.clear();
    VariableTable fresh;
    std::swap(variables.numbers, fresh.numbers);
    // The case is const, so its lines are copied before the closing command is added. Without
    // #ExitScp; the step would run off the end of the file and report an error.
    std::vector<std::string> lines = c.lines;
    lines.push_back("#ExitScp;");
    auto script = FromLines(lines);
    EXPECT_EQ(script->Execute(), 0);
    EXPECT_EQ(Ran(variables), c.ran);
    // Even the layouts that run an unexpected branch are accepted without a message.
    EXPECT_TRUE(backend.boxes.empty());
  }
}

TEST_F(ControlTest, ASkipThatMeetsABadCommandLineEndsTheStep) {
  auto script = FromLines({"#IF,1,\"==\",2;", "#ENDIF", "#VarNum,\"a\",1;", "#ExitScp;"});
  EXPECT_EQ(script->Execute(), -1);
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(2, "行目：有効な命令ではありません。命令を確認して下さい。")});
  EXPECT_TRUE(variables.numbers.empty());
}

// Follows a call through both scripts: the caller's step ends at ScpCall, the child runs in its
// own Execute, and the caller's next Execute picks up after the call. Both write to the same
// variable table, so the order of names shows the order of execution.
TEST_F(ControlTest, ScpCallStartsAChildAndWaitsForIt) {
  WriteFile("child.txt", "#VarNum,\"child\",1;\r\n#ExitScp;\r\n");
  const std::string child = (folder / "child.txt").string();
  auto script = FromLines({"#VarNum,\"before\",1;", "#ScpCall,\"" + child + "\";", "#VarNum,\"after\",1;",
                           "#ExitScp;"});
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(script->runState, kScriptWaitingForChild);
  // The call sets the caller's line count back to 0, though two of its lines have been read.
  EXPECT_EQ(script->lineCount, 0);
  // ScpCall also records the called file in the save state; ScpProcess, tested below, leaves that
  // field alone.
  EXPECT_STREQ(app.saveState.scenarioScript, child.c_str());
  ASSERT_EQ(script->children.size(), 1u);
  CSCRIPT& started = *script->children[0];
  EXPECT_EQ(started.mode, kScriptChild);
  EXPECT_EQ(started.runState, kScriptRunning);
  // The child gets the caller's own table and mouse state, not copies, so what it defines stays
  // visible to the caller.
  EXPECT_EQ(started.variableTable, &variables);
  EXPECT_EQ(started.mouseState, &app.mouseState);
  EXPECT_EQ(started.ifState, 0);
  EXPECT_EQ(Ran(variables), "before");
  EXPECT_EQ(started.Execute(), 0);
  EXPECT_EQ(started.exitRequest, kExitRequested);
  EXPECT_EQ(Ran(variables), "beforechild");
  // The caller goes on after the ScpCall line, counting lines from it.
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(Ran(variables), "beforechildafter");
  // The two lines counted are the definition of "after" and the #ExitScp; behind it.
  EXPECT_EQ(script->lineCount, 2);
}

// With the Aruvel flag at 1, the key "auto02" is turned into a route file's path, and that path,
// not the key, lands in the save state.
TEST_F(ControlTest, ScpCallTurnsRouteKeysIntoFileNames) {
  WriteFile("data/scp/scp02_10_07.txt", "#ExitScp;\r\n");
  // The path made from the key is relative, so the test must stand in the folder that holds
  // data/scp for the child to load.
  ASSERT_TRUE(platform::SetCurrentDirectory(folder.string()));
  app.saveState.RouteFlags[SaveState::Aruvel] = 1;
  auto script = FromLines({"#ScpCall,\"auto02\";"});
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_STREQ(app.saveState.scenarioScript, "data/scp/scp02_10_07.txt");
  ASSERT_EQ(script->children.size(), 1u);
  EXPECT_EQ(script->children[0]->Execute(), 0);
  EXPECT_TRUE(backend.boxes.empty());
  // A name that is no key is the file itself.
  auto other = FromLines({"#ScpCall,\"Auto02\";"});
  EXPECT_EQ(other->Execute(), 0);
  EXPECT_STREQ(app.saveState.scenarioScript, "Auto02");
  EXPECT_EQ(other->children[0]->Execute(), -1);
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(1, "行目：ファイルが正常に読み込まれていません。")});
}

// Unlike ScpCall, ScpProcess leaves the caller in the running state and its line count going on,
// but it also ends the step. The caller therefore needs three steps here, one for each ScpProcess
// and one to reach #ExitScp;.
TEST_F(ControlTest, ScpProcessRunsAChildBesideTheCaller) {
  WriteFile("side.txt", "#VarNum,\"side\",1;\r\n#ExitScp;\r\n");
  const std::string side = (folder / "side.txt").string();
  auto script = FromLines({"#VarNum,\"a\",1;", "#ScpProcess,\"" + side + "\";", "#ScpProcess,\"" + side + "\";",
                           "#VarNum,\"b\",1;", "#ExitScp;"});
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(script->runState, kScriptRunning);
  EXPECT_EQ(script->lineCount, 2);
  EXPECT_STREQ(app.saveState.scenarioScript, "");
  EXPECT_EQ(script->children.size(), 1u);
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(script->children.size(), 2u);
  // The first child is run between the caller's second and third steps, which puts "side" between
  // a and b. The second child is started but not stepped, so it defines nothing.
  EXPECT_EQ(script->children[0]->Execute(), 0);
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(Ran(variables), "asideb");
}

// The limit lies between 63 and 64 bytes: the longest name accepted fills 64 bytes once its
// terminating zero is counted.
TEST_F(ControlTest, ScriptFileNamesOf64BytesOrMoreAreRefused) {
  const std::string name63(63, 'f'), name64(64, 'f');
  auto fits = FromLines({"#ScpCall,\"" + name63 + "\";"});
  // A file of this name needn't exist, because the call starts the child without reporting a
  // failed load.
  EXPECT_EQ(fits->Execute(), 0);
  EXPECT_EQ(std::string(app.saveState.scenarioScript), name63);
  backend.boxes.clear();
  for (const char* command : {"#ScpCall,\"", "#ScpProcess,\""}) {
    SCOPED_TRACE(command);
    backend.boxes.clear();
    auto script = FromLines({command + name64 + "\";"});
    EXPECT_EQ(script->Execute(), -1);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(
                                1, "行目：バッファーオーバーが発生しました。危険回避の為、値を取得しませんでした。")});
    // A refused name has no side effects: no child is added, the caller isn't left waiting, and
    // the save state keeps the 63-byte name from the call that succeeded.
    EXPECT_TRUE(script->children.empty());
    EXPECT_EQ(script->runState, kScriptRunning);
    EXPECT_EQ(std::string(app.saveState.scenarioScript), name63);
  }
}

// TitleBack requests the script's exit and moves ScreenPhase from 2 to 3 in the same step, so the
// definition on the next line isn't run.
TEST_F(ControlTest, TitleBackEndsTheScriptAndLeavesTheGameScreen) {
  app.ScreenPhase = 2;
  auto script = FromLines({"#TitleBack;", "#VarNum,\"a\",1;"});
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(script->exitRequest, kExitRequested);
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_TRUE(variables.numbers.empty());
}

}  // namespace
