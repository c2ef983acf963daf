#include "tests/screens/ogg_fixture.h"

#include "tools/ogg_encoder.h"

std::string ToneOgg(int frames) {
  constexpr int kRate = 8000;
  return tools::EncodeOggVorbis(1, kRate, tools::SineFrames(1, kRate, frames), 0.1f);
}
