#pragma once
// The waiting commands start their wait's clock afresh.
#include "engine/system/cstopwatch.h"

inline void RestartWaitClock(Kestrune::SYSTEM::CSTOPWATCH& clock) {
  clock.Start();
  clock.Resume();
  clock.Lap();
}
