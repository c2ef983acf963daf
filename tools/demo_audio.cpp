#include "tools/demo_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/demo_sound.h"

namespace tools {
namespace {

// Track t: a pentatonic tune of 32 notes, its key, pace and contour drawn
// from the track number so that every track sounds different.
Samples Track(int t) {
  static const int kPentatonic[] = {0, 2, 4, 7, 9, 12, 14, 16};
  unsigned state = 12345u + 977u * static_cast<unsigned>(t);
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  };
  const double root = 196.0 * std::pow(2.0, (t % 7) / 12.0);
  std::vector<Note> notes;
  int degree = 2;
  for (int i = 0; i < 32; ++i) {
    degree = std::max(0, std::min(7, degree + static_cast<int>(next() % 5) - 2));
    const double beats = (i % 8 == 7) ? 2.0 : (next() % 4 == 0 ? 0.5 : 1.0);
    notes.push_back({root * std::pow(2.0, kPentatonic[degree] / 12.0), beats});
  }
  return Melody(notes, 0.26 + 0.03 * (t % 4));
}

}  // namespace

void WriteSounds(DemoFiles& files) {
  files.Wave("data/sysse/sysover.wav", Blip(1800, 1400, 0.05));
  files.Wave("data/sysse/sysclick.wav", Blip(900, 500, 0.08));
  for (int t = 0; t < 10; ++t) {
    char name[32];
    std::snprintf(name, sizeof name, "data/bgm/BGM%02d.ogg", t);
    const Samples track = Track(t);
    files.Ogg(name, track);
    // The title plays track 00 under its own name.
    if (t == 0) files.Ogg("data/bgm/bgm00.ogg", track);
  }
  // Voices: two short ones and a long one, either side of the size that
  // chooses how a voice is streamed.
  files.Ogg("data/voice/aru0001.ogg", Murmur(1.2, 260), 0.5f);
  files.Ogg("data/voice/aru0002.ogg", Murmur(16.0, 240), 0.5f);
  files.Ogg("data/voice/aru0003.ogg", Murmur(2.0, 280), 0.5f);
  files.Ogg("data/se/se01.ogg", Chime(880, 1.5));
  files.Ogg("data/se/se02.ogg", Surf(6.0));
}

}  // namespace tools
