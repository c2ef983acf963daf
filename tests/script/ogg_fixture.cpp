/*
 * Encodes a generated sine tone in memory; an empty result from the encoder fails the calling test
 * and is still returned.
 */
#include "tests/script/ogg_fixture.h"

#include <gtest/gtest.h>

#include "tools/ogg_encoder.h"

std::string OggTone(int channels, int rate, int frames) {
  std::string out = tools::EncodeOggVorbis(channels, rate, tools::SineFrames(channels, rate, frames), 0.4f);
  if (out.empty()) ADD_FAILURE() << "no Vorbis encoder for " << channels << " channels at " << rate << " Hz";
  return out;
}
