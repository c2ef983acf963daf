/*
 * Computes the demo's sounds sample by sample and saves them as WAVE or Ogg Vorbis files. Each
 * generator fills a mono buffer without care for loudness, then Normalise brings it to a set peak,
 * and all but Surf end with Taper. The order of those two is free of clipping because Taper only
 * lowers values. The writers take the finished Samples and report failure as false.
 */
#include "tools/demo_sound.h"

#include "tools/ogg_encoder.h"


#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>

namespace tools {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Scales by the largest magnitude, so the loudest sample ends at exactly peak or close to it.
// Silence and an empty buffer are left alone, which avoids a division by zero.
void Normalise(Samples& s, float peak) {
  float top = 0;
  for (float v : s.values) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (float& v : s.values) v *= peak / top;
}

// Short fades at both ends so nothing clicks, also where a loop wraps.
void Taper(Samples& s, double seconds) {
  // At most half the buffer, so the two fades never overlap in a short sound. 0.02 s at 22050 Hz
  // is 441 samples at each end.
  const std::size_t n = std::min(s.values.size() / 2, static_cast<std::size_t>(seconds * s.rate));
  for (std::size_t i = 0; i < n; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(n);
    s.values[i] *= f;
    s.values[s.values.size() - 1 - i] *= f;
  }
}

// Lowest byte first, whatever the machine's own order: 0x1234 in 2 bytes is appended as 34 12.
void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// unique_ptr calls this only for a non-null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

Samples Melody(const std::vector<Note>& notes, double beatSeconds, int rate) {
  Samples s{rate, {}};
  double total = 0;
  for (const Note& n : notes) total += n.beats;
  // The extra sample keeps the buffer from being empty even without notes.
  s.values.assign(static_cast<std::size_t>((total * beatSeconds) * rate) + 1, 0.0f);
  double start = 0;
  for (const Note& n : notes) {
    if (n.frequency > 0) {
      const std::size_t first = static_cast<std::size_t>(start * beatSeconds * rate);
      // A note rings for one and a half times its length and is added onto the next one. With
      // beats of 0.5 s at 22050 Hz, a one-beat note lasts 16537 samples while the next starts at
      // 11025; the last note is cut at the buffer's end.
      const std::size_t length = static_cast<std::size_t>(n.beats * beatSeconds * rate * 1.5);
      for (std::size_t i = 0; i < length && first + i < s.values.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The second factor is a 5 ms attack, without which each note would start with a click.
        const double envelope = std::exp(-3.0 * t) * std::min(1.0, t * 200);
        const double tone = std::sin(kTwoPi * n.frequency * t) + 0.3 * std::sin(kTwoPi * 2 * n.frequency * t) +
                            0.25 * std::sin(kTwoPi * n.frequency * 2.0 / 3.0 * t);
        s.values[first + i] += static_cast<float>(envelope * tone);
      }
    }
    // Rests advance the time too.
    start += n.beats;
  }
  Normalise(s, 0.7f);
  Taper(s, 0.02);
  return s;
}

Samples Blip(double from, double to, double seconds, int rate) {
  Samples s{rate, std::vector<float>(static_cast<std::size_t>(seconds * rate))};
  double phase = 0;
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    const double f = static_cast<double>(i) / s.values.size();
    // The phase is summed step by step because the frequency changes; computing sin(2 pi f t) from
    // the current f would sweep too far.
    phase += kTwoPi * (from + (to - from) * f) / rate;
    s.values[i] = static_cast<float>(std::sin(phase) * (1.0 - f));
  }
  Normalise(s, 0.6f);
  Taper(s, 0.003);
  return s;
}

Samples Murmur(double seconds, double pitch, int rate) {
  Samples s{rate, std::vector<float>(static_cast<std::size_t>(seconds * rate))};
  double phase = 0;
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // Four swells a second, silent at t = 0, 0.25 and so on.
    const double syllable = 0.5 - 0.5 * std::cos(kTwoPi * 4.0 * t);
    // The two wobbles together stay within 17 percent of pitch, so 200 Hz moves between 166 and
    // 234.
    const double f = pitch * (1.0 + 0.12 * std::sin(kTwoPi * 0.7 * t) + 0.05 * std::sin(kTwoPi * 4.0 * t));
    phase += kTwoPi * f / rate;
    double v = 0;
    for (int h = 1; h <= 6; ++h) v += std::sin(phase * h) / h;
    s.values[i] = static_cast<float>(v * syllable);
  }
  Normalise(s, 0.6f);
  Taper(s, 0.05);
  return s;
}

Samples Surf(double seconds, int rate) {
  Samples s{rate, std::vector<float>(static_cast<std::size_t>(seconds * rate))};
  // The fixed seed gives the same noise on each run.
  std::minstd_rand noise(7);
  std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
  float low = 0;
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    low += 0.08f * (spread(noise) - low);
    // One swell over the whole length, near zero at both ends, so a loop wraps quietly without
    // Taper.
    s.values[i] = low * static_cast<float>(0.5 - 0.5 * std::cos(kTwoPi * t / seconds));
  }
  Normalise(s, 0.5f);
  return s;
}

Samples Chime(double frequency, double seconds, int rate) {
  Samples s{rate, std::vector<float>(static_cast<std::size_t>(seconds * rate))};
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The upper partials are not whole multiples, which gives the metallic ring. At 22050 Hz a
    // frequency above about 2041 puts the highest one past half the rate, where it folds back as a
    // wrong tone.
    s.values[i] = static_cast<float>(std::exp(-2.5 * t) * (std::sin(kTwoPi * frequency * t) +
                                                           0.5 * std::sin(kTwoPi * frequency * 2.76 * t) +
                                                           0.25 * std::sin(kTwoPi * frequency * 5.4 * t)));
  }
  Normalise(s, 0.6f);
  Taper(s, 0.005);
  return s;
}

bool WriteWave(const std::string& path, const Samples& samples) {
  std::string data;
  for (float v : samples.values)
    PutLe(data, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767))),
          2);
  std::string file = "RIFF";
  // The size counts what follows this field: 4 bytes of "WAVE", 24 for the format chunk and 8 for
  // the data chunk's header, then the samples.
  PutLe(file, static_cast<std::uint32_t>(36 + data.size()), 4);
  file += "WAVEfmt ";
  PutLe(file, 16, 4);
  PutLe(file, 1, 2);  // PCM
  PutLe(file, 1, 2);  // mono
  PutLe(file, static_cast<std::uint32_t>(samples.rate), 4);
  PutLe(file, static_cast<std::uint32_t>(samples.rate * 2), 4);
  PutLe(file, 2, 2);
  PutLe(file, 16, 2);
  file += "data";
  PutLe(file, static_cast<std::uint32_t>(data.size()), 4);
  file += data;
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
  return out && std::fwrite(file.data(), 1, file.size(), out.get()) == file.size();
}

bool WriteOggVorbis(const std::string& path, const Samples& samples, float quality) {
  // Encoding comes before opening, so a refused format leaves an existing file untouched.
  const std::string bytes = EncodeOggVorbis(1, samples.rate, samples.values, quality);
  if (bytes.empty()) return false;
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(path.c_str(), "wb"));
  return out && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) == bytes.size();
}

}  // namespace tools
