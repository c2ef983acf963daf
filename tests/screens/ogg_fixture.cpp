/*
 * Encodes a sine tone to Ogg Vorbis in memory, and measures played 16-bit samples for loud ones
 * and for gaps.
 */
#include "tests/screens/ogg_fixture.h"

#include <algorithm>
#include <cstdlib>

#include "tools/ogg_encoder.h"

std::string ToneOgg(int frames) {
  constexpr int kRate = 8000;
  return tools::EncodeOggVorbis(1, kRate, tools::SineFrames(1, kRate, frames), 0.1f);
}

Loudness MeasureTone(const std::vector<std::uint8_t>& bytes) {
  Loudness m;
  std::size_t quiet = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first; the cast brings back the sign.
    const int v = static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8);
    if (std::abs(v) > 1000) {
      ++m.loud;
      quiet = 0;
    } else {
      m.longestQuiet = std::max(m.longestQuiet, ++quiet);
    }
  }
  return m;
}
