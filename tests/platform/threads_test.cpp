/*
 * Checks which event a wait reports, when an event resets, and that WaitForThreadsIdle returns
 * only after a woken thread has finished its work. Counter holds the events and the tally shared
 * with the thread running CountUntilStopped, so it must outlive that thread.
 */
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace platform;

TEST(Threads, AWaitEndsOnTheFirstSetEventAndResetsAnAutoResetOne) {
  EventHandle a = CreateEvent(false, false), b = CreateEvent(false, false), manual = CreateEvent(true, false);
  const EventHandle all[] = {a, b, manual};
  EXPECT_EQ(WaitForMultipleObjects(3, all, 0), WAIT_TIMEOUT);
  SetEvent(b);
  SetEvent(a);
  // The lowest index wins although b was set first. Only the reported event is reset, so the next
  // wait finds b.
  EXPECT_EQ(WaitForMultipleObjects(3, all, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(3, all, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(3, all, 10), WAIT_TIMEOUT);
  SetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
  ResetEvent(manual);
  EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForMultipleObjects(0, all, 0), WAIT_FAILED);
  for (EventHandle e : all) CloseHandle(e);
}

namespace {

struct Counter {
  EventHandle go = CreateEvent(false, false), stop = CreateEvent(false, false);
  std::atomic<int> reactions{0};
  ~Counter() {
    CloseHandle(go);
    CloseHandle(stop);
  }
};

std::uint32_t CountUntilStopped(void* p) {
  auto* c = static_cast<Counter*>(p);
  const EventHandle both[] = {c->go, c->stop};
  for (;;) {
    const std::uint32_t woke = WaitForMultipleObjects(2, both, INFINITE);
    if (woke == WAIT_OBJECT_0 + 1) return 7;
    // Some work before waiting again.
    volatile int spin = 0;
    // The loop makes each reaction slow, so an idle wait that returned too early would find the
    // tally one short.
    for (int i = 0; i < 100000; ++i) spin = spin + 1;
    ++c->reactions;
  }
}

}  // namespace

TEST(Threads, IdleMeansEveryThreadHasFinishedReactingToWhatWasSet) {
  Counter counter;
  std::uint32_t id = 0;
  ThreadHandle thread = CreateThread(CountUntilStopped, &counter, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, 0u);
  for (int i = 1; i <= 20; ++i) {
    SetEvent(counter.go);
    WaitForThreadsIdle();
    ASSERT_EQ(counter.reactions.load(), i);
  }
  EXPECT_FALSE(ThreadEnded(thread));
  SetEvent(counter.stop);
  // Joined before counter goes out of scope, since its destructor closes the events the thread
  // waits on.
  EXPECT_EQ(JoinThread(thread), 7u);
  WaitForThreadsIdle();  // an ended thread is idle
}
