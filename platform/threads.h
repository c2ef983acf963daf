#pragma once
// Kernel-style thread services: auto- and manual-reset events, waiting for
// the first of several events, and threads that are joined, never killed.
// Threads made here are counted while they run, so a test clock can wait
// until every one of them is blocked on an event again (WaitForThreadsIdle).
#include <cstdint>

namespace platform {

struct Event;
using EventHandle = Event*;
struct Thread;
using ThreadHandle = Thread*;

inline constexpr std::uint32_t INFINITE = 0xFFFFFFFFu;
inline constexpr std::uint32_t WAIT_OBJECT_0 = 0;
inline constexpr std::uint32_t WAIT_TIMEOUT = 0x102;
inline constexpr std::uint32_t WAIT_FAILED = 0xFFFFFFFFu;

// Unnamed; null only when out of memory.
EventHandle CreateEvent(bool manualReset, bool initiallySet);
bool SetEvent(EventHandle event);
bool ResetEvent(EventHandle event);
// No thread may be waiting on it any more.
bool CloseHandle(EventHandle event);
// WAIT_OBJECT_0 + the index of the first set event (an auto-reset event
// is reset by the wait it ends), WAIT_TIMEOUT, or WAIT_FAILED.
std::uint32_t WaitForMultipleObjects(std::uint32_t count, const EventHandle* events, std::uint32_t milliseconds);
std::uint32_t WaitForSingleObject(EventHandle event, std::uint32_t milliseconds);

using ThreadStart = std::uint32_t (*)(void* parameter);
// Runs at once; null when no thread could be made.
ThreadHandle CreateThread(ThreadStart start, void* parameter, std::uint32_t* threadId);
bool ThreadEnded(ThreadHandle thread);
// Waits for the thread's end, frees the handle and gives its exit code.
std::uint32_t JoinThread(ThreadHandle thread);

// Returns once every thread made by CreateThread has ended or is blocked in
// a wait that no set event can end. For virtual clocks: what the threads do
// in reaction to an event is over before time moves on.
void WaitForThreadsIdle();

}  // namespace platform
