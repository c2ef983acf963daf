/*
 * Pins down how ParseNumberParam and ParseStringParam read one parameter from a script line. Both
 * move the caller's cursor forward, so repeated calls read successive parameters, and both report
 * failure as a negative result. The tables pair a line with its expected result and value, and
 * sentinel values in the outputs show whether a call wrote to them.
 */
#include "game/script/script_params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/script/variable_table.h"

namespace {

// result is 0 for zero, 1 for a positive and 2 for a negative value; below zero it is an error
// code.
struct NumberCase {
  const char* line;
  int result;
  double value;
};

// Each expression as a command line leaves it after its word.
TEST(NumberReader, EvaluatesTheGrammarWithItsPrecedence) {
  // % cuts both operands to int first: 7.9%2.9 is 7%2 = 1, and 99999999999 is limited to
  // 2147483647, which leaves 1 where the full number would leave 4. The smallest int % -1
  // overflows in C++, so its row expects a plain 0. Some rows fix results unlike ordinary
  // arithmetic: .5 reads as 5 and -(2+3) as 1.
  const NumberCase cases[] = {
      {",2;", 1, 2},
      {",1+2*3;", 1, 7},
      {",(1+2)*3;", 1, 9},
      {",8-3-2;", 1, 3},
      {",7%3;", 1, 1},
      {",-7%3;", 2, -1},
      {",7%-3;", 1, 1},
      {",7/2;", 1, 3.5},
      {",2*-3;", 2, -6},
      {",2--3;", 1, 5},
      {",--3;", 2, -3},
      {",-(2+3);", 1, 1},
      {",(1+2)-3;", 0, 0},
      {",(1+2;", 1, 3},
      {",abc;", 0, 0},
      {",.5;", 1, 5},
      {",1.;", 1, 1},
      {",1.25;", 1, 1.25},
      {",0;", 0, 0},
      {",(1)(2);", 1, 1},
      {",((((2))));", 1, 2},
      {",7.9%2.9;", 1, 1},
      {",(-2147483647-1)%-1;", 0, 0},
      {",99999999999%7;", 1, 2147483647 % 7},
      {",12345678901234;", 1, 12345678901234.0},
      {",2,3;", 1, 2},
      {",ー1;", 1, 1},
  };
  for (const NumberCase& c : cases) {
    const char* cursor = c.line;
    double value = -999;
    EXPECT_EQ(ParseNumberParam(&value, cursor, static_cast<const VariableTable*>(nullptr)), c.result) << c.line;
    EXPECT_DOUBLE_EQ(value, c.value) << c.line;
  }
}

TEST(NumberReader, ReportsFailuresWithoutWritingTheValue) {
  // 64 open parentheses or 41 added terms are too much for the reader and give -4, though four
  // nested pairs are read normally.
  std::string deep = ",";
  for (int i = 0; i < 64; ++i) deep += '(';
  deep += "1;";
  std::string wide = ",1";
  for (int i = 0; i < 40; ++i) wide += "+1";
  wide += ';';
  // -1 means no parameter, -2 a line that ends before a comma or semicolon, -5 a missing operand
  // and -7 a remainder by zero, which 5%0.5 also is once 0.5 is cut to 0. -6 covers division by
  // zero and a stray closing parenthesis, -4 also an unclosed reference.
  const NumberCase cases[] = {
      {"", -1, 0},
      {";", -1, 0},
      {",2", -2, 0},
      {",", -2, 0},
      {",[n;", -4, 0},
      {",[n", -4, 0},
      {",[n,1];", -4, 0},
      {",5/0;", -6, 0},
      {",5/(1-1);", -6, 0},
      {",1+2);", -6, 0},
      {",5%0;", -7, 0},
      {",5%0.5;", -7, 0},
      {",+;", -5, 0},
      {",3*;", -5, 0},
      {",*3;", -5, 0},
      {deep.c_str(), -4, 0},
      {wide.c_str(), -4, 0},
  };
  for (const NumberCase& c : cases) {
    const char* cursor = c.line;
    double value = -999;
    EXPECT_EQ(ParseNumberParam(&value, cursor, static_cast<const VariableTable*>(nullptr)), c.result) << c.line;
    EXPECT_EQ(value, -999) << c.line;
  }
}

TEST(NumberReader, LeavesTheCursorOnTheEndingCharacter) {
  const char* line = ",2,[n]*3;";
  const char* cursor = line;
  VariableTable variables;
  variables.SetNumberVariable(kVarDefineNumber, "n", 4);
  double value = 0;
  ASSERT_EQ(ParseNumberParam(&value, cursor, &variables), 1);
  // Index 2 is the comma after the 2; it stays unread because it opens the next parameter.
  EXPECT_EQ(cursor, line + 2);
  ASSERT_EQ(ParseNumberParam(&value, cursor, &variables), 1);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(*cursor, ';');
  // Nothing after the semicolon: the next parameter is missing, and the
  // cursor stands at the end of the line.
  EXPECT_EQ(ParseNumberParam(&value, cursor, &variables), -1);
  EXPECT_EQ(*cursor, '\0');
  EXPECT_EQ(ParseNumberParam(&value, cursor, &variables), -1);
}

TEST(NumberReader, UsesNumericVariablesOnly) {
  VariableTable variables;
  variables.SetNumberVariable(kVarDefineNumber, "n", 4);
  variables.SetNumberVariable(kVarDefineNumber, "変数", 2);
  // [s] reads as 0 like the undefined [m], though its text looks like a number.
  variables.SetStringVariable(kVarDefineString, "s", "7");
  const NumberCase cases[] = {
      {",[n]*2;", 1, 8},
      {",-[n]+1;", 2, -3},
      {",2-[n];", 2, -2},
      {",[m];", 0, 0},
      {",[s];", 0, 0},
      {",[変数]*[n];", 1, 8},
  };
  for (const NumberCase& c : cases) {
    const char* cursor = c.line;
    double value = -999;
    EXPECT_EQ(ParseNumberParam(&value, cursor, &variables), c.result) << c.line;
    EXPECT_DOUBLE_EQ(value, c.value) << c.line;
  }
}

struct StringCase {
  const char* line;
  int result;
  const char* text;
};

TEST(StringReader, ReadsQuotedTextsWithReferences) {
  VariableTable variables;
  variables.SetStringVariable(kVarDefineString, "s", "ab");
  variables.SetNumberVariable(kVarDefineNumber, "n", 5);
  variables.SetNumberVariable(kVarAssign, "n", 5);
  variables.SetNumberVariable(kVarDefineNumber, "m", 0);
  variables.SetNumberVariable(kVarAssign, "m", -0.25);
  variables.SetStringVariable(kVarDefineString, "both", "x");
  variables.SetNumberVariable(kVarDefineNumber, "both", 1);
  // The result counts bytes after references are filled in: x, ab, y, 5.000 and z make 10. Numbers
  // print with three decimals, a name held by both kinds gives its string and then its number, and
  // an unknown name gives nothing. Each Japanese character counts 2 bytes; in Shift-JIS the second
  // byte of ー equals '[', so a reader going byte by byte would see a reference there.
  const StringCase cases[] = {
      {",\"abc\";", 3, "abc"},
      {"\"a;b\"", 1, "a"},
      {"\"x[s]y[n]z\";", 10, "xaby5.000z"},
      {"\"[m]\";", 6, "-0.250"},
      {"\"[both]\";", 6, "x1.000"},
      {"\"a[zz]b\";", 2, "ab"},
      {"[s]\"c\";", 3, "abc"},
      {"\"\";", 0, ""},
      {"\"ーー\";", 4, "ーー"},
      {"ー\"q\";", 1, "q"},
      {"\"日本語\"", 6, "日本語"},
  };
  for (const StringCase& c : cases) {
    const char* cursor = c.line;
    char out[256] = "untouched";
    EXPECT_EQ(ParseStringParam(out, cursor, &variables), c.result) << c.line;
    EXPECT_STREQ(out, c.text) << c.line;
  }
}

TEST(StringReader, ReadsParametersInOrder) {
  const char* line = ",\"abc\",\"def\";";
  const char* cursor = line;
  char out[256];
  ASSERT_EQ(ParseStringParam(out, cursor, static_cast<const VariableTable*>(nullptr)), 3);
  EXPECT_STREQ(out, "abc");
  EXPECT_EQ(cursor, line + 6);
  ASSERT_EQ(ParseStringParam(out, cursor, static_cast<const VariableTable*>(nullptr)), 3);
  EXPECT_STREQ(out, "def");
  EXPECT_EQ(ParseStringParam(out, cursor, static_cast<const VariableTable*>(nullptr)), -1);
}

TEST(StringReader, ReportsFailures) {
  VariableTable variables;
  // 250 bytes from the variable plus the six digits in its row reach 256, and 1e300 alone prints
  // as more than 300 characters, so expanded text meets the size limit too.
  variables.SetStringVariable(kVarDefineString, "long", std::string(250, 'x'));
  variables.SetNumberVariable(kVarDefineNumber, "huge", 0);
  variables.SetNumberVariable(kVarAssign, "huge", 1e300);
  // out holds 255 bytes and the terminator, so 255 fit and 256 give -3.
  const std::string text255 = "\"" + std::string(255, 'a') + "\"";
  const std::string text256 = "\"" + std::string(256, 'a') + "\"";
  // 254 + 2 = 256 bytes: the two-byte character must be refused whole, not cut in half.
  const std::string kanji = "\"" + std::string(254, 'a') + "漢\"";
  struct Case {
    std::string line;
    int result;
    const char* text;  // what the output holds afterwards
  } cases[] = {
      {",abc;", -1, ""},
      {"", -1, ""},
      {"\"abc", -2, ""},
      {text255, 255, nullptr},
      {text256, -3, "untouched"},
      {kanji, -3, "untouched"},
      {"\"[long]123456\"", -3, "untouched"},
      {"\"[huge]\"", -3, "untouched"},
      {"\"ab[cd\"", -4, "untouched"},
      {"\"ab[cd;\"", -4, "untouched"},
      {"\"ab[cd", -4, "untouched"},
  };
  // Codes -1 and -2 leave an empty output, while -3 and -4 leave it as it was.
  for (const Case& c : cases) {
    const char* cursor = c.line.c_str();
    char out[256] = "untouched";
    EXPECT_EQ(ParseStringParam(out, cursor, &variables), c.result) << c.line;
    if (c.text != nullptr) {
      EXPECT_STREQ(out, c.text) << c.line;
    }
  }
}

}  // namespace
