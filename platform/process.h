#pragma once
// Process services: the executable's folder, the single-instance lock and time.
#include <cstdint>
#include <string>

namespace platform {

// Full path of the folder that holds the running executable (no trailing '/').
std::string ExecutableFolder();
bool SetCurrentDirectory(const std::string& path);

// Single-instance lock by name: one atomic test-and-take on a lock file in the
// user's runtime folder. The kernel frees it when the process ends, however;
// a process it forks does not keep it.
struct InstanceLock;
enum class InstanceLockResult { Taken, HeldElsewhere, Failed };
InstanceLockResult AcquireInstanceLock(const std::string& name, InstanceLock** lock);
void ReleaseInstanceLock(InstanceLock* lock);

// High-resolution counter; false when there is none (use the ms timer).
bool QueryPerformanceFrequency(std::int64_t* frequency);
bool QueryPerformanceCounter(std::int64_t* counter);
std::uint32_t TimeGetTime();
void Sleep(std::uint32_t milliseconds);

}  // namespace platform
