/*
 * Exercises the parts a mover reads from, with no clock and no frames: the list that names and
 * numbers motions, the key store inside a motion, the keyword lookup and the random generator. A
 * keyword text becomes a parameter index through FindMotionParameter, and AddKey stores that index
 * with its step and value. Reading back goes through a cursor kept in the manager, so FirstKey has
 * to come before NextKey. The random cases pick a generator state by working backwards from the
 * wanted result.
 */
#include "engine/graphics/motion_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/random_generator.h"

using namespace Kestrune::GRAPHICS;

namespace {

// An id is also the index that Motion takes, and both -1 and the id after the last give null. A
// repeated name still gets a new id (16, then 17), but lookup by name stops at 16, so the second
// is reachable only by id or pointer.
TEST(MotionList, IdsFollowCreationOrderAndTheFirstOfTwoNamesIsFound) {
  MotionList list;
  EXPECT_EQ(list.FindMotion("a"), -1);
  EXPECT_EQ(list.Motion(0), nullptr);
  for (int i = 0; i < 16; ++i) {
    NamedMotion* motion = list.CreateMotion(("m" + std::to_string(i)).c_str());
    EXPECT_EQ(motion->id, i);
    EXPECT_EQ(list.Motion(i), motion);
  }
  NamedMotion* first = list.CreateMotion("twice");
  NamedMotion* second = list.CreateMotion("twice");
  EXPECT_EQ(first->id, 16);
  EXPECT_EQ(second->id, 17);
  EXPECT_EQ(list.FindMotion("twice"), 16);
  EXPECT_EQ(list.FindMotion("Twice"), -1);  // case counts
  EXPECT_EQ(list.FindMotion("twice "), -1);
  EXPECT_EQ(list.Motion(18), nullptr);
  EXPECT_EQ(list.Motion(-1), nullptr);
  EXPECT_EQ(list.nextId, 18);
}

TEST(MotionList, NewMotionHasClearedStateAndNoKeys) {
  MotionList list;
  CDXMOTIONMANAGER& manager = list.CreateMotion("m")->manager;
  EXPECT_TRUE(manager.keys.empty());
  EXPECT_EQ(manager.charDelay, 0);
  EXPECT_EQ(manager.font, nullptr);
  EXPECT_EQ(manager.flag, 0);
  EXPECT_EQ(manager.FirstKey(0), nullptr);
}

TEST(MotionKeys, StepsAreIteratedInInsertionOrder) {
  CDXMOTIONMANAGER manager;
  manager.AddKey(10, MP::VA, 0.004);
  manager.AddKey(0, MP::A, 0);
  manager.AddKey(0, MP::VA, 0);
  manager.AddKey(0, MP::VA, 1);  // same step and parameter: both kept, in order
  struct Case {
    int step;
    std::vector<MotionKey> expected;
  };
  const Case cases[] = {
      {0, {{0, MP::A, 0}, {0, MP::VA, 0}, {0, MP::VA, 1}}},
      {10, {{10, MP::VA, 0.004}}},
      {5, {}},
  };
  for (const Case& c : cases) {
    std::vector<MotionKey> seen;
    // The position is held in the manager, so two walks over the same manager cannot be
    // interleaved. Keys of other steps are passed over: step 0 yields three keys although the key
    // of step 10 was added first.
    for (const MotionKey* key = manager.FirstKey(c.step); key; key = manager.NextKey()) seen.push_back(*key);
    ASSERT_EQ(seen.size(), c.expected.size()) << "step " << c.step;
    for (std::size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].step, c.expected[i].step);
      EXPECT_EQ(seen[i].parameter, c.expected[i].parameter);
      EXPECT_EQ(seen[i].value, c.expected[i].value);
    }
    EXPECT_EQ(manager.NextKey(), nullptr);  // stays at the end
  }
}

// AddKey returns the manager itself on success and null when the index is -1, so a misspelt
// keyword leaves the key list untouched. NONE has a table entry of its own and is therefore stored
// like any other key.
TEST(MotionKeys, UnknownKeywordIsDroppedAndNoneIsStored) {
  CDXMOTIONMANAGER manager;
  EXPECT_EQ(manager.AddKey(0, FindMotionParameter("BOGUS"), 1), nullptr);
  EXPECT_EQ(manager.AddKey(0, -1, 1), nullptr);
  EXPECT_TRUE(manager.keys.empty());
  EXPECT_EQ(manager.AddKey(3, FindMotionParameter("NONE"), 2), &manager);
  ASSERT_EQ(manager.keys.size(), 1u);
  EXPECT_EQ(manager.keys[0].parameter, 125);
}

TEST(MotionKeys, ClearStateResetsTheCursorAndTextSettings) {
  CDXMOTIONMANAGER manager;
  manager.AddKey(0, MP::X, 1);
  manager.charDelay = 3;
  manager.font = reinterpret_cast<platform::FontHandle>(&manager);  // any non-null handle
  manager.flag = 1;
  manager.FirstKey(0);
  EXPECT_EQ(manager.ClearState(), 0);
  EXPECT_EQ(manager.iterator, 0);
  EXPECT_EQ(manager.charDelay, 0);
  EXPECT_EQ(manager.font, nullptr);
  // ClearState leaves flag and the keys alone; flag goes back to 0 through ClearFlag.
  EXPECT_EQ(manager.flag, 1);
  manager.ClearFlag();
  EXPECT_EQ(manager.flag, 0);
  EXPECT_EQ(manager.keys.size(), 1u);
}

TEST(MotionKeywords, FindMotionParameterComparesWholeTextsExactly) {
  struct Case {
    const char* keyword;
    int index;
  };
  const Case cases[] = {
      {"X", 0},       {"XMIN", 3},   {"RVZ", 26},   {"W", 27},     {"SX", 45},     {"T", 63},
      {"A", 72},      {"VA", 84},    {"RVB", 107},  {"INDEX", 108}, {"VOL", 114},  {"TIME", 118},
      {"END", 119},   {"WAIT", 123}, {"NONE", 125}, {"x", -1},     {"XMIN ", -1},  {"XMI", -1},
      {"", -1},       {nullptr, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(FindMotionParameter(c.keyword), c.index) << (c.keyword ? c.keyword : "null");
}

TEST(MotionKeywords, EveryKeywordFindsItsOwnPosition) {
  for (int i = 0; i < kMotionParameterCount; ++i) {
    // This also rules out duplicate texts in the table: a lookup gives one index, so the other
    // position would fail.
    EXPECT_EQ(FindMotionParameter(MotionParameterTable[i]), i) << MotionParameterTable[i];
  }
}

// The multiplier's inverse modulo 2^32, to choose the state that yields a
// wanted result.
std::uint32_t StateBefore(std::uint32_t next) {
  // Newton's iteration for an inverse modulo a power of two. An odd number is its own inverse
  // modulo 8, so the start has 3 correct bits, and the rounds raise that to 6, 12, 24 and 48.
  // Unsigned wrap-around supplies the modulo 2^32.
  std::uint32_t inverse = 214013u;
  for (int i = 0; i < 5; ++i) inverse *= 2u - 214013u * inverse;
  // Undoes next = state * 214013 + 2531011, so the addend comes off before the multiplier.
  return (next - 2531011u) * inverse;
}

TEST(Random, RepeatsTheSameSequenceFromStateOne) {
  RandomGenerator generator;
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(generator.Next(), value);
}

TEST(Random, SpreadCoversMinusHalfToHalf) {
  struct Case {
    std::uint32_t nextState;
    double spread;
  };
  // The result uses bits 16 to 30 of the new state: 0x40000000 gives 16384, and 16384 / 32767 -
  // 0.5 is just above zero. The low 16 bits have no effect, as the second row shows.
  const Case cases[] = {
      {0x00000000u, -0.5},
      {0x0000FFFFu, -0.5},
      {0x7FFF0000u, 0.5},
      {0xFFFF0000u, 0.5},  // the top bit is not part of the result
      {0x40000000u, 16384 / 32767.0 - 0.5},
  };
  for (const Case& c : cases) {
    RandomGenerator generator;
    generator.state = StateBefore(c.nextState);
    EXPECT_EQ(generator.Spread(), c.spread) << std::hex << c.nextState;
    EXPECT_EQ(generator.state, c.nextState);
  }
}

TEST(Random, RandomSpreadDrawsFromTheProgramGenerator) {
  // This is a copy, so drawing from it leaves the program's generator alone. Starting from the
  // current state keeps the test independent of earlier draws, and the final comparison shows that
  // a call consumes exactly one number.
  RandomGenerator expected = ProgramRandom();
  EXPECT_EQ(RandomSpread(), expected.Spread());
  EXPECT_EQ(RandomSpread(), expected.Spread());
  EXPECT_EQ(ProgramRandom().state, expected.state);
}

}  // namespace
