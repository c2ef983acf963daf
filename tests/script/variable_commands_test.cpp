// VarStr, VarNum and VarSet, run through Execute.
#include <string>
#include <vector>

#include "tests/script/script_fixture.h"

namespace {

using VariableCommandTest = ScriptTest;

// All lines run in one step, so later ones see what earlier ones stored. A number expands with
// three decimals: defined as 2.7 it is cut to 2 and gives "2.000", and after the assignment it
// gives "2.700".
TEST_F(VariableCommandTest, DefineAndAssign) {
  auto script = FromLines({
      "#VarNum,\"n\",2.7;",
      "#VarStr,\"t\",\"[n]\";",   // a definition truncates: 2.000
      "#VarSet,\"n\",2.7;",
      "#VarStr,\"u\",\"[n]\";",   // an assignment keeps the fraction
      "#VarNum,\"n\",5;",         // defined already: unchanged, no error
      "#VarNum,\"k\";",           // no number: 0
      "#VarStr,\"x\",\"t\";",
      "#VarNum,\"x\",3;",         // both a string and a number
      "#VarSet,\"x\",\"u\";",     // assigned as a string
      "#VarSet,\"none\",1;",      // no such variable: nothing
      "#VarStr,\"same\"",         // nothing after the name: the name itself
      "#VarSet,\"same\"",
      "#VarNum,\"e\",-2.5*2;",
      "#ExitScp;",
  });
  EXPECT_EQ(script->Execute(), 0);
  // Defining a number twice passes silently, unlike defining a string twice, which the next test
  // expects to fail.
  EXPECT_TRUE(backend.boxes.empty());
  EXPECT_EQ(variables.FindNumber("n")->value, 2.7);
  EXPECT_EQ(variables.FindString("t")->value, "2.000");
  EXPECT_EQ(variables.FindString("u")->value, "2.700");
  EXPECT_EQ(variables.FindNumber("k")->value, 0);
  // With a string and a number of the same name, the assignment goes to the string and the number
  // keeps its 3.
  EXPECT_EQ(variables.FindString("x")->value, "u");
  EXPECT_EQ(variables.FindNumber("x")->value, 3);
  // An assignment to an unknown name creates neither kind of variable.
  EXPECT_EQ(variables.FindString("none"), nullptr);
  EXPECT_EQ(variables.FindNumber("none"), nullptr);
  EXPECT_EQ(variables.FindString("same")->value, "same");
  EXPECT_EQ(variables.FindNumber("e")->value, -5);
}

// The errors come from the definition rule, the expression reader and the string reader. Division
// by zero depends on the operator: 1/0 is reported as a wrong expression and 1%0 as DIV/0.
TEST_F(VariableCommandTest, ReportsRedefinitionAndReaderFailures) {
  struct Case {
    std::vector<std::string> lines;
    // Holds the number of the line that fails, so cases with a valid first line expect 2.
    std::string error;
  } cases[] = {
      {{"#VarStr,\"s\",\"abc\";", "#VarStr,\"s\",\"abc\";"},
       ErrorText(2, "行目：すでに定義済みの変数(s)です、再定義はできません")},
      {{"#VarStr,\"変数\",\"a\";", "#VarStr,\"変数\",\"b\";"},
       ErrorText(2, "行目：すでに定義済みの変数(変数)です、再定義はできません")},
      {{"#VarNum,\"n\",1/0;"}, ErrorText(1, "行目：式が間違っています。")},
      {{"#VarNum,\"n\",1%0;"}, ErrorText(1, "行目：(DIV/0)が発生しました。(０で割ることはできません)")},
      {{"#VarNum,\"n\",1"}, ErrorText(1, "行目：パラメータを解析できません。")},
      {{"#VarNum,\"n\",[m;"}, ErrorText(1, "行目：スタックオーバーが発生しました。")},
      {{"#VarNum,\"n\",((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1;"},
       ErrorText(1, "行目：スタックオーバーが発生しました。")},
      {{"#VarNum,\"n\",2*;"}, ErrorText(1, "行目：スタックアンダーが発生しました。")},
      {{"#VarStr,n,\"a\";"}, ErrorText(1, "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります")},
      {{"#VarStr,\"n"}, ErrorText(1, "行目：「\"」が閉じられていない可能性があります。")},
      {{"#VarStr,\"n\",\"a[b\";"}, ErrorText(1, "行目：書式が間違っています")},
      {{"#VarStr,\"s\",\"" + std::string(200, 's') + "\";", "#VarStr,\"t\",\"[s][s]\";"},
       ErrorText(2, "行目：バッファーオーバーが発生しました。危険回避の為、値を取得しませんでした。")},
      {{"#VarStr,\"s\",\"a\";", "#VarSet,\"s\",x;"},
       ErrorText(2, "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります")},
      {{"#VarNum,\"n\",1;", "#VarSet,\"n\",1/0;"}, ErrorText(2, "行目：式が間違っています。")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.back());
    backend.boxes.clear();
    // Swapping with an empty table gives each case a clean start. The old variables go away with
    // the local table at the end of the pass.
    VariableTable fresh;
    std::swap(variables.numbers, fresh.numbers);
    std::swap(variables.strings, fresh.strings);
    std::vector<std::string> lines = c.lines;
    lines.push_back("#ExitScp;");
    auto script = FromLines(lines);
    EXPECT_EQ(script->Execute(), -1);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{c.error});
    // The failing definition stored nothing.
    if (c.lines.size() == 1) {
      // Looked at for one-line cases only, because in the longer ones the valid first line has
      // rightly stored its variable.
      EXPECT_TRUE(variables.numbers.empty());
      EXPECT_TRUE(variables.strings.empty());
    }
  }
}

// The table outlives a single script: the second one reads the 4 stored by the first. The string
// is expanded when it is defined, so it stays "n=4.000" after n has become 8.
TEST_F(VariableCommandTest, VariablesAreSharedBetweenScripts) {
  auto first = FromLines({"#VarNum,\"n\",4;", "#ExitScp;"});
  EXPECT_EQ(first->Execute(), 0);
  auto second = FromLines({"#VarStr,\"s\",\"n=[n]\";", "#VarSet,\"n\",[n]*2;", "#ExitScp;"});
  EXPECT_EQ(second->Execute(), 0);
  EXPECT_EQ(variables.FindString("s")->value, "n=4.000");
  EXPECT_EQ(variables.FindNumber("n")->value, 8);
}

}  // namespace
