/*
 * Checks lap times against the headless backend's virtual clock, which the tests move by hand, so
 * exact values can be expected.
 */
#include "engine/system/cstopwatch.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"

using Kestrune::SYSTEM::CSTOPWATCH;

TEST(Stopwatch, LapRightAfterStartIsZeroAndLapsMeasureBetweenThem) {
  platform::HeadlessBackend backend;
  CSTOPWATCH watch;
  watch.Start();
  EXPECT_DOUBLE_EQ(watch.Lap(), 0.0);
  backend.AdvanceMs(250);
  EXPECT_DOUBLE_EQ(watch.SinceLap(), 0.25);
  EXPECT_DOUBLE_EQ(watch.SinceLap(), 0.25);  // SinceLap starts no lap
  EXPECT_DOUBLE_EQ(watch.Lap(), 0.25);
  backend.AdvanceMs(16);
  EXPECT_DOUBLE_EQ(watch.Lap(), 0.016);
}

TEST(Stopwatch, FallsBackToTheMillisecondTimer) {
  platform::HeadlessBackend backend;
  backend.hasPerformanceCounter = false;
  CSTOPWATCH watch;
  // The timer ticks in milliseconds, so 1500 ticks make a lap of 1.5 seconds.
  EXPECT_DOUBLE_EQ(watch.SecondsPerTick(), 0.001);
  watch.Start();
  backend.AdvanceMs(1500);
  EXPECT_DOUBLE_EQ(watch.Lap(), 1.5);
}
