/*
 * Plays the built-in motions by name and pins down what a viewer would notice: their ids, how many
 * Updates they last, and the alpha, size and volume on the way. The fixture fills the list once
 * per test, and a mover is then pointed at a motion found by name. Durations are counted in
 * Updates, except for the time wait, which needs the virtual clock to be moved. Several tests put
 * a second motion on the same mover, so values left by the first are part of what they check.
 */
#include "engine/graphics/system_motions.h"

#include <gtest/gtest.h>

#include "tests/graphics/motion_fixture.h"

using namespace Kestrune::GRAPHICS;

namespace {

class SystemMotions : public MotionFixture {
 protected:
  // The list is still empty here, so the system motions take the first ids; a motion created
  // before this call would shift them all.
  SystemMotions() { CreateSystemMotions(list); }
  // The result points into the list and belongs to it, so a mover using it must not outlive the
  // fixture.
  CDXMOTIONMANAGER* System(const char* name) {
    const int id = list.FindMotion(name);
    EXPECT_GE(id, 0) << name;
    return &list.Motion(id)->manager;
  }
};

TEST_F(SystemMotions, HaveTheIdsZeroToFifteenAndScriptsStartAtSixteen) {
  const struct {
    const char* name;
    int id;
  } cases[] = {{"sysResetParam", kSysResetParam},
               {"sysFadein_500ms", kSysFadein500ms},
               {"sysFadeout_500ms", kSysFadeout500ms},
               {"sysTimeWait_3000ms", kSysTimeWait3000ms},
               {"sysShow_0ms", kSysShow0ms},
               {"sysHide_0ms", kSysHide0ms},
               {"sysFadein_250ms", kSysFadein250ms},
               {"sysFadeout_250ms", kSysFadeout250ms},
               {"sysSndPlay", kSysSndPlay},
               {"sysSndLoopPlay", kSysSndLoopPlay},
               {"sysSndStop", kSysSndStop},
               {"sysSndPlay_250ms", kSysSndPlay250ms},
               {"sysSndLoopPlay_250ms", kSysSndLoopPlay250ms},
               {"sysSndStop_250ms", kSysSndStop250ms},
               {"sysSndPlay2", kSysSndPlay2},
               {"sysShowTerop", kSysShowTerop}};
  int expectedId = 0;
  for (const auto& c : cases) {
    // The constants must run from 0 without a gap in the order of this table, and the next line
    // ties each of them to its name. A system motion added later would move the first script id
    // away from 16.
    EXPECT_EQ(c.id, expectedId++);
    EXPECT_EQ(list.FindMotion(c.name), c.id) << c.name;
  }
  EXPECT_EQ(list.motions.size(), 16u);
  EXPECT_EQ(list.CreateMotion("scriptMotion")->id, 16);
}

TEST_F(SystemMotions, FinishAfterTheirFrameCount) {
  // When no step is held, END on step n takes effect in Update n + 1. Checking both one Update
  // before and the exact count catches an END that comes too early as well as one that comes too
  // late.
  const struct {
    const char* name;
    int frames;
  } cases[] = {
      {"sysShow_0ms", 11},    {"sysHide_0ms", 11},      {"sysSndPlay", 11},       {"sysSndLoopPlay", 11},
      {"sysSndStop", 11},     {"sysSndPlay2", 11},      {"sysFadein_250ms", 28},  {"sysFadeout_250ms", 18},
      {"sysShowTerop", 24},
  };
  for (const auto& c : cases) {
    CDXMOVER mover;
    mover.SetMotion(System(c.name));
    Run(mover, c.frames - 1);
    EXPECT_FALSE(mover.IsFinished()) << c.name;
    mover.Update();
    EXPECT_TRUE(mover.IsFinished()) << c.name;
  }
}

TEST_F(SystemMotions, ShowAndHideActInTheFirstFrame) {
  CDXMOVER mover;
  mover.SetMotion(System("sysShow_0ms"));
  mover.Update();
  EXPECT_EQ(mover.params[MP::A], 1.0);
  // The mover still has alpha 1 from the show motion, so the hide motion has to set it to 0
  // itself.
  mover.SetMotion(System("sysHide_0ms"));
  mover.Update();
  EXPECT_EQ(mover.params[MP::A], 0.0);
}

TEST_F(SystemMotions, FadesMoveAlphaAnEighthPerFrame) {
  // The fade-in stays at 0 for ten Updates and reaches 1 in the eighteenth; the fade-out starts
  // moving at once and reaches 0 in the eighth. With the counts 28 and 18 above, both finish ten
  // Updates after alpha has arrived. An eighth is exact in binary, so the sums can be compared
  // without a tolerance.
  const struct {
    const char* name;
    double alphas[19];  // after each of the first Updates
  } cases[] = {
      {"sysFadein_250ms",
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.75, 0.875, 1, 1}},
      {"sysFadeout_250ms",
       {0.875, 0.75, 0.625, 0.5, 0.375, 0.25, 0.125, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    CDXMOVER mover;
    mover.SetMotion(System(c.name));
    for (int frame = 0; frame < 19; ++frame) {
      mover.Update();
      EXPECT_EQ(mover.params[MP::A], c.alphas[frame]) << c.name << " update " << frame + 1;
    }
  }
}

TEST_F(SystemMotions, TimeWaitHoldsThreeSecondsThenShows) {
  CDXMOVER mover;
  mover.SetMotion(System("sysTimeWait_3000ms"));
  // The wait starts with this Update, so the clock may only be moved after it.
  mover.Update();
  backend.AdvanceMs(2999);
  mover.Update();
  EXPECT_EQ(mover.step, 0);
  backend.AdvanceMs(1);
  int frames = 0;
  // The limit of 100 keeps a motion that never shows from hanging the test. The first of the ten
  // Updates counted here is the one that ends the wait.
  while (mover.params[MP::A] == 0 && frames < 100) {
    mover.Update();
    ++frames;
  }
  EXPECT_EQ(frames, 10);
  Run(mover, 9);
  EXPECT_FALSE(mover.IsFinished());
  mover.Update();
  EXPECT_TRUE(mover.IsFinished());
}

TEST_F(SystemMotions, ShowTeropCentresAndGrowsInFourFrames) {
  CDXMOVER mover;
  mover.SetMotion(System("sysShowTerop"));
  const double sizes[] = {0.25, 0.5, 0.75, 1, 1};
  for (double size : sizes) {
    mover.Update();
    EXPECT_EQ(mover.params[MP::W], size);
    EXPECT_EQ(mover.params[MP::H], size);
  }
  EXPECT_EQ(mover.params[MP::X], 72.0);
  EXPECT_EQ(mover.params[MP::Y], 54.0);
  EXPECT_EQ(mover.alignX, 1);
  EXPECT_EQ(mover.alignY, 1);
  EXPECT_EQ(mover.params[MP::A], 1.0);
  // Five Updates advanced the step only twice: the other three were spent holding a step while the
  // size grew.
  EXPECT_EQ(mover.step, 2);
}

TEST_F(SystemMotions, SoundMotionsSetTheVolume) {
  const struct {
    const char* name;
    double volume;
    bool realTime;
  } cases[] = {{"sysSndPlay", 1, true}, {"sysSndStop", 0, true}, {"sysSndPlay2", 1, true},
               {"sysSndPlay_250ms", 0, false}, {"sysSndStop_250ms", 1, false}};
  for (const auto& c : cases) {
    CDXMOVER mover;
    mover.SetMotion(System(c.name));
    mover.Update();
    EXPECT_EQ(mover.VOL, c.volume) << c.name;
    EXPECT_EQ(mover.params[MP::Z], 1.0) << c.name;
    EXPECT_EQ(mover.realTime, c.realTime ? 1 : 0) << c.name;
  }
  // After eleven Updates the volume has barely left zero, so this motion fades in where the
  // motions without a duration set their volume at once.
  CDXMOVER mover;
  mover.SetMotion(System("sysSndLoopPlay_250ms"));
  Run(mover, 11);
  EXPECT_EQ(mover.VOL, 0.008);
}

TEST_F(SystemMotions, ResetParamZeroesEverythingAndNeverFinishes) {
  CDXMOVER mover;
  mover.SetMotion(System("sysShowTerop"));
  // Leaves position, size and alignment at non-zero values, so that the zeros below come from the
  // reset motion.
  Run(mover, 5);
  mover.SetMotion(System("sysResetParam"));
  mover.Update();
  // W, H, R, G and B go to 0 here, unlike in a new or restarted mover, where they are 1.
  for (int i : {MP::X, MP::Y, MP::W, MP::H, MP::T, MP::A, MP::R, MP::G, MP::B, MP::VW, MP::VH})
    EXPECT_EQ(mover.params[i], 0.0) << MotionParameterTable[i];
  EXPECT_EQ(mover.alignX, 0);
  EXPECT_EQ(mover.alignY, 0);
  EXPECT_EQ(mover.realTime, 1);
  Run(mover, 199);
  EXPECT_FALSE(mover.IsFinished());
  // One Update above and 199 here make 200 steps, one per frame in real time. With no END among
  // its keys the motion runs on.
  EXPECT_EQ(mover.step, 200);

  for (int flag = 0; flag < 2; ++flag) {
    mover.SetMotion(System("sysResetParam"));
    if (flag) {
      mover.skip = 1;
    } else {
      mover.runToEnd = 1;
    }
    mover.Update();  // must return
    mover.Update();
    EXPECT_FALSE(mover.IsFinished());
    // SetMotion keeps both flags, so without this the second round would run with runToEnd still
    // set.
    mover.skip = 0;
    mover.runToEnd = 0;
  }
}

}  // namespace
