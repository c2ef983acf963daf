#pragma once
// A few threads that share out the rows of one draw with the caller. Rows
// are handed out in bands to whoever is free; each row is drawn whole by
// one thread, so the picture does not depend on who drew what. When the
// helpers keep the caller waiting (the machine is busy with other work),
// the caller draws alone for a while.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::raster {

class RowWorkers {
 public:
  // `helpers` threads besides the caller; with none, Run draws inline.
  explicit RowWorkers(int helpers);
  ~RowWorkers();
  RowWorkers(const RowWorkers&) = delete;
  RowWorkers& operator=(const RowWorkers&) = delete;

  // The rasterizer's own, started on first use, with a few helpers as the
  // machine allows.
  static RowWorkers& Shared();

  int Helpers() const { return static_cast<int>(threads_.size()); }

  // Rows are handed out in bands of this many, aligned to multiples of it.
  static constexpr int kBand = 8;

  // Calls body(first, last) for row ranges that together make [top,
  // bottom), shared out in bands; returns when all are done. Each thread
  // starts on the bands it drew in earlier runs, whose rows are still in
  // its cache. One Run at a time; callers on other threads wait their turn.
  template <typename Body>
  void Run(int top, int bottom, const Body& body) {
    RunBands(top, bottom, [](const void* b, int first, int last) { (*static_cast<const Body*>(b))(first, last); },
             &body);
  }

 private:
  using Call = void (*)(const void* body, int first, int last);
  void RunBands(int top, int bottom, Call call, const void* body);
  // Claims and draws one band of the job, looking first among those of
  // `home`; false when none is left.
  bool DrawOne(int home);
  void Serve(int home);

  static constexpr int kMaxGroups = 16;
  // The job: generation << 32 | first band << 16 | band count, its band j
  // belonging to group j % groups_; next_[k] = generation << 32 | bands of
  // group k taken. A band is claimed by moving its group's count on under
  // the job's generation, so a thread that comes late to a finished job
  // claims nothing.
  std::atomic<std::uint64_t> state_{0};
  std::atomic<std::uint64_t> next_[kMaxGroups] = {};
  std::atomic<int> done_{0};
  // Written before a job is published, read only by a thread holding one of
  // its bands.
  Call call_ = nullptr;
  const void* body_ = nullptr;
  int top_ = 0, bottom_ = 0;
  int groups_ = 1;
  // Runs left to draw without the helpers, and how many the next stall
  // earns; both kept under runLock_.
  int alone_ = 0, backOff_ = 0;

  std::mutex runLock_;
  std::atomic<int> sleepers_{0};
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

}  // namespace platform::raster
