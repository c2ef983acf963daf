/*
 * Holds the pointer to the installed backend and supplies the default clock and sleep that a
 * backend may override. The pointer is not owned here, so the backend must outlive its use.
 */
#include "platform/backend.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace platform {
namespace {
Backend* current = nullptr;
}

void InstallBackend(Backend* backend) { current = backend; }
namespace {
std::int64_t MonotonicNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

bool Backend::PerformanceFrequency(std::int64_t* frequency) {
  *frequency = 1000000000;
  return true;
}
std::int64_t Backend::PerformanceCounter() { return MonotonicNanoseconds(); }
// The cast wraps to 0 after about 49.7 days of clock time, so compare times by unsigned
// difference.
std::uint32_t Backend::Milliseconds() { return static_cast<std::uint32_t>(MonotonicNanoseconds() / 1000000); }
void Backend::Sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

bool HasBackend() { return current != nullptr; }

Backend& CurrentBackend() {
  if (current == nullptr) std::abort();  // a caller skipped the HasBackend test
  return *current;
}

}  // namespace platform
