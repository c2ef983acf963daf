/*
 * Checks what applying a motion key does to a mover: which parameter or setting it writes, and
 * whether it draws from the program-wide random generator. To predict a draw, a test copies the
 * generator and advances the copy itself, so the value and the number of draws can both be
 * compared exactly. The mover and the generator keep their state from one key to the next within a
 * test, so the order of the Apply calls matters.
 */
#include "engine/graphics/key_effects.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/graphics/random_generator.h"
#include "tests/graphics/motion_fixture.h"

using namespace Kestrune::GRAPHICS;

namespace {

// Everything a key could change, for before-and-after comparisons.
std::vector<double> State(const CDXMOVER& m) {
  std::vector<double> s(std::begin(m.params), std::end(m.params));
  // The casts are needed because a braced list refuses a narrowing conversion from int to double.
  // A 32-bit int fits a double exactly, so comparing two of these vectors hides no change.
  s.insert(s.end(), {m.VOL, m.VOLMIN, m.VOLMAX, m.VVOL, m.wait, m.waitRange, double(m.indexValue),
                     double(m.alignX), double(m.alignY), double(m.finished), double(m.skip), double(m.realTime),
                     double(m.stepTime), double(m.step), double(m.runToEnd), double(m.hitWidth)});
  return s;
}

class KeyEffects : public MotionFixture {
 protected:
  // The motion has no keys, so the tests change the mover through their own Apply calls.
  KeyEffects() { mover.SetMotion(Motion({})); }
  void Apply(const char* keyword, double value, KeyManner manner = KeyManner::Normal) {
    const int parameter = FindMotionParameter(keyword);
    // A fatal assertion leaves only this helper: the calling test runs on, with the key not
    // applied.
    ASSERT_GE(parameter, 0) << keyword;
    ApplyMotionKey(mover, {0, parameter, value}, manner);
  }
  CDXMOVER mover;
};

TEST_F(KeyEffects, ValueKeysWithRandomRangesDrawOnceEvenAtRangeZero) {
  struct Case {
    const char* value;
    const char* range;  // null: a range no key can set, always 0
    int parameter, rangeParameter;
  };
  const Case cases[] = {
      {"X", "RX", MP::X, MP::RX},         {"Y", "RY", MP::Y, MP::RY},       {"Z", "RZ", MP::Z, MP::RZ},
      {"VX", "RVX", MP::VX, MP::RVX},     {"VY", "RVY", MP::VY, MP::RVY},   {"VZ", "RVZ", MP::VZ, MP::RVZ},
      {"W", "RW", MP::W, MP::RW},         {"H", "RH", MP::H, MP::RH},       {"VW", "RVW", MP::VW, MP::RVW},
      {"VH", "RVH", MP::VH, MP::RVH},     {"T", "RT", MP::T, MP::RT},       {"VT", "RVT", MP::VT, MP::RVT},
      {"SX", nullptr, MP::SX, MP::RSX},   {"SY", nullptr, MP::SY, MP::RSY}, {"VSX", nullptr, MP::VSX, MP::RVSX},
      {"VSY", nullptr, MP::VSY, MP::RVSY},
  };
  for (const Case& c : cases) {
    // This is a copy, so advancing it predicts the next draw without using up one of the program's
    // own numbers.
    RandomGenerator expected = ProgramRandom();
    Apply(c.value, 50);
    EXPECT_EQ(mover.params[c.parameter], 50.0) << c.value;
    // The range is still 0 here, so the value is exactly 50, yet one number has been used up.
    // Skipping the draw at range 0 would shift every later random value.
    expected.Next();
    EXPECT_EQ(ProgramRandom().state, expected.state) << c.value << " draws once at range 0";

    if (!c.range) {
      // The table supplies the range's own keyword; applying it must leave the range at 0.
      Apply(MotionParameterTable[c.rangeParameter], 100);
      EXPECT_EQ(mover.params[c.rangeParameter], 0.0) << c.value;
      continue;
    }
    Apply(c.range, 100);
    EXPECT_EQ(mover.params[c.rangeParameter], 100.0) << c.range;
    // Setting the range drew nothing, so the copy is still level with the program's generator and
    // Spread foretells the next draw. The result is 50 + spread * 100, and the bounds 0 and 100
    // hold as long as spread stays within -0.5 to 0.5.
    const double spread = expected.Spread();
    Apply(c.value, 50);
    EXPECT_EQ(mover.params[c.parameter], 50 + spread * 100) << c.value;
    EXPECT_GE(mover.params[c.parameter], 0.0);
    EXPECT_LE(mover.params[c.parameter], 100.0);
  }
}

TEST_F(KeyEffects, StoredKeysTakeTheValueAndDrawNothing) {
  const char* stored[] = {"XMIN", "YMIN", "ZMIN", "XMAX", "YMAX", "ZMAX", "VXMIN", "VYMIN", "VZMIN", "VXMAX",
                          "VYMAX", "VZMAX", "AX", "AY", "AZ", "RX", "RY", "RZ", "RVX", "RVY", "RVZ", "WMIN",
                          "HMIN", "WMAX", "HMAX", "VWMIN", "VHMIN", "VWMAX", "VHMAX", "RW", "RH", "RVW", "RVH",
                          "SXMIN", "SYMIN", "SXMAX", "SYMAX", "VSXMIN", "VSYMIN", "VSXMAX", "VSYMAX", "TMIN",
                          "TMAX", "VTMIN", "VTMAX", "RT", "RVT", "A", "R", "G", "B", "AMIN", "RMIN", "GMIN",
                          "BMIN", "AMAX", "RMAX", "GMAX", "BMAX", "VA", "VR", "VG", "VB", "VAMIN", "VRMIN",
                          "VGMIN", "VBMIN", "VAMAX", "VRMAX", "VGMAX", "VBMAX"};
  // Ranges such as RX and RVX are set on the way and stay set, so the keywords after them are also
  // checked with ranges in force.
  for (const char* keyword : stored) {
    const std::uint32_t state = ProgramRandom().state;
    Apply(keyword, 0.375);
    EXPECT_EQ(mover.params[FindMotionParameter(keyword)], 0.375) << keyword;
    EXPECT_EQ(ProgramRandom().state, state) << keyword;
  }
  const struct {
    const char* keyword;
    double CDXMOVER::*field;
  } volume[] = {{"VOL", &CDXMOVER::VOL}, {"VOLMIN", &CDXMOVER::VOLMIN}, {"VOLMAX", &CDXMOVER::VOLMAX},
                {"VVOL", &CDXMOVER::VVOL}};
  for (const auto& v : volume) {
    // A negative value shows that the volume keys do not clamp at 0.
    Apply(v.keyword, -0.25);
    EXPECT_EQ(mover.*v.field, -0.25) << v.keyword;
  }
}

TEST_F(KeyEffects, ColourValuesTakeNoJitter) {
  // A range that belongs to X must not reach the colour key.
  mover.params[MP::RX] = 100;
  const std::uint32_t state = ProgramRandom().state;
  Apply("A", 0.5);
  EXPECT_EQ(mover.params[MP::A], 0.5);
  EXPECT_EQ(ProgramRandom().state, state);
}

TEST_F(KeyEffects, InertKeywordsChangeNothing) {
  const char* inert[] = {"AW",  "AH",  "ASX", "ASY", "RSX", "RSY", "RVSX", "RVSY", "AT",  "AA",  "AR",
                         "AG",  "AB",  "RA",  "RR",  "RG",  "RB",  "RVA",  "RVR",  "RVG", "RVB", "PLAY",
                         "PLAY2", "STOP", "NONE"};
  for (const char* keyword : inert) {
    const std::vector<double> before = State(mover);
    const std::uint32_t state = ProgramRandom().state;
    Apply(keyword, 5);
    EXPECT_EQ(State(mover), before) << keyword;
    EXPECT_EQ(ProgramRandom().state, state) << keyword;
  }
  const std::vector<double> before = State(mover);
  // These are raw parameter numbers, so the key is built here instead of going through Apply,
  // which needs a keyword. Both must leave the mover alone.
  ApplyMotionKey(mover, {0, 126, 5}, KeyManner::Normal);
  ApplyMotionKey(mover, {0, 1000, 5}, KeyManner::Normal);
  EXPECT_EQ(State(mover), before);
}

TEST_F(KeyEffects, VelocityOfAlphaDiffersBetweenTheManners) {
  Apply("VA", 0.125);
  EXPECT_EQ(mover.params[MP::VA], 0.125);
  // In this manner a VA key writes 0 whatever its value, so the 0.125 stored just before is lost.
  Apply("VA", 0.125, KeyManner::RunToEnd);
  EXPECT_EQ(mover.params[MP::VA], 0.0);
  Apply("VR", 0.125, KeyManner::RunToEnd);  // only VA
  EXPECT_EQ(mover.params[MP::VR], 0.125);

  CDXMOVER skipped;
  skipped.SetMotion(Motion({{0, "VA", 0.125}, {1, "END", 1}}));
  // The same rule reached through Update: with skip set, the VA key at step 0 ends as 0 and not as
  // 0.125.
  skipped.skip = 1;
  skipped.Update();
  EXPECT_EQ(skipped.params[MP::VA], 0.0);
}

TEST_F(KeyEffects, IntegerSettingsTruncateTowardZero) {
  struct Case {
    double value;
    int expected;
  };
  // 2147483647.5 loses its fraction and still fits as INT_MAX. 1e12 and -1e12 do not fit, and both
  // give INT_MIN whatever their sign; a plain C++ cast leaves such values undefined, so the result
  // is pinned here.
  const Case cases[] = {{1.9, 1}, {-0.5, 0}, {-1.9, -1}, {2, 2}, {2147483647.5, INT_MAX}, {1e12, INT_MIN},
                        {-1e12, INT_MIN}};
  for (const Case& c : cases) {
    Apply("ALIGNX", c.value);
    Apply("ALIGNY", c.value);
    Apply("INDEX", c.value);
    EXPECT_EQ(mover.alignX, c.expected) << c.value;
    EXPECT_EQ(mover.alignY, c.expected) << c.value;
    EXPECT_EQ(mover.indexValue, c.expected) << c.value;
  }
}

TEST_F(KeyEffects, TimeSetsTheStepBeforeTheOneToComeNext) {
  mover.step = 5;
  Apply("TIME", 30.7);
  // 30.7 is cut to 30 and one is taken off, giving 29, so that step 30 comes next. There is no
  // lower limit: -2 gives -3.
  EXPECT_EQ(mover.step, 29);
  Apply("TIME", -2);
  EXPECT_EQ(mover.step, -3);
}

TEST_F(KeyEffects, ModeAndEndCommandsIgnoreTheirValue) {
  for (double value : {0.0, 1.0, -3.0}) {
    // END finished the motion in the round before, so each round starts it afresh.
    mover.SetMotion(mover.motion);
    Apply("REALTIME", value);
    EXPECT_EQ(mover.realTime, 1);
    EXPECT_EQ(mover.stepTime, 0);
    Apply("END", value);
    EXPECT_TRUE(mover.IsFinished()) << value;
    EXPECT_EQ(mover.realTime, 0);
    EXPECT_EQ(mover.stepTime, 1);
    // END has already gone back to step time, so real time is switched on again to give STEPTIME
    // something to undo.
    Apply("REALTIME", value);
    Apply("STEPTIME", value);
    EXPECT_EQ(mover.realTime, 0);
    EXPECT_EQ(mover.stepTime, 1);
    mover.skip = 0;
    Apply("SKIP", value);
    EXPECT_EQ(mover.skip, 1);
  }
}

TEST_F(KeyEffects, WaitIsJitteredByItsRangeAndStartsALap) {
  backend.AdvanceMs(700);
  Apply("RWAIT", 2);
  EXPECT_EQ(mover.waitRange, 2.0);
  // RWAIT starts a lap too: without that, the 700 ms that have passed would show here.
  EXPECT_EQ(mover.clock.SinceLap(), 0.0);
  backend.AdvanceMs(300);
  RandomGenerator expected = ProgramRandom();
  Apply("WAIT", 1);
  // Spread is called once here, which advances the copy by one draw; the state comparison below
  // relies on that.
  EXPECT_EQ(mover.wait, 1 + expected.Spread() * 2);
  EXPECT_EQ(mover.clock.SinceLap(), 0.0);
  EXPECT_EQ(ProgramRandom().state, expected.state);
}

TEST_F(KeyEffects, RangeActsOnlyOnValueKeysAppliedAfterIt) {
  CDXMOVER m;
  // Keys of the same step act in their written order, so the first X still meets a range of 0 and
  // only the X of step 1 meets 100.
  m.SetMotion(Motion({{0, "X", 50}, {0, "RX", 100}, {1, "X", 50}}));
  RandomGenerator expected = ProgramRandom();
  m.Update();
  // The product adds nothing, but the call must stay: it moves the copy past the number that the
  // first X key drew.
  EXPECT_EQ(m.params[MP::X], 50 + expected.Spread() * 0);
  const double spread = expected.Spread();
  m.Update();
  EXPECT_EQ(m.params[MP::X], 50 + spread * 100);
}

}  // namespace
