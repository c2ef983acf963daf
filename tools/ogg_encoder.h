#pragma once
// Ogg Vorbis encoding for the demo data and the tests that need real files.
#include <string>
#include <vector>

namespace tools {

// The bytes of an Ogg Vorbis file of interleaved samples (-1 to 1) of
// `channels` channels; quality is libvorbisenc's VBR setting (-0.1 to 1).
// Empty when the encoder refuses the format.
std::string EncodeOggVorbis(int channels, int rate, const std::vector<float>& interleaved, float quality);

// `frames` frames of a steady sine of half amplitude on every channel, so
// every decoded sample away from the ends is far from silence.
std::vector<float> SineFrames(int channels, int rate, int frames, double frequency = 440.0);

}  // namespace tools
