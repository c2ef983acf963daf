#pragma once
// A sound device on the headless backend, a source whose 16-bit samples
// count up, and WAVE files built chunk by chunk.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/sound/cc3dsound.h"
#include "engine/sound/csounddecorder.h"
#include "platform/headless/headless_backend.h"

// Sample i (interleaved over the channels) is i mod 65536, for `frames`
// frames. Hands out at most `chunk` bytes a call, as a decoder does.
class PatternSource : public Kestrune::SOUND::CSoundDecorder {
 public:
  PatternSource(int channels, int rate, std::uint32_t frames) : channels_(channels), rate_(rate), frames_(frames) {}
  bool IsOpen() const override { return open; }
  int Channels() const override { return channels_; }
  int Rate() const override { return rate_; }
  int Rewind() override {
    next_ = 0;
    ++rewinds;
    return 1;
  }
  void Close() override { open = false; }

  bool open = true;
  int rewinds = 0;
  std::uint32_t chunk = 4096;

 protected:
  long Decode(char* buffer, std::uint32_t length) override;

 private:
  int channels_, rate_;
  std::uint32_t frames_;
  std::uint32_t next_ = 0;  // sample index
};

struct SoundRig {
  // Output at `outputRate`; the device is created at once.
  explicit SoundRig(std::uint32_t outputRate = 8000);
  ~SoundRig();
  platform::HeadlessBackend backend;
  Kestrune::SOUND::CC3DSound device;
};

// The 16-bit samples of heard bytes.
std::vector<std::int16_t> Samples(const std::vector<std::uint8_t>& bytes);
// Index of the first sample that is not `from` + its index (mod 65536), or
// the count when they all are.
std::size_t FirstOutOfCount(const std::vector<std::int16_t>& samples, std::size_t begin, std::size_t end,
                            std::uint16_t from = 0);

// A RIFF file of form `form` holding the chunks in order; an odd-sized
// chunk gets its pad byte unless `pad` is false.
struct RiffChunk {
  std::string id;
  std::string body;
  std::int64_t declaredSize = -1;  // the size field, when it lies
};
std::string Riff(const std::vector<RiffChunk>& chunks, const std::string& form = "WAVE",
                 std::int64_t declaredRiffSize = -1);
std::string FmtBody(int tag, int channels, int rate, int bits, int extraBytes = -1);
