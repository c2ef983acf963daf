/*
 * Drives a mover one Update at a time and checks the values, step and flags it leaves. SetMotion
 * attaches a motion and goes to step 0; an Update applies the keys of the step it has reached,
 * moves the values by their velocities and advances once they have settled and no wait is pending.
 * Waits are measured on the backend's virtual clock, which stands still until a test moves it,
 * whereas movement counts Updates. The flags skip and runToEnd make one Update pass through the
 * remaining steps. SetMotion, Restart, ResetParameters and DetachMotion differ in what they keep,
 * and the last tests pin that down.
 */
#include "engine/graphics/cdxmover.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

#include "tests/graphics/motion_fixture.h"

using namespace Kestrune::GRAPHICS;

namespace {

// Tests that share a suite name must share a fixture class, so this empty subclass gives them a
// suite of their own.
class Mover : public MotionFixture {};

// Steps advance even without a motion, and the size and colour factors start at 1 while alpha
// starts at 0.
TEST_F(Mover, ConstructedFinishedInvisibleAndInRealTimeIntegration) {
  CDXMOVER mover;
  EXPECT_TRUE(mover.IsFinished());
  EXPECT_EQ(mover.motion, nullptr);
  EXPECT_EQ(mover.params[MP::A], 0.0);
  for (int i : {MP::W, MP::H, MP::R, MP::G, MP::B}) EXPECT_EQ(mover.params[i], 1.0) << MotionParameterTable[i];
  EXPECT_EQ(mover.VOL, 1.0);
  EXPECT_EQ(mover.stepTime, 0);
  mover.Update();
  mover.Update();
  EXPECT_EQ(mover.step, 2);  // real-time: one step per frame
  EXPECT_EQ(mover.params[MP::W], 1.0);
}

TEST_F(Mover, FirstUpdateAppliesStepZeroSettlesAndAdvances) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "X", 100}, {0, "A", 1}}));
  EXPECT_FALSE(mover.IsFinished());
  mover.Update();
  EXPECT_EQ(mover.params[MP::X], 100.0);
  EXPECT_EQ(mover.params[MP::A], 1.0);
  // A group without velocity counts as settled at once, which lets the step advance in the very
  // Update that applied its keys.
  for (int g = 0; g < kMoverGroupCount; ++g) EXPECT_EQ(mover.settled[g], 1) << "group " << g;
  EXPECT_EQ(mover.allSettled, 1);
  EXPECT_EQ(mover.step, 1);
}

// X goes 2, 4, 6, 8, 10 while step 0 is held, and the fifth Update both reaches XMAX and advances.
// The keys of a held step are applied once: applying {0, "X", 0} again would put X back to 2 in
// every frame.
TEST_F(Mover, ValueMovesToItsBoundAndAdvancesInTheSameUpdate) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "X", 0}, {0, "XMAX", 10}, {0, "VX", 2}, {1, "Y", 7}}));
  const double xs[] = {2, 4, 6, 8, 10};
  const int steps[] = {0, 0, 0, 0, 1};
  for (int i = 0; i < 5; ++i) {
    mover.Update();
    EXPECT_EQ(mover.params[MP::X], xs[i]) << "update " << i + 1;
    EXPECT_EQ(mover.settled[0], i == 4 ? 1 : 0) << "update " << i + 1;
    EXPECT_EQ(mover.step, steps[i]) << "update " << i + 1;
  }
  EXPECT_EQ(mover.params[MP::Y], 0.0);  // step 1 waits for the next frame
  mover.Update();
  EXPECT_EQ(mover.params[MP::Y], 7.0);
}

// Update 1 gives X = 0 + 1 and then VX = 1 + 1; update 2 gives X = 1 + 2 = 3. Accelerating first
// would already put X at 2 after the first Update.
TEST_F(Mover, PositionMovesByTheVelocityItHadBeforeThisFramesAcceleration) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "VX", 1}, {0, "AX", 1}}));
  mover.Update();
  EXPECT_EQ(mover.params[MP::X], 1.0);
  EXPECT_EQ(mover.params[MP::VX], 2.0);
  mover.Update();
  EXPECT_EQ(mover.params[MP::X], 3.0);
}

TEST_F(Mover, ValueBeyondItsBoundIsPulledOntoIt) {
  struct Case {
    std::initializer_list<KeyText> keys;
    int parameter;
    double expected;
  };
  // One bound acts per Update. With XMIN 10 and XMAX 5, X = 7 is above 5 and becomes 5, and is not
  // then lifted to 10; X = -70 is not above 5, so the lower bound takes it to 10.
  const Case cases[] = {
      {{{0, "X", 2000}}, MP::X, 1024},
      {{{0, "Y", -5000}}, MP::Y, -1024},
      {{{0, "W", 3}}, MP::W, 2},
      {{{0, "T", -2}}, MP::T, -1},
      {{{0, "A", 1.5}}, MP::A, 1},
      {{{0, "VA", -4}}, MP::VA, -1},
      {{{0, "XMAX", 50}, {0, "X", 60}}, MP::X, 50},
      // lower above upper: the upper bound is tested first
      {{{0, "XMIN", 10}, {0, "XMAX", 5}, {0, "X", 7}}, MP::X, 5},
      {{{0, "XMIN", 10}, {0, "XMAX", 5}, {0, "X", -70}}, MP::X, 10},
  };
  for (const Case& c : cases) {
    CDXMOVER mover;
    mover.SetMotion(Motion(c.keys));
    mover.Update();
    EXPECT_EQ(mover.params[c.parameter], c.expected) << MotionParameterTable[c.parameter];
    EXPECT_EQ(mover.allSettled, 1);
    EXPECT_EQ(mover.step, 1);
  }
  // VOL is a member outside params, so the table above cannot cover it.
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "VOL", 5}}));
  mover.Update();
  EXPECT_EQ(mover.VOL, 1.0);
}

TEST_F(Mover, WaitHoldsItsStepOnTheClockThenTheNextStepAppliesAtOnce) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "WAIT", 0.5}, {1, "X", 7}}));
  mover.Update();
  EXPECT_EQ(mover.wait, 0.5);
  backend.AdvanceMs(300);
  mover.Update();
  // 300 ms have passed already, and a fifth of the frequency is another 200 ms, so this stops one
  // tick before the wait ends. The single tick below then separates "not yet" from "now".
  backend.Advance(backend.frequency / 5 - 1);  // a tick short of 0.5 s
  mover.Update();
  EXPECT_EQ(mover.step, 0);
  EXPECT_EQ(mover.params[MP::X], 0.0);
  backend.Advance(1);
  mover.Update();
  EXPECT_EQ(mover.params[MP::X], 7.0);
  EXPECT_EQ(mover.wait, 0.0);
  // One Update ended the wait, moved to step 1, applied its key and advanced again.
  EXPECT_EQ(mover.step, 2);
}

// The clock is not moved here, so the wait cannot run out, while VX still adds 1 per Update.
TEST_F(Mover, ValuesKeepMovingDuringAWait) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "VX", 1}, {0, "WAIT", 1}}));
  Run(mover, 5);
  EXPECT_EQ(mover.params[MP::X], 5.0);
  EXPECT_EQ(mover.step, 0);
}

TEST_F(Mover, SkipDuringAWaitEndsItAndAppliesEveryStepToEnd) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "WAIT", 10}, {5, "X", 3}, {12, "VA", 0.5}, {20, "END", 1}, {30, "Y", 9}}));
  mover.Update();
  // Without a pending wait the rest would pass without showing that skip can end one.
  ASSERT_GT(mover.wait, 0.0);
  mover.skip = 1;
  mover.Update();
  EXPECT_TRUE(mover.IsFinished());
  EXPECT_EQ(mover.wait, 0.0);
  EXPECT_EQ(mover.params[MP::X], 3.0);
  EXPECT_EQ(mover.params[MP::VA], 0.0);  // the run-to-end manner
  EXPECT_EQ(mover.params[MP::Y], 0.0);   // the pass stops at END
}

TEST_F(Mover, RunToEndOfAFadeAppliesAllStepsInOneUpdate) {
  struct Case {
    double startA;
  };
  for (const Case c : {Case{0}, Case{1}}) {
    CDXMOVER mover;
    mover.SetMotion(Motion({{0, "A", c.startA}, {0, "AMAX", 1}, {0, "AMIN", 0}, {0, "VA", 0},
                            {10, "VA", 0.004}, {20, "END", 1}}));
    mover.runToEnd = 1;
    mover.Update();
    EXPECT_TRUE(mover.IsFinished());
    // Had the key of step 10 set VA to 0.004, the integration in this same Update would have
    // raised A from 0 to 0.004. A run to the end therefore leaves alpha at its step 0 value.
    EXPECT_EQ(mover.params[MP::VA], 0.0);
    EXPECT_EQ(mover.params[MP::A], c.startA);
    EXPECT_EQ(mover.step, 22);  // past END, and the integration's advance
  }
}

// This is where runToEnd differs from skip: the remaining keys are applied, yet the wait still has
// to run out on the clock.
TEST_F(Mover, RunToEndDoesNotEndAWaitByItself) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "WAIT", 1}, {3, "X", 1}}));
  mover.Update();
  mover.runToEnd = 1;
  mover.Update();  // applies the rest of the keys, but the wait stays
  EXPECT_EQ(mover.params[MP::X], 1.0);
  EXPECT_GT(mover.wait, 0.0);
}

TEST_F(Mover, PassesWithoutEndStopAfterTheirLastKeyedStep) {
  struct Case {
    const char* what;
    std::initializer_list<KeyText> keys;
    bool attach;
    int startStep;
    int expectedStep;  // after the pass and the integration's skip advance
  };
  // A pass leaves the step one past the last keyed step, and the integration adds one more: a last
  // key at 10 gives 12, and a start at 40 with no keys ahead gives 42. A jump to a step without
  // keys stops there, so TIME 100 gives 101 and never reaches END. TIME to INT_MAX wraps to
  // INT_MIN on the advance. An expected step of -1 means the step is not checked; those rows ask
  // that Update returns and leaves the mover unfinished.
  const Case cases[] = {
      {"no motion", {}, false, 0, 2},
      {"no END", {{0, "X", 1}, {10, "Y", 1}}, true, 0, 12},
      {"past every key", {{0, "X", 1}}, true, 40, 42},
      {"empty motion", {}, true, 0, 2},
      {"staggered start", {{0, "X", 1}, {3, "Y", 1}}, true, -30, 5},
      {"TIME jumping back", {{0, "X", 1}, {5, "TIME", 0}, {20, "END", 1}}, true, 0, -1},
      {"TIME into a step without keys", {{0, "TIME", 100}, {1, "END", 1}}, true, 0, 101},
      {"TIME to the largest step", {{0, "TIME", INT_MAX}, {1, "END", 1}}, true, 0, INT_MIN},
      {"TIME of NaN", {{0, "TIME", std::numeric_limits<double>::quiet_NaN()}, {1, "END", 1}}, true, 0, -1},
  };
  for (const Case& c : cases) {
    for (int flag = 0; flag < 2; ++flag) {
      CDXMOVER mover;
      mover.SetMotion(Motion(c.keys));
      // SetMotion has cleared the finished flag by now and detaching leaves it cleared, so the
      // check below holds for this row too.
      if (!c.attach) mover.DetachMotion();
      // Must follow SetMotion, which puts the step back to 0.
      mover.step = c.startStep;
      if (flag) {
        mover.skip = 1;
      } else {
        mover.runToEnd = 1;
      }
      mover.Update();
      EXPECT_FALSE(mover.IsFinished()) << c.what << (flag ? " (skip)" : " (run to end)");
      if (c.expectedStep != -1) {
        EXPECT_EQ(mover.step, c.expectedStep) << c.what << (flag ? " (skip)" : " (run to end)");
      }
    }
  }
}

TEST_F(Mover, RealTimeClampsColoursAndTheirVelocitiesToZeroOne) {
  struct Case {
    double a, va;
    double aAfterOne, vaAfterOne, aAfterTwo;
  };
  // Movement comes before the clamp: with A = 1 and VA = -0.1, A drops to 0.9, then VA is raised
  // to 0 and the second Update changes nothing. AMAX is 0.5 in all rows and has no effect, as real
  // time uses the fixed range 0 to 1.
  const Case cases[] = {
      {1, -0.1, 0.9, 0, 0.9},     // a negative colour velocity acts one frame
      {0.95, 0.1, 1, 0.1, 1},     // above 1 becomes 1
      {0.5, 1.5, 1, 1, 1},        // velocity beyond 1 is cut to 1
      {0.05, -0.5, 0, 0, 0},      // below 0 becomes 0
  };
  for (const Case& c : cases) {
    CDXMOVER mover;
    mover.SetMotion(Motion({{0, "REALTIME", 1}, {0, "A", c.a}, {0, "VA", c.va}, {0, "AMAX", 0.5}}));
    mover.Update();
    EXPECT_DOUBLE_EQ(mover.params[MP::A], c.aAfterOne) << c.a << " " << c.va;
    EXPECT_DOUBLE_EQ(mover.params[MP::VA], c.vaAfterOne) << c.a << " " << c.va;
    mover.Update();
    EXPECT_DOUBLE_EQ(mover.params[MP::A], c.aAfterTwo) << c.a << " " << c.va;
  }
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "REALTIME", 1}, {0, "VOL", 0.5}, {0, "VVOL", -1}}));
  mover.Update();
  EXPECT_EQ(mover.VOL, 0.0);
}

TEST_F(Mover, RealTimeMovesBeyondEveryBoundAndStepsEveryFrameUnlessWaiting) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "REALTIME", 1}, {0, "XMAX", 10}, {0, "X", 1000}, {0, "VX", 4000}, {0, "AX", 1},
                          {0, "W", 1}, {0, "VW", 5}, {2, "WAIT", 1}}));
  mover.Update();
  EXPECT_EQ(mover.params[MP::X], 5000.0);
  EXPECT_EQ(mover.params[MP::W], 6.0);
  EXPECT_EQ(mover.step, 1);
  mover.Update();
  EXPECT_EQ(mover.params[MP::X], 9001.0);
  EXPECT_EQ(mover.step, 2);
  mover.Update();  // WAIT
  mover.Update();
  EXPECT_EQ(mover.step, 2);
  // The wait holds the step, not the movement: X has started from 1000 and gained 4000, 4001, 4002
  // and 4003 in four Updates, with XMAX still at 10.
  EXPECT_EQ(mover.params[MP::X], 4000.0 + 4001 + 4002 + 4003 + 1000);
}

TEST_F(Mover, KeysAfterEndAreStillApplied) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "A", 1}, {20, "END", 1}, {30, "X", 9}}));
  // Twenty Updates cover steps 0 to 19, so END on step 20 takes effect in the twenty-first. END
  // sets the finished flag without stopping the steps, which is why the key at 30 still arrives
  // ten Updates later.
  Run(mover, 20);
  EXPECT_FALSE(mover.IsFinished());
  mover.Update();
  EXPECT_TRUE(mover.IsFinished());
  Run(mover, 9);
  EXPECT_EQ(mover.params[MP::X], 0.0);
  mover.Update();
  EXPECT_EQ(mover.params[MP::X], 9.0);
  EXPECT_TRUE(mover.IsFinished());
}

TEST_F(Mover, TimeJumpsOnceTheStepHasSettled) {
  CDXMOVER mover;
  // TIME is stored ahead of VX but does not cut the movement short: the step is held until X
  // reaches 3, then goes to 30 in place of 6, so the key {6, "Y", 1} is never applied.
  mover.SetMotion(Motion({{5, "TIME", 30}, {5, "VX", 1}, {5, "XMAX", 3}, {6, "Y", 1}, {30, "Y", 2}}));
  Run(mover, 6);  // steps 0 to 4, then step 5 starts X moving
  EXPECT_EQ(mover.params[MP::X], 1.0);
  Run(mover, 2);
  EXPECT_EQ(mover.params[MP::X], 3.0);
  EXPECT_EQ(mover.step, 30);
  mover.Update();
  EXPECT_EQ(mover.params[MP::Y], 2.0);
}

TEST_F(Mover, StepBelowZeroDelaysTheStart) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "A", 1}}));
  mover.step = -3;
  // Steps -3, -2 and -1 have no keys and use up one Update each.
  Run(mover, 3);
  EXPECT_EQ(mover.params[MP::A], 0.0);
  mover.Update();
  EXPECT_EQ(mover.params[MP::A], 1.0);
}

// Only the bounds return to their defaults. X, the wait range, the alignment and both flags carry
// over, so a caller that set skip for one motion has it acting on the next until it is cleared.
TEST_F(Mover, SetMotionRestoresBoundsButKeepsValuesAndFlags) {
  CDXMOVER mover;
  mover.SetMotion(Motion({{0, "XMAX", 5}, {0, "X", 4}, {0, "RWAIT", 2}, {0, "ALIGNX", 1}, {0, "END", 1}}));
  mover.Update();
  mover.skip = 1;
  mover.runToEnd = 1;
  mover.SetMotion(Motion({}));
  EXPECT_EQ(mover.params[MP::XMAX], 1024.0);
  EXPECT_EQ(mover.params[MP::X], 4.0);
  EXPECT_EQ(mover.waitRange, 2.0);
  EXPECT_EQ(mover.alignX, 1);
  EXPECT_EQ(mover.skip, 1);
  EXPECT_EQ(mover.runToEnd, 1);
  EXPECT_FALSE(mover.IsFinished());
  EXPECT_EQ(mover.step, 0);
  EXPECT_EQ(mover.stepTime, 1);
}

// A derived mover's reset runs when the base restarts.
class CountingMover : public CDXMOVER {
 public:
  void ResetParameters() override {
    CDXMOVER::ResetParameters();
    ++resets;
  }
  int resets = 0;
};

TEST_F(Mover, RestartKeepsSkipClearsRunToEndAndResetsEveryValue) {
  CountingMover mover;
  CDXMOTIONMANAGER* motion = Motion({{0, "X", 5}, {0, "W", 1.5}, {0, "A", 1}, {0, "HMAX", 0.5}, {0, "H", 1},
                                     {0, "END", 1}});
  mover.SetMotion(motion);
  mover.Update();
  mover.skip = 1;
  mover.runToEnd = 7;
  mover.hitWidth = 40;
  EXPECT_EQ(mover.Restart(), 0);
  // One call in total: SetMotion does not go through ResetParameters, and a call from the base
  // constructor could not reach this override. A derived class can therefore rely on it for
  // clearing its own state on Restart.
  EXPECT_EQ(mover.resets, 1);
  EXPECT_EQ(mover.skip, 1);
  EXPECT_EQ(mover.runToEnd, 0);
  EXPECT_EQ(mover.params[MP::X], 0.0);
  EXPECT_EQ(mover.params[MP::A], 0.0);
  EXPECT_EQ(mover.params[MP::W], 1.0);
  // The Update above had pulled H down to 0.5, so this value and HMAX show that both the value and
  // its bound are restored.
  EXPECT_EQ(mover.params[MP::H], 1.0);
  EXPECT_EQ(mover.params[MP::HMAX], 2.0);
  EXPECT_EQ(mover.hitWidth, 0);
  EXPECT_EQ(mover.motion, motion);
  EXPECT_FALSE(mover.IsFinished());
  EXPECT_EQ(mover.step, 0);
  EXPECT_EQ(mover.stepTime, 1);
  EXPECT_EQ(mover.allSettled, 1);
}

TEST_F(Mover, ResetParametersKeepsTheMotionAndDetachDropsIt) {
  CDXMOVER mover;
  CDXMOTIONMANAGER* motion = Motion({{0, "X", 5}, {1, "WAIT", 1}});
  mover.SetMotion(motion);
  Run(mover, 2);
  mover.ResetParameters();
  EXPECT_EQ(mover.motion, motion);
  // ResetParameters alone leaves the mover finished, though the motion stays attached; Restart and
  // SetMotion leave it running.
  EXPECT_TRUE(mover.IsFinished());
  EXPECT_EQ(mover.wait, 0.0);
  EXPECT_EQ(mover.params[MP::X], 0.0);
  EXPECT_EQ(mover.VOL, 1.0);

  mover.SetMotion(motion);
  Run(mover, 2);  // WAIT 1 pending
  mover.DetachMotion();
  EXPECT_EQ(mover.motion, nullptr);
  backend.AdvanceMs(1000);
  mover.Update();  // ends the wait and integrates, nothing else
  EXPECT_EQ(mover.wait, 0.0);
  // The mover was waiting on step 1. The end of the wait takes it to 2 and the integration to 3,
  // as no key is left to hold it.
  EXPECT_EQ(mover.step, 3);
}

}  // namespace
