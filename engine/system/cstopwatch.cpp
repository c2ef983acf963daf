/*
 * Measures seconds between laps: the constructor picks one clock and its tick length, Now reads
 * that clock, and Start, Resume and Lap move the mark that elapsed time is counted from.
 */
#include "engine/system/cstopwatch.h"

#include "platform/process.h"

namespace Kestrune::SYSTEM {

CSTOPWATCH::CSTOPWATCH() {
  std::int64_t frequency = 0;
  hasPerformanceCounter = platform::QueryPerformanceFrequency(&frequency) && frequency > 0 ? 1 : 0;
  ticksPerSecond = hasPerformanceCounter ? frequency : 1000;
  secondsPerTick = 1.0 / static_cast<double>(ticksPerSecond);
}

std::int64_t CSTOPWATCH::Now() const {
  if (!hasPerformanceCounter) return static_cast<std::int64_t>(platform::TimeGetTime());
  std::int64_t counter = 0;
  platform::QueryPerformanceCounter(&counter);
  return counter;
}

void CSTOPWATCH::Start() { lapMark = Now(); }
void CSTOPWATCH::Resume() { lapMark = Now(); }

double CSTOPWATCH::SinceLap() const { return static_cast<double>(Now() - lapMark) * secondsPerTick; }

double CSTOPWATCH::Lap() {
  // One reading ends this lap and starts the next, so no time is lost between laps.
  const std::int64_t now = Now();
  const double seconds = static_cast<double>(now - lapMark) * secondsPerTick;
  lapMark = now;
  return seconds;
}

}  // namespace Kestrune::SYSTEM
