#pragma once
// A short Ogg Vorbis tone encoded in the test, for screens that stream
// music from a file.
#include <string>

// `frames` frames of a mono 8 kHz tone, as the bytes of an .ogg file.
std::string ToneOgg(int frames);
