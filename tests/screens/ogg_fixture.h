#pragma once
// A short Ogg Vorbis tone encoded in the test, for screens that stream
// music from a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// `frames` frames of a mono 8 kHz tone, as the bytes of an .ogg file.
std::string ToneOgg(int frames);

// Of 16-bit mono samples as a buffer played them: how many carry the tone,
// and the longest run of those that do not.
struct Loudness {
  std::size_t loud = 0, longestQuiet = 0;
};
Loudness MeasureTone(const std::vector<std::uint8_t>& bytes);
