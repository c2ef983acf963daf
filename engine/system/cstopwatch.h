#pragma once
// Seconds as doubles from the performance counter, or from the millisecond
// timer when the machine has no counter.
#include <cstdint>

namespace Kestrune::SYSTEM {

class CSTOPWATCH {
 public:
  CSTOPWATCH();
  void Start();
  void Resume();
  double SinceLap() const;
  // Seconds since the last lap; starts a new one.
  double Lap();

  std::int64_t Now() const;
  std::int64_t LapMark() const { return lapMark; }
  double SecondsPerTick() const { return secondsPerTick; }

 private:
  int hasPerformanceCounter = 0;
  std::int64_t ticksPerSecond = 0;
  std::int64_t lapMark = 0;
  double secondsPerTick = 0;
};

}  // namespace Kestrune::SYSTEM
