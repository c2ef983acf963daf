#pragma once
// Synthesized sounds for the demo data: mono 16-bit samples, written as
// RIFF WAVE or encoded as Ogg Vorbis.
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Samples {
  int rate = 22050;
  std::vector<float> values;  // -1 to 1
};

struct Note {
  double frequency;  // 0: a rest
  double beats;
};

// A decaying plucked tone per note, with a soft fifth below for warmth.
Samples Melody(const std::vector<Note>& notes, double beatSeconds, int rate = 22050);
// A short blip that falls from `from` to `to` Hz.
Samples Blip(double from, double to, double seconds, int rate = 22050);
// A voice-like hum whose pitch wanders like speech, `syllables` per second.
Samples Murmur(double seconds, double pitch, int rate = 22050);
// Filtered noise swelling in and out (waves, rain).
Samples Surf(double seconds, int rate = 22050);
// Bell chime of a few partials.
Samples Chime(double frequency, double seconds, int rate = 22050);

bool WriteWave(const std::string& path, const Samples& samples);
// Quality from -0.1 to 1 as libvorbisenc's variable bit-rate setting.
bool WriteOggVorbis(const std::string& path, const Samples& samples, float quality = 0.2f);

}  // namespace tools
