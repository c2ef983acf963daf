#pragma once
// Ogg Vorbis files made in the test: a steady tone, so every decoded sample
// away from the very start and end is far from silence.
#include <string>

// The bytes of an Ogg Vorbis file of `frames` frames of a 440 Hz tone.
std::string OggTone(int channels, int rate, int frames);
