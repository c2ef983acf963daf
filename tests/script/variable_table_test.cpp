/*
 * Takes one VariableTable through definitions, assignments and lookups of numbers and strings;
 * later checks rely on the values earlier ones left, so their order matters.
 */
#include "game/script/variable_table.h"

#include <gtest/gtest.h>

TEST(VariableTable, DefinesAndAssignsInTwoNameSpaces) {
  VariableTable table;
  EXPECT_EQ(table.SetNumberVariable(kVarDefineNumber, "n", 2.7), 0);
  EXPECT_EQ(table.FindNumber("n")->value, 2);  // a definition truncates
  // Defining a name again fails with -1 and leaves the first value, 2, in place.
  EXPECT_EQ(table.SetNumberVariable(kVarDefineNumber, "n", 5), -1);
  EXPECT_EQ(table.FindNumber("n")->value, 2);
  EXPECT_EQ(table.SetNumberVariable(kVarAssign, "n", 2.7), 0);
  EXPECT_EQ(table.FindNumber("n")->value, 2.7);
  // Truncation goes toward zero: -3.9 becomes -3, where rounding down would give -4.
  EXPECT_EQ(table.SetNumberVariable(kVarDefineNumber, "neg", -3.9), 0);
  EXPECT_EQ(table.FindNumber("neg")->value, -3);

  // The number n keeps its 2.7 while a string n comes and changes beside it.
  EXPECT_EQ(table.SetStringVariable(kVarDefineString, "n", "text"), 0);
  EXPECT_EQ(table.FindString("n")->value, "text");
  EXPECT_EQ(table.FindNumber("n")->value, 2.7);
  EXPECT_EQ(table.SetStringVariable(kVarDefineString, "n", "again"), -1);
  EXPECT_EQ(table.SetStringVariable(kVarAssign, "n", "u"), 0);
  EXPECT_EQ(table.FindString("n")->value, "u");

  EXPECT_EQ(table.SetStringVariable(kVarAssign, "none", "x"), -1);
  EXPECT_EQ(table.SetNumberVariable(kVarAssign, "none", 1), -1);
  EXPECT_EQ(table.FindString("none"), nullptr);
  // Codes that are no set operation change nothing.
  EXPECT_EQ(table.SetStringVariable(kVarDefineNumber, "other", "x"), 0);
  // The result is 0 though nothing is stored, so only the lookups below can tell.
  EXPECT_EQ(table.SetNumberVariable(kVarDefineString, "other", 1), 0);
  EXPECT_EQ(table.FindString("other"), nullptr);
  EXPECT_EQ(table.FindNumber("other"), nullptr);
  // Names compare with case, and the empty name is a name.
  EXPECT_EQ(table.FindNumber("N"), nullptr);
  EXPECT_EQ(table.SetNumberVariable(kVarDefineNumber, "", 1), 0);
  EXPECT_EQ(table.FindNumber("")->value, 1);
}
