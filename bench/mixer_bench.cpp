// The software mixer's cost per second of audio: eight 44.1 kHz stereo
// streams (the game's stream channels all playing) mixed into 48 kHz.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/audio/mixer.h"

using namespace platform;

namespace {

void BM_EightStreamsOneSecond(benchmark::State& state) {
  const int streams = static_cast<int>(state.range(0));
  Mixer mixer(48000);
  std::vector<Voice> voices(static_cast<std::size_t>(streams));
  std::vector<EventHandle> events;
  for (int i = 0; i < streams; ++i) {
    Voice& v = voices[static_cast<std::size_t>(i)];
    // 5 s buffers of 32 segments, as music streams use, with their notifications.
    v.samples = std::make_shared<std::vector<std::uint8_t>>(881936);
    for (std::size_t b = 0; b < v.samples->size(); ++b) (*v.samples)[b] = static_cast<std::uint8_t>(b * 7 + i);
    v.format = PcmFormat{2, 16, 44100};
    v.playing = v.looping = true;
    v.gainLeft = 0.5f;
    v.gainRight = 0.4f;
    EventHandle e = CreateEvent(false, false);
    events.push_back(e);
    for (std::uint32_t s = 1; s <= 32; ++s) v.notifications.push_back({s * 27560 - 1, e});
    mixer.Add(&v);
  }
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    // One second of output in the callback's blocks: the time of one
    // iteration is the share of a core the mixing takes.
    for (int frames = 0; frames < 48000; frames += 1024) mixer.Mix(out.data(), 1024, nullptr, false);
    benchmark::DoNotOptimize(out.data());
  }
  for (EventHandle e : events) CloseHandle(e);
}
BENCHMARK(BM_EightStreamsOneSecond)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
