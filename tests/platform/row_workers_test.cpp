/*
 * Checks that RowWorkers hands each row of a range to the callback exactly once, and that drawing
 * through it gives the same picture with helpers as without. Coverage counts the visits to each
 * row, and the first two tests compare those counts with the range asked for. The later tests slow
 * the helpers down, destroy the pool in different states, and compare whole frames.
 */
#include "platform/d3d/row_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/d3d/rasterizer.h"

using namespace platform;
using raster::RowWorkers;

namespace {

// How often each row of [0, rows) was handed out.
std::vector<int> Coverage(RowWorkers& workers, int top, int bottom, int rows) {
  // Atomic, because bands may run on helpers and on the caller at the same time. The counters live
  // in this call and are read right after Run, so Run must not return before its last band is
  // done.
  std::vector<std::atomic<int>> counts(rows);
  std::atomic<bool> empty{false};
  workers.Run(top, bottom, [&](int first, int last) {
    // An empty band adds to no count, so the counts alone could not show it.
    if (first >= last) empty = true;
    for (int y = first; y < last; ++y) counts[y].fetch_add(1);
  });
  EXPECT_FALSE(empty.load()) << top << ".." << bottom;
  std::vector<int> out;
  for (auto& c : counts) out.push_back(c.load());
  return out;
}

}  // namespace

TEST(RowWorkers, HandOutEveryRowOnceWhateverTheRangeAndHelpers) {
  struct Range {
    int top, bottom;
  };
  // The last two hold no rows, one empty and one reversed, so all 600 counts must stay zero.
  const Range ranges[] = {{0, 600}, {3, 5}, {7, 9}, {5, 301}, {0, 8}, {16, 17}, {590, 600}, {40, 40}, {50, 20}};
  for (int helpers : {0, 1, 3, 7}) {
    RowWorkers workers(helpers);
    ASSERT_EQ(workers.Helpers(), helpers);
    // One pool serves all the rounds, so anything left over from one Run would show up in the
    // next.
    for (int repeat = 0; repeat < 20; ++repeat)
      for (const Range& r : ranges) {
        const std::vector<int> counts = Coverage(workers, r.top, r.bottom, 600);
        for (int y = 0; y < 600; ++y)
          ASSERT_EQ(counts[y], y >= r.top && y < r.bottom ? 1 : 0)
              << "helpers " << helpers << " range " << r.top << ".." << r.bottom << " row " << y;
      }
  }
}

TEST(RowWorkers, CallersOnSeveralThreadsTakeTurns) {
  RowWorkers workers(3);
  // Mismatches are recorded here and checked after the join, because a fatal assertion inside a
  // caller would only leave its lambda.
  std::atomic<bool> wrong{false};
  std::vector<std::thread> callers;
  for (int c = 0; c < 3; ++c)
    callers.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        // The range slides with i: i = 149 gives rows 49 to 148, still inside the 160 counters.
        const std::vector<int> counts = Coverage(workers, i % 50, 100 + i % 50, 160);
        for (int y = 0; y < 160; ++y)
          if (counts[y] != (y >= i % 50 && y < 100 + i % 50 ? 1 : 0)) wrong = true;
      }
    });
  for (std::thread& t : callers) t.join();
  EXPECT_FALSE(wrong.load());
}

TEST(RowWorkers, AHelperHeldUpChangesNothingThatIsDrawn) {
  RowWorkers workers(3);
  const std::thread::id caller = std::this_thread::get_id();
  for (int i = 0; i < 40; ++i) {
    std::vector<std::atomic<int>> counts(256);
    workers.Run(0, 256, [&](int first, int last) {
      // Every few runs a helper is kept from its band, as on a busy machine.
      if (i % 8 == 0 && std::this_thread::get_id() != caller)
        std::this_thread::sleep_for(std::chrono::microseconds(300));
      for (int y = first; y < last; ++y) counts[y].fetch_add(1);
    });
    for (int y = 0; y < 256; ++y) ASSERT_EQ(counts[y].load(), 1) << "run " << i << " row " << y;
  }
}

TEST(RowWorkers, StopCleanlyWhetherIdleAsleepOrJustDone) {
  // Even rounds destroy a pool that never ran, rounds 1, 5, 9 and so on destroy it straight after
  // a run, and rounds 3, 7, 11 and so on after a pause.
  for (int i = 0; i < 20; ++i) {
    auto workers = std::make_unique<RowWorkers>(3);
    if (i % 2) Coverage(*workers, 0, 64, 64);
    if (i % 4 == 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));  // past the helpers' linger
    workers.reset();
  }
}

// A frame's worth of overlapping draws, drawn inline and shared out over
// helpers: the pictures must match bit for bit.
TEST(RowWorkers, SharedDrawsGiveTheSamePixelsAsInline) {
  constexpr int kW = 800, kH = 600;
  // Each texel holds its own x and y in separate bytes, so no two are equal and a row sampled from
  // the wrong place changes the picture.
  std::vector<std::uint32_t> texels(256 * 256);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      texels[y * 256 + x] = static_cast<std::uint32_t>((x * 5 + y * 3) & 0xFF) << 24 |
                            static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8 | 0x77;
  const raster::Texture texture{texels.data(), 256, 256};
  const raster::States states{raster::StageOp::Modulate, raster::StageOp::Modulate, true, D3DBLEND_SRCALPHA,
                              D3DBLEND_INVSRCALPHA, D3DCULL_NONE};

  auto frame = [&](RowWorkers& workers) {
    std::vector<std::uint32_t> pixels(kW * kH, 0xFF102030u);
    const raster::Target target{pixels.data(), kW, 0, 0, kW, kH, &workers};
    for (int i = 0; i < 6; ++i) {
      // The first tile starts at (-100.5, -40.5) and the last ends at (805.5, 665.5), so the tiles
      // reach past the target's edges at both ends.
      const float x = -100.5f + 130 * i, y = -40.5f + 90 * i;
      const std::uint32_t diffuse = (0x60u + 0x20u * i) << 24 | 0xFFFFFFu;
      const raster::Vertex quad[4] = {{x, y, 0, 1, diffuse, 0, 0},
                                      {x + 256, y, 0, 1, diffuse, 1, 0},
                                      {x, y + 256, 0, 1, diffuse, 0, 1},
                                      {x + 256, y + 256, 0, 1, diffuse, 1, 1}};
      raster::DrawStrip(target, texture, states, quad, 2);
      // The same tile turned and scaled over it, faded, or with a colour at each corner.
      const bool gouraud = i % 2;
      const raster::Vertex turned[4] = {{x + 60, y - 30, 0, 1, gouraud ? 0xC0FF8040u : 0xA0FFFFFFu, 0, 0},
                                        {x + 400, y + 80, 0, 1, gouraud ? 0x80FFFFFFu : 0xA0FFFFFFu, 1, 0},
                                        {x - 50, y + 300, 0, 1, gouraud ? 0xFF4080FFu : 0xA0FFFFFFu, 0, 1},
                                        {x + 290, y + 410, 0, 1, gouraud ? 0x40FFFFFFu : 0xA0FFFFFFu, 1, 1}};
      raster::DrawStrip(target, texture, states, turned, 2);
    }
    return pixels;
  };
  RowWorkers inline_(0), shared(7);
  const std::vector<std::uint32_t> expected = frame(inline_);
  for (int repeat = 0; repeat < 3; ++repeat) ASSERT_EQ(frame(shared), expected) << "repeat " << repeat;
}
