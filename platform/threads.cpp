/*
 * Builds Windows-like events and threads on one mutex, and counts the threads that are running. A
 * waiting thread puts a record on its own stack into the list of each event it waits for; SetEvent
 * takes that record out of all lists, notes which event ended the wait and wakes the thread. The
 * running count drops when a counted thread blocks or ends, and rises again in the waker, not in
 * the woken thread. WaitForThreadsIdle relies on that to see zero only when nothing is left to
 * run.
 */
#include "platform/threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace platform {

namespace {

struct Waiter;

// One lock for every event and wait, as in a kernel: a set event and the
// wake-up of its waiter happen in one step, so the idle count never shows a
// woken thread as blocked.
std::mutex kernel;
std::condition_variable idleChanged;
int busyThreads = 0;
std::uint32_t nextThreadId = 1;

// Null in threads not made by CreateThread, such as the main one; their waits leave the busy count
// alone.
thread_local Thread* self = nullptr;

}  // namespace

struct Event {
  bool manualReset = false;
  bool set = false;
  std::vector<Waiter*> waiters;  // in arrival order
};

struct Thread {
  std::thread thread;
  ThreadStart start = nullptr;
  void* parameter = nullptr;
  std::uint32_t exitCode = 0;
  bool ended = false;
};

namespace {

struct Waiter {
  std::condition_variable wake;
  const EventHandle* events = nullptr;
  std::uint32_t count = 0;
  int woken = -1;  // index of the event that ended the wait
  bool counted = false;  // a thread of ours: busy again once woken
};

// Removes every entry of `w`, even when the same event was passed twice. The record lives on the
// waiter's stack, so no list may keep it after the wait.
void Detach(Waiter& w) {
  for (std::uint32_t i = 0; i < w.count; ++i) {
    auto& list = w.events[i]->waiters;
    list.erase(std::remove(list.begin(), list.end(), &w), list.end());
  }
}

// Ends the wait of `w` by its event `index`; the kernel lock is held.
void Wake(Waiter& w, std::uint32_t index) {
  Detach(w);
  w.woken = static_cast<int>(index);
  if (w.counted) ++busyThreads;
  w.wake.notify_one();
}

std::uint32_t IndexIn(const Waiter& w, EventHandle event) {
  for (std::uint32_t i = 0; i < w.count; ++i)
    if (w.events[i] == event) return i;
  return 0;
}

}  // namespace

EventHandle CreateEvent(bool manualReset, bool initiallySet) {
  auto* event = new (std::nothrow) Event;
  if (event == nullptr) return nullptr;
  event->manualReset = manualReset;
  event->set = initiallySet;
  return event;
}

bool SetEvent(EventHandle event) {
  if (event == nullptr) return false;
  std::lock_guard<std::mutex> hold(kernel);
  if (event->manualReset) {
    event->set = true;
    // Wake takes the waiter out of this list too, so the loop shrinks it and ends.
    while (!event->waiters.empty()) {
      Waiter* w = event->waiters.front();
      Wake(*w, IndexIn(*w, event));
    }
  } else if (!event->waiters.empty()) {
    // The set is handed straight to the oldest waiter and `set` stays false, so one call releases
    // one thread.
    Waiter* w = event->waiters.front();
    Wake(*w, IndexIn(*w, event));
  } else {
    event->set = true;
  }
  return true;
}

bool ResetEvent(EventHandle event) {
  if (event == nullptr) return false;
  std::lock_guard<std::mutex> hold(kernel);
  event->set = false;
  return true;
}

bool CloseHandle(EventHandle event) {
  if (event == nullptr) return false;
  delete event;
  return true;
}

std::uint32_t WaitForMultipleObjects(std::uint32_t count, const EventHandle* events, std::uint32_t milliseconds) {
  if (count == 0 || events == nullptr) return WAIT_FAILED;
  for (std::uint32_t i = 0; i < count; ++i)
    if (events[i] == nullptr) return WAIT_FAILED;
  std::unique_lock<std::mutex> hold(kernel);
  // The lowest index wins: with events 1 and 2 set, the result is WAIT_OBJECT_0 + 1 and event 2
  // stays set.
  for (std::uint32_t i = 0; i < count; ++i) {
    if (events[i]->set) {
      if (!events[i]->manualReset) events[i]->set = false;
      return WAIT_OBJECT_0 + i;
    }
  }
  if (milliseconds == 0) return WAIT_TIMEOUT;
  Waiter w;
  w.events = events;
  w.count = count;
  w.counted = self != nullptr;
  for (std::uint32_t i = 0; i < count; ++i) events[i]->waiters.push_back(&w);
  if (w.counted) {
    --busyThreads;
    idleChanged.notify_all();
  }
  if (milliseconds == INFINITE) {
    // The test of `woken` guards against spurious wake-ups. INFINITE has its own branch because as
    // a number it would be a finite wait of some 49 days.
    w.wake.wait(hold, [&] { return w.woken >= 0; });
  } else if (!w.wake.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] { return w.woken >= 0; })) {
    // Nobody woke this thread, so it does what Wake would have done: leaves the lists and counts
    // itself busy.
    Detach(w);
    if (w.counted) ++busyThreads;
    return WAIT_TIMEOUT;
  }
  return WAIT_OBJECT_0 + static_cast<std::uint32_t>(w.woken);
}

std::uint32_t WaitForSingleObject(EventHandle event, std::uint32_t milliseconds) {
  return WaitForMultipleObjects(1, &event, milliseconds);
}

ThreadHandle CreateThread(ThreadStart start, void* parameter, std::uint32_t* threadId) {
  if (start == nullptr) return nullptr;
  auto* t = new (std::nothrow) Thread;
  if (t == nullptr) return nullptr;
  t->start = start;
  t->parameter = parameter;
  {
    std::lock_guard<std::mutex> hold(kernel);
    // Counted before the thread exists, so WaitForThreadsIdle can't return between its creation
    // and its first step.
    ++busyThreads;
    if (threadId != nullptr) *threadId = nextThreadId++;
  }
  try {
    t->thread = std::thread([t] {
      self = t;
      const std::uint32_t code = t->start(t->parameter);
      std::lock_guard<std::mutex> hold(kernel);
      t->exitCode = code;
      t->ended = true;
      --busyThreads;
      idleChanged.notify_all();
    });
  } catch (const std::system_error&) {
    // No thread will run to lower the count, so it is taken back here.
    std::lock_guard<std::mutex> hold(kernel);
    --busyThreads;
    idleChanged.notify_all();
    delete t;
    return nullptr;
  }
  return t;
}

bool ThreadEnded(ThreadHandle thread) {
  if (thread == nullptr) return true;
  std::lock_guard<std::mutex> hold(kernel);
  return thread->ended;
}

std::uint32_t JoinThread(ThreadHandle thread) {
  if (thread == nullptr) return 0;
  // The join also makes the exit code visible without the lock. The handle is gone afterwards, so
  // ThreadEnded must not be asked again.
  if (thread->thread.joinable()) thread->thread.join();
  const std::uint32_t code = thread->exitCode;
  delete thread;
  return code;
}

void WaitForThreadsIdle() {
  std::unique_lock<std::mutex> hold(kernel);
  idleChanged.wait(hold, [] { return busyThreads == 0; });
}

}  // namespace platform
