/*
 * Turns the ending signals into a flag the game polls, and runs an optional hook inside the
 * handler to break a modal wait.
 */
#include "platform/session_end.h"

#include <signal.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

std::atomic<bool> ending{false}, taken{false};
std::atomic<void (*)()> cutShortHook{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<void (*)()>::is_always_lock_free,
              "read in a signal handler");

void OnSessionEnd(int) {
  // The hook's system calls may change errno under the interrupted code.
  const int saved = errno;
  ending.store(true);
  if (void (*hook)() = cutShortHook.load()) hook();
  errno = saved;
}

}  // namespace

void WatchSessionEnd(void (*cutShort)()) {
  // Stored before the handlers go in, so even the first signal finds it.
  cutShortHook.store(cutShort);
  struct sigaction action {};
  action.sa_handler = OnSessionEnd;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

bool SessionEnding() { return ending.load(); }

// Before a signal `taken` stays untouched, so an early call doesn't use up the one true.
bool TakeSessionEnd() { return ending.load() && !taken.exchange(true); }

}  // namespace platform
