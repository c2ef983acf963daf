/*
 * Produces sound data that tests can predict, and helpers to check what comes out. PatternSource
 * decodes to a counting sequence, Samples turns captured bytes back into 16-bit values, and
 * FirstOutOfCount finds where they leave the count. Riff and FmtBody assemble WAVE bytes whose
 * size fields may disagree with the content.
 */
#include "tests/sound/sound_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

// Length and chunk are in bytes, next_ and total in samples over all channels. With the default
// chunk, 3000 mono frames come out as 4096 bytes, then 1904, then 0 at the end. An odd length is
// rounded down to whole samples.
long PatternSource::Decode(char* buffer, std::uint32_t length) {
  const std::uint32_t total = frames_ * static_cast<std::uint32_t>(channels_);
  std::uint32_t samples = std::min(std::min(length, chunk) / 2, total - next_);
  for (std::uint32_t i = 0; i < samples; ++i) {
    const std::uint16_t v = static_cast<std::uint16_t>(next_ + i);
    buffer[2 * i] = static_cast<char>(v & 0xFF);
    buffer[2 * i + 1] = static_cast<char>(v >> 8);
  }
  next_ += samples;
  return static_cast<long>(samples) * 2;
}

SoundRig::SoundRig(std::uint32_t outputRate) {
  backend.audio.outputRate = outputRate;
  EXPECT_EQ(DirectSoundCreate8(nullptr, &device.directSound, nullptr), DS_OK);
}

// The body runs before the members are destroyed, so the device lets go of its buffers while the
// backend still exists.
SoundRig::~SoundRig() { device.ReleaseAll(); }

std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// The count starts at begin, not at sample 0: with begin 100 and from 7, sample 100 must be 7.
// Comparing as unsigned lets values from 32768 up, stored as negative, match. End must not exceed
// the number of samples.
std::size_t FirstOutOfCount(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end,
                            std::uint16_t from) {
  for (std::size_t i = begin; i < end; ++i)
    if (static_cast<std::uint16_t>(samples[i]) != static_cast<std::uint16_t>(from + (i - begin))) return i;
  return end;
}

namespace {

std::string Le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

std::string Le16(std::uint32_t v) { return Le32(v).substr(0, 2); }

}  // namespace

std::string Riff(const std::vector<RiffChunk>& chunks, const std::string& form, std::int64_t declaredRiffSize) {
  std::string body = form;
  for (const RiffChunk& c : chunks) {
    // A declared size replaces just the size field; the body and its pad byte still follow the
    // true length.
    const std::uint32_t size =
        c.declaredSize >= 0 ? static_cast<std::uint32_t>(c.declaredSize) : static_cast<std::uint32_t>(c.body.size());
    body += c.id + Le32(size) + c.body;
    if (c.body.size() % 2 == 1) body += '\0';
  }
  // The size covers the form and the chunks but not "RIFF" or the field itself. One chunk with a
  // 3-byte body gives 4 + 8 + 3 + 1 = 16.
  const std::uint32_t riffSize =
      declaredRiffSize >= 0 ? static_cast<std::uint32_t>(declaredRiffSize) : static_cast<std::uint32_t>(body.size());
  return "RIFF" + Le32(riffSize) + body;
}

std::string FmtBody(int tag, int channels, int rate, int bits, int extraBytes) {
  const int align = channels * bits / 8;
  std::string s = Le16(tag) + Le16(channels) + Le32(rate) + Le32(rate * align) + Le16(align) + Le16(bits);
  // A negative extraBytes leaves the size field out altogether, while 0 writes the field with
  // nothing after it.
  if (extraBytes >= 0) s += Le16(extraBytes) + std::string(extraBytes, '\x55');
  return s;
}
