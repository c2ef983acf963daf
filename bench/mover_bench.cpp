// Update cost of a text layer's worth of movers (one per character) on one
// motion, per frame. Finding a step's keys scans the motion's key list once
// per step, so the cost grows with the list: the argument is its length.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/graphics/cdxmover.h"
#include "engine/graphics/system_motions.h"
#include "platform/headless/headless_backend.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr int kMovers = 200;
constexpr int kCharDelay = 3;  // steps between the characters' starts

// The movers of one text layer on "sysFadein_250ms", padded with inert keys
// far beyond its end up to the wanted key-list length.
struct Message {
  explicit Message(int keyCount) : movers(kMovers) {
    CreateSystemMotions(list);
    motion = &list.Motion(kSysFadein250ms)->manager;
    while (static_cast<int>(motion->keys.size()) < keyCount) motion->AddKey(1000000, MP::NONE, 0);
  }
  // Starts the characters one after another.
  void Start() {
    for (int i = 0; i < kMovers; ++i) {
      movers[i].SetMotion(motion);
      movers[i].step = -kCharDelay * i;
    }
  }
  void Frame() {
    for (CDXMOVER& mover : movers) mover.Update();
  }

  platform::HeadlessBackend backend;
  MotionList list;
  CDXMOTIONMANAGER* motion = nullptr;
  std::vector<CDXMOVER> movers;
};

// A message typing in, started again once its last character has finished.
void BM_TypingFrame(benchmark::State& state) {
  Message message(static_cast<int>(state.range(0)));
  message.Start();
  for (auto _ : state) {
    message.Frame();
    if (message.movers.back().IsFinished()) message.Start();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kMovers);
}
BENCHMARK(BM_TypingFrame)->Arg(7)->Arg(64)->Arg(512);

// A message that has finished typing: every character past END, still
// stepping and integrating each frame.
void BM_ShownFrame(benchmark::State& state) {
  Message message(static_cast<int>(state.range(0)));
  message.Start();
  while (!message.movers.back().IsFinished()) message.Frame();
  for (auto _ : state) {
    message.Frame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kMovers);
}
BENCHMARK(BM_ShownFrame)->Arg(7)->Arg(64);

// A skipping script: every character's motion applied to its end at once,
// from a fresh start each frame.
void BM_SkipFrame(benchmark::State& state) {
  Message message(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    message.Start();
    for (CDXMOVER& mover : message.movers) mover.skip = 1;
    message.Frame();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kMovers);
}
BENCHMARK(BM_SkipFrame)->Arg(7)->Arg(64);

}  // namespace

BENCHMARK_MAIN();
