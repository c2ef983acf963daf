// The interpreter step: line syntax, label search, error boxes, resume.
#include <string>
#include <vector>

#include "tests/script/script_fixture.h"

namespace {

// The message parts that follow the line number; ErrorText joins the two.
constexpr const char* kEnd = "行目：スクリプトの終端に達しました。";
constexpr const char* kTooLong = "行目：バッファオーバーです(命令が長すぎます)。";
constexpr const char* kNotLoaded = "行目：ファイルが正常に読み込まれていません。";
constexpr const char* kBadCommand = "行目：有効な命令ではありません。命令を確認して下さい。";

struct LineCase {
  const char* name;
  std::vector<std::string> lines;
  std::string error;     // the one error box, or empty for none
  std::string variable;  // a string variable the script must have defined, or empty
};

using InterpreterTest = ScriptTest;

TEST_F(InterpreterTest, LineSyntax) {
  // Two slashes plus 252 letters make 254 bytes, the longest line accepted here. Both are
  // comments, so length alone decides: the one of 255 bytes is refused although its content would
  // be skipped.
  const std::string line254 = "//" + std::string(252, 'x');
  const std::string line255 = "//" + std::string(253, 'x');
  const LineCase cases[] = {
      {"commands and labels", {"@start", "#VarStr,\"v\",\"ok\";", "#ExitScp;"}, "", "ok"},
      {"a word then a comma", {"#VarStr,\"v\",\"ok\";", "#ExitScp,"}, "", "ok"},
      {"a command word that ends the line", {"#VarStr,\"v\",\"ok\";", "#ExitScp"}, ErrorText(2, kBadCommand), "ok"},
      {"a lone #", {"#"}, ErrorText(1, kBadCommand), ""},
      {"a word in small letters is no command", {"#exitscp;"}, ErrorText(2, kEnd), ""},
      {"unknown words and other lines are ignored",
       {"#NoSuchCommand;", "plain text", "  //not a comment once spaced", ";", "}", "#VarStr,\"v\",\"ok\";",
        "#ExitScp;"},
       "",
       "ok"},
      {"spaces go, even inside quotes", {"  #VarStr , \"v\" , \"a b\t c\" ;", "#ExitScp;"}, "", "abc"},
      {"full-width spaces stay", {"#VarStr,\"v\",\"a　b\";", "#ExitScp;"}, "", "a　b"},
      {"skipped lines", {"", "//#ExitScp", "#VarStr,\"v\",\"ok\";", "#ExitScp;"}, "", "ok"},
      {"a label that ends its line outside a search", {"@start", "#ExitScp;"}, "", ""},
      {"a line of 254 bytes", {line254, "#ExitScp;"}, "", ""},
      {"a line of 255 bytes", {"#VarStr,\"v\",\"ok\";", line255, "#ExitScp;"}, ErrorText(2, kTooLong), "ok"},
      {"running off the end", {"#VarStr,\"v\",\"ok\";", "//"}, ErrorText(3, kEnd), "ok"},
      {"one command a line", {"#VarStr,\"v\",\"ok\";#ExitScp;"}, ErrorText(2, kEnd), "ok"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    backend.boxes.clear();
    VariableTable fresh;
    // Empties the string table, since a v left over from an earlier case would hide a script that
    // failed to define it.
    std::swap(variables.strings, fresh.strings);
    auto script = FromLines(c.lines);
    const int result = script->Execute();
    const std::vector<std::string> boxes = ErrorBoxes();
    if (c.error.empty()) {
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(boxes.empty());
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(boxes, std::vector<std::string>{c.error});
    }
    const StrVar* v = variables.FindString("v");
    // An undefined v counts as empty. Several failing cases still expect "ok", because commands
    // run before the faulty line keep their effect.
    EXPECT_EQ(v != nullptr ? v->value : "", c.variable);
  }
}

TEST_F(InterpreterTest, AFileThatDidNotLoadReportsOnItsFirstStep) {
  auto script = Open((folder / "missing.txt").string());
  EXPECT_EQ(script->Execute(), -1);
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(1, kNotLoaded)});
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].owner, nullptr);
  EXPECT_EQ(backend.boxes[0].flags, platform::MB_OK);
}

TEST_F(InterpreterTest, AStepShowsOnlyItsFirstError) {
  // The failed skip records error 1 and the step goes on; the main loop's
  // failed read is a second error, not shown.
  auto script = FromLines({"#IF,1,\"==\",2;", "#VarStr,\"v\",\"skipped\";"});
  EXPECT_EQ(script->Execute(), -1);
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(3, kEnd)});
  EXPECT_EQ(script->lineCount, 4);
  EXPECT_EQ(variables.FindString("v"), nullptr);
}

// After an exit request, Execute returns 0 without reading: the line count stays at 2 and m is not
// defined by the second call.
TEST_F(InterpreterTest, StepsEndAtExitAndReadNothingAfterIt) {
  auto script = FromLines({"#VarNum,\"n\",1;", "#ExitScp;", "#VarNum,\"m\",1;"});
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(script->exitRequest, kExitRequested);
  EXPECT_EQ(script->lineCount, 2);
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(script->lineCount, 2);
  EXPECT_EQ(variables.FindNumber("m"), nullptr);
  EXPECT_TRUE(backend.boxes.empty());
}

// DeleteScp ends the step without an exit request and leaves the script running, so the next
// Execute starts at the line after it.
TEST_F(InterpreterTest, DeleteScpEndsTheStepAndTheNextStepGoesOn) {
  auto script = FromLines({"#VarNum,\"a\",1;", "#DeleteScp;", "#VarNum,\"b\",1;", "#ExitScp;"});
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_NE(variables.FindNumber("a"), nullptr);
  EXPECT_EQ(variables.FindNumber("b"), nullptr);
  EXPECT_EQ(script->runState, kScriptRunning);
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_NE(variables.FindNumber("b"), nullptr);
  EXPECT_EQ(script->exitRequest, kExitRequested);
}

// A jump reads on from its own line and runs nothing until the label matches, so even an #ExitScp;
// on the way is passed over. Names must match in full and in case: "ab" finds neither @abc nor
// @AB. A label that isn't below the jump leads to the end of the file, one line past the last. A
// label without ";" is harmless in normal running but stops a search with an error.
TEST_F(InterpreterTest, LabelJumpSearchesForwardOnly) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string error;
    bool reached;  // the line after the label ran
  } cases[] = {
      {"forward, over an ExitScp",
       {"#LabelJump,\"there\";", "#ExitScp;", "@here;", "@there;", "#VarNum,\"r\",1;", "#ExitScp;"}, "", true},
      {"the name is compared whole", {"#LabelJump,\"ab\";", "@abc;", "@ab;", "#VarNum,\"r\",1;", "#ExitScp;"}, "", true},
      {"with case", {"#LabelJump,\"ab\";", "@AB;", "#VarNum,\"r\",1;", "#ExitScp;"}, ErrorText(5, kEnd), false},
      {"a label above is not found", {"@back;", "#LabelJump,\"back\";", "#ExitScp;"}, ErrorText(4, kEnd), false},
      {"a label that ends its line during a search",
       {"#LabelJump,\"there\";", "@other", "@there;", "#VarNum,\"r\",1;", "#ExitScp;"}, ErrorText(2, kBadCommand),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backend.boxes.clear();
    VariableTable fresh;
    std::swap(variables.numbers, fresh.numbers);
    auto script = FromLines(c.lines);
    script->Execute();
    const std::vector<std::string> boxes = ErrorBoxes();
    if (c.error.empty()) {
      EXPECT_TRUE(boxes.empty());
      // Finding the label must switch the search off; otherwise the lines after it would go on
      // being skipped.
      EXPECT_EQ(script->labelSearch, 0);
    } else {
      EXPECT_EQ(boxes, std::vector<std::string>{c.error});
    }
    EXPECT_EQ(variables.FindNumber("r") != nullptr, c.reached);
  }
}

// Searches for a choice's label the way a jump does, but starts from state set by hand, with no
// jump command in the script.
TEST_F(InterpreterTest, AChoiceSearchEndsAtTheChosenLabel) {
  auto script = FromLines({"@first;", "#VarNum,\"skipped\",1;", "@second;", "#VarNum,\"r\",1;", "#ExitScp;"});
  script->choices[1].label = "second";
  // The chosen number counts from 1 while the array counts from 0, so 2 selects choices[1]. It
  // goes back to 0 once the label is found.
  script->chosenChoice = 2;
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(script->chosenChoice, 0);
  EXPECT_EQ(variables.FindNumber("skipped"), nullptr);
  EXPECT_NE(variables.FindNumber("r"), nullptr);
}

TEST_F(InterpreterTest, ResumeSkipsToTheSavedLine) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 10; ++i) lines.push_back("#VarNum,\"skipped" + std::to_string(i) + "\",1;");
  lines.push_back("#VarNum,\"line11\",1;");
  lines.push_back("#ExitScp;");
  auto script = FromLines(lines);
  app.saveState.resumeFlag = 1;
  app.saveState.resumeLine = 10;
  EXPECT_EQ(script->Execute(), 0);
  // The flag is cleared by the step that used it, and the second script, sharing the same save
  // state, therefore starts from its first line.
  EXPECT_EQ(app.saveState.resumeFlag, 0);
  EXPECT_EQ(variables.numbers.size(), 1u);
  EXPECT_NE(variables.FindNumber("line11"), nullptr);
  EXPECT_EQ(script->lineCount, 12);
  // Only one step resumes.
  auto second = FromLines({"#VarNum,\"first\",1;", "#ExitScp;"});
  EXPECT_EQ(second->Execute(), 0);
  EXPECT_NE(variables.FindNumber("first"), nullptr);
}

TEST_F(InterpreterTest, ResumePastTheEndReportsAtTheEndOfTheStep) {
  auto script = FromLines({"#VarNum,\"a\",1;", "#ExitScp;"});
  app.saveState.resumeFlag = 1;
  app.saveState.resumeLine = 40;
  EXPECT_EQ(script->Execute(), -1);
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(3, kEnd)});
  EXPECT_EQ(app.saveState.resumeFlag, 0);
  EXPECT_EQ(script->lineCount, 41);
  EXPECT_TRUE(variables.numbers.empty());
}

TEST_F(InterpreterTest, ErrorLinesCountEveryLineRead) {
  // Comments and blank lines count; an over-long line counts once per read.
  auto script = FromLines({"", "//", std::string(300, 'x'), "#ExitScp"});
  EXPECT_EQ(script->Execute(), -1);
  EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(3, kTooLong)});
  EXPECT_EQ(script->Execute(), -1);
  // The boxes of both steps are in the list, so the second step's error is the last one.
  EXPECT_EQ(ErrorBoxes().back(), ErrorText(5, kBadCommand));
}

}  // namespace
