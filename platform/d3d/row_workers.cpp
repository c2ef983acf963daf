#include "platform/d3d/row_workers.h"

#include <algorithm>
#include <chrono>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::raster {
namespace {

// Draw calls come in quick succession within a frame: helpers keep looking
// for the next one this long before they sleep.
constexpr auto kLinger = std::chrono::microseconds(100);

inline void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#endif
}

// Spins until ready() holds or `limit` has passed; true when it held.
// Between rounds it lets any thread waiting for this core run first: a
// thread just woken often lands on its waker's core.
template <typename Ready>
bool SpinFor(std::chrono::steady_clock::duration limit, const Ready& ready) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (ready()) return true;
      Pause();
    }
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::yield();
  }
}

// Helpers that finish this long after the caller were held up; draws that
// follow go without them for kFirstBackOff to kLastBackOff runs.
constexpr auto kStall = std::chrono::microseconds(50);
constexpr int kFirstBackOff = 16, kLastBackOff = 4096;

constexpr std::uint64_t kField = 0xFFFF;

}  // namespace

RowWorkers::RowWorkers(int helpers) {
  helpers = std::clamp(helpers, 0, kMaxGroups - 1);
  groups_ = helpers + 1;
  for (int i = 0; i < helpers; ++i) threads_.emplace_back([this, i] { Serve(i + 1); });
}

RowWorkers::~RowWorkers() {
  stop_.store(true);
  state_.store(((state_.load() >> 32) + 1) << 32);
  state_.notify_all();
  for (std::thread& t : threads_) t.join();
}

RowWorkers& RowWorkers::Shared() {
  // The caller draws too; past four threads the memory bus, not the
  // arithmetic, sets the pace.
  static RowWorkers workers(std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 0, 3));
  return workers;
}

void RowWorkers::RunBands(int top, int bottom, Call call, const void* body) {
  if (top >= bottom) return;
  const long long first = top / kBand, bands = (bottom - 1) / kBand - first + 1;
  if (threads_.empty() || bands < 2 || top < 0 || first > static_cast<long long>(kField) ||
      bands > static_cast<long long>(kField)) {
    call(body, top, bottom);
    return;
  }
  std::unique_lock<std::mutex> lock(runLock_);
  if (alone_ > 0) {
    --alone_;
    lock.unlock();
    call(body, top, bottom);
    return;
  }
  call_ = call;
  body_ = body;
  top_ = top;
  bottom_ = bottom;
  done_.store(0, std::memory_order_relaxed);
  const std::uint64_t generation = ((state_.load(std::memory_order_relaxed) >> 32) + 1) << 32;
  for (int k = 0; k < groups_; ++k) next_[k].store(generation, std::memory_order_relaxed);
  state_.store(generation | static_cast<std::uint64_t>(first) << 16 | static_cast<std::uint64_t>(bands));
  if (sleepers_.load() > 0) state_.notify_all();
  while (DrawOne(0)) {
  }
  auto finished = [&] { return done_.load(std::memory_order_acquire) == bands; };
  if (SpinFor(kStall, finished)) {
    backOff_ /= 2;
    return;
  }
  // A helper was taken off its core mid-band: the machine is busier than
  // we are. Draw alone for a while, longer each time it happens again.
  backOff_ = std::clamp(backOff_ * 2, kFirstBackOff, kLastBackOff);
  alone_ = backOff_;
  while (!SpinFor(std::chrono::milliseconds(1), finished)) {
  }
}

bool RowWorkers::DrawOne(int home) {
  const std::uint64_t job = state_.load(std::memory_order_acquire);
  const std::uint64_t generation = job >> 32;
  const int first = static_cast<int>((job >> 16) & kField), bands = static_cast<int>(job & kField);
  for (int g = 0; g < groups_; ++g) {
    const int k = (home + g) % groups_;
    // The group's first band of this job, counted from the job's first.
    const int start = ((k - first % groups_) + groups_) % groups_;
    if (start >= bands) continue;
    const std::uint64_t count = (bands - 1 - start) / groups_ + 1;
    std::uint64_t n = next_[k].load(std::memory_order_acquire);
    while (n >> 32 == generation && (n & 0xFFFFFFFFu) < count) {
      if (!next_[k].compare_exchange_weak(n, n + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
      const int band = first + start + static_cast<int>(n & 0xFFFFFFFFu) * groups_;
      call_(body_, std::max(top_, band * kBand), std::min(bottom_, (band + 1) * kBand));
      done_.fetch_add(1, std::memory_order_release);
      return true;
    }
  }
  return false;
}

void RowWorkers::Serve(int home) {
  for (;;) {
    // Read after the state: the state that comes with stopping shows it.
    const std::uint64_t seen = state_.load(std::memory_order_acquire);
    if (stop_.load(std::memory_order_relaxed)) return;
    if (DrawOne(home)) continue;
    if (SpinFor(kLinger, [&] { return state_.load(std::memory_order_relaxed) != seen; })) continue;
    // Counted before the state is checked again, so that a job published
    // in between either is seen here or finds a sleeper to wake.
    sleepers_.fetch_add(1);
    state_.wait(seen);
    sleepers_.fetch_sub(1);
  }
}

}  // namespace platform::raster
