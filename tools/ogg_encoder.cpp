/*
 * Encodes float samples in memory with libvorbis and libogg. Samples go in by chunks, the encoder
 * gives back blocks, blocks become packets, and the stream gathers packets into pages that Append
 * adds to the result. SineFrames makes input in the same interleaved layout.
 */
#include "tools/ogg_encoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

void Append(std::string& out, const ogg_page& page) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

}  // namespace

std::string EncodeOggVorbis(int channels, int rate, const std::vector<float>& interleaved, float quality) {
  std::string out;
  // Zero channels would divide by zero below.
  if (channels < 1) return out;
  vorbis_info info;
  vorbis_info_init(&info);
  // On refusal only info has been set up, so only info is cleared.
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // A fixed serial number, so it does not vary the output between runs.
  ogg_stream_init(&stream, 1);
  ogg_packet headers[3];
  vorbis_analysis_headerout(&dsp, &comment, &headers[0], &headers[1], &headers[2]);
  // The three headers must go in first and in this order. The flush after them ends their page, as
  // Vorbis audio has to start on a fresh one.
  for (ogg_packet& header : headers) ogg_stream_packetin(&stream, &header);
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);

  // An incomplete last frame is dropped: 5 samples in 2 channels make 2 frames.
  const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
  constexpr std::size_t kChunk = 4096;
  std::size_t at = 0;
  for (bool ended = false; !ended;) {
    const std::size_t n = std::min(kChunk, frames - at);
    if (n == 0) {
      // Writing 0 frames marks the end of the stream; the drain below then still runs once to
      // fetch the last blocks. Empty input comes straight here.
      vorbis_analysis_wrote(&dsp, 0);
      ended = true;
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(at + i) * channels + c];
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) Append(out, page);
      }
    }
  }
  while (ogg_stream_flush(&stream, &page) != 0) Append(out, page);
  // The block and dsp state refer to info, so info goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

std::vector<float> SineFrames(int channels, int rate, int frames, double frequency) {
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(channels) * frames);
  for (int i = 0; i < frames; ++i) {
    const float v = static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * frequency * i / rate));
    for (int c = 0; c < channels; ++c) out.push_back(v);
  }
  return out;
}

}  // namespace tools
