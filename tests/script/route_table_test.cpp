/*
 * Checks that a route table key and a set of flags pick the right script file. Flags holds the
 * values a test changes, View hands them to RouteTableLookup, and Lookup turns the answer into a
 * string that compares directly. One test takes each listed key through a true and a false
 * condition; the others cover exact comparison, sums and keys that must not match.
 */
#include "game/script/route_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Indices into Flags::route; the nine names fill its nine elements, so a new name needs a larger
// array.
enum { Aruvel, Benisa, Benisa2, Corvale, Dunmire, Group, Harlem, Hitori, Kobetu };

struct Flags {
  int route[9] = {};
  int localClear = 0;
  int globalClear = 0;
  RouteFlagValues View() const { return {route, localClear, globalClear}; }
};

// Building a std::string from a null pointer is undefined, so a missing key becomes a text that
// equals no file name in the tests.
std::string Lookup(const char* key, const Flags& flags) {
  const char* file = RouteTableLookup(key, flags.View());
  return file != nullptr ? file : "(no key)";
}

// Every row under the flags that make its condition true and under all
// zero flags; "auto09" is the one row whose condition zero flags fail.
TEST(RouteTable, EveryKeyPicksItsFileByItsCondition) {
  // makeTrue is a plain function pointer, so its lambdas can capture nothing and work through the
  // Flags they are given.
  struct Row {
    const char* key;
    void (*makeTrue)(Flags&);  // null: all-zero flags already hold
    const char* ifTrue;
    const char* ifFalse;
  } rows[] = {
      {"auto01", nullptr, "data/scp/scp01_01_01.txt", "data/scp/scp00_00_01.txt"},
      {"auto02", [](Flags& f) { f.route[Aruvel] = 1; }, "data/scp/scp02_10_07.txt", "data/scp/scp02_10_09.txt"},
      {"auto03", [](Flags& f) { f.route[Aruvel] = 1; }, "data/scp/scp02_10_07.txt", "data/scp/scp02_10_09.txt"},
      {"auto04", [](Flags& f) { f.route[Aruvel] = 1; }, "data/scp/scp02_11_09.txt", "data/scp/scp02_11_10.txt"},
      {"auto05", [](Flags& f) { f.route[Aruvel] = 1; }, "data/scp/scp02_11_09.txt", "data/scp/scp02_11_10.txt"},
      {"auto06", [](Flags& f) { f.route[Aruvel] = 1; }, "data/scp/scp02_12_05.txt", "data/scp/scp02_12_07.txt"},
      {"auto07", [](Flags& f) { f.route[Benisa] = 1; }, "data/scp/scp02_13_04.txt", "data/scp/scp02_13_05.txt"},
      {"auto08", [](Flags& f) { f.route[Corvale] = 1; }, "data/scp/scp02_14_02.txt", "data/scp/scp02_14_03.txt"},
      {"auto09",
       [](Flags& f) { f.route[Dunmire] = f.route[Corvale] = f.route[Aruvel] = f.route[Benisa] = 1; },
       "data/scp/scp02_14_04a1.txt", "data/scp/scp02_14_04b.txt"},
      {"auto10", nullptr, "data/scp/scp02_14_04b1.txt", "data/scp/scp02_14_04c.txt"},
      {"auto11", nullptr, "data/scp/scp02_14_04c1.txt", "data/scp/scp02_14_04d.txt"},
      {"auto12", nullptr, "data/scp/scp02_15_03.txt", "data/scp/scp02_15_06.txt"},
      {"auto13", nullptr, "data/scp/scp02_16_03a.txt", "data/scp/scp02_16_03b.txt"},
      {"auto14", nullptr, "data/scp/scp02_16_09.txt", "data/scp/scp02_16_10.txt"},
      {"auto15", nullptr, "data/scp/scp02_17_02a.txt", "data/scp/scp02_17_02b.txt"},
      {"auto16", nullptr, "data/scp/scp02_17_07.txt", "data/scp/scp02_17_09.txt"},
      {"auto17", nullptr, "data/scp/scp02_17_07.txt", "data/scp/scp02_17_09.txt"},
      {"auto18", nullptr, "data/scp/scp02_17_07.txt", "data/scp/scp02_17_09.txt"},
      {"auto19", nullptr, "data/scp/scp02_17_07.txt", "data/scp/fscp02_17_09ile2.txt"},
      {"auto20", nullptr, "data/scp/scp02_17_12.txt", "data/scp/scp02_17_15.txt"},
      {"auto21", nullptr, "data/scp/scp02_17_12.txt", "data/scp/scp02_17_15.txt"},
      {"auto22", nullptr, "data/scp/scp02_17_12.txt", "data/scp/scp02_17_15.txt"},
      {"auto23", nullptr, "data/scp/scp02_18_03.txt", "data/scp/scp02_18_06.txt"},
      {"auto24", nullptr, "data/scp/scp02_19_03.txt", "data/scp/scp02_19_08.txt"},
      {"auto25", nullptr, "data/scp/scp02_20_02.txt", "data/scp/scp02_20_03.txt"},
      {"auto26", [](Flags& f) { f.route[Benisa2] = 1; }, "data/scp/scp02_20_12.txt", "data/scp/scp02_20_13.txt"},
      {"auto27", nullptr, "data/scp/scp02_20_05a.txt", "data/scp/scp02_20_05b.txt"},
      {"auto28", [](Flags& f) { f.route[Benisa2] = 1; }, "data/scp/scp02_20_05a.txt", "data/scp/scp02_20_05c.txt"},
      {"auto29", [](Flags& f) { f.route[Harlem] = 1; }, "data/scp/scp02_21_01a.txt", "data/scp/scp02_21_01b.txt"},
      {"auto30", [](Flags& f) { f.localClear = 1; }, "data/scp/scp16_21_01.txt", "data/scp/scp02_21_02.txt"},
      {"auto31", [](Flags& f) { f.route[Hitori] = 1; }, "data/scp/scp02_21_05.txt", "data/scp/scp02_21_01c.txt"},
      {"auto32", nullptr, "data/scp/scp02_21_02.txt", "data/scp/scp02_21_03.txt"},
      {"auto33", [](Flags& f) { f.route[Benisa2] = 1; }, "data/scp/scp03_01_01.txt", "data/scp/scp03_01_02.txt"},
      {"auto34", [](Flags& f) { f.route[Benisa2] = 1; }, "data/scp/scp04_01_01.txt", "data/scp/scp04_01_02.txt"},
      {"auto35", nullptr, "data/scp/scp06_01_01.txt", "data/scp/scp08_01_01.txt"},
  };
  // Flags that make each condition false, by the flag it tests.
  auto makeFalse = [](const char* key, Flags& f) {
    // A std::string makes the == below compare text; on two const char* it would compare
    // addresses.
    const std::string k = key;
    // Called just for rows without makeTrue, whose conditions hold at zero, so one flag raised to
    // 1 is enough to break each.
    if (k == "auto01") f.globalClear = 1;
    else if (k == "auto10") f.route[Benisa] = 1;
    else if (k == "auto11") f.route[Corvale] = 1;
    else if (k == "auto35") f.route[Kobetu] = 1;
    else f.route[Group] = 1;  // the Group rows; other rows are false at zero
  };
  // Each row starts from fresh Flags twice, so no flag leaks between its two checks or into the
  // next row. For auto02 the first lookup has route[Aruvel] = 1 and expects scp02_10_07, the
  // second has all zeros and expects scp02_10_09.
  for (const Row& row : rows) {
    Flags yes;
    if (row.makeTrue != nullptr) row.makeTrue(yes);
    EXPECT_EQ(Lookup(row.key, yes), row.ifTrue) << row.key;
    Flags no;
    if (row.makeTrue == nullptr) makeFalse(row.key, no);
    EXPECT_EQ(Lookup(row.key, no), row.ifFalse) << row.key;
  }
}

TEST(RouteTable, ConditionsCompareExactlyAndSumAsIntegers) {
  Flags f;
  f.globalClear = 1;
  EXPECT_EQ(Lookup("auto01", f), "data/scp/scp00_00_01.txt");
  f = {};
  f.route[Dunmire] = f.route[Corvale] = f.route[Aruvel] = 1;
  // With the other three at 1, auto09 holds in the table test at Benisa 1; 2 must fail it, so the
  // condition is more than a test for nonzero.
  f.route[Benisa] = 2;
  EXPECT_EQ(Lookup("auto09", f), "data/scp/scp02_14_04b.txt");
  EXPECT_EQ(Lookup("auto10", f), "data/scp/scp02_14_04c.txt");
  // The sums are Dunmire + Aruvel = 1 + 1 against Benisa + Corvale = 2 + 1.
  EXPECT_EQ(Lookup("auto11", f), "data/scp/scp02_14_04d.txt");  // 2 >= 3 fails
  f.route[Dunmire] = 2;
  EXPECT_EQ(Lookup("auto11", f), "data/scp/scp02_14_04c1.txt");  // 3 >= 3
  f = {};
  EXPECT_EQ(Lookup("auto11", f), "data/scp/scp02_14_04c1.txt");  // 0 >= 0
  // The true sum is 4294967294; wrapped to 32 bits it would be -2, and -2 >= 0 would pick the
  // other file.
  f.route[Dunmire] = f.route[Aruvel] = 2147483647;  // no overflow in the sum
  EXPECT_EQ(Lookup("auto11", f), "data/scp/scp02_14_04c1.txt");
  f = {};
  f.route[Group] = 2;
  EXPECT_EQ(Lookup("auto12", f), "data/scp/scp02_15_06.txt");
  f.route[Harlem] = 2;
  EXPECT_EQ(Lookup("auto29", f), "data/scp/scp02_21_01b.txt");
}

TEST(RouteTable, OnlyExactKeysMatch) {
  const Flags f;
  // Near misses: another letter case, a missing digit, numbers outside 01 to 35, a trailing space
  // or digit, the empty text and a file path. RouteTableLookup is called directly so that null
  // itself is checked.
  for (const char* text : {"Auto01", "auto1", "auto36", "auto00", "auto01 ", "auto011", "", "data/scp/x.txt"})
    EXPECT_EQ(RouteTableLookup(text, f.View()), nullptr) << text;
}

}  // namespace
