#pragma once
// What a stream channel decodes from: interleaved 16-bit signed
// little-endian PCM, restarted at its beginning when it ends and `loop` is
// 1. COggDecorder reads Ogg Vorbis files; tests feed their own patterns.
#include <cstdint>

namespace Kestrune::SOUND {

class CSoundDecorder {
 public:
  virtual ~CSoundDecorder() = default;

  virtual bool IsOpen() const = 0;
  virtual int Channels() const = 0;
  virtual int Rate() const = 0;
  // Back to sample 0: 1, or 0 when the source cannot seek.
  virtual int Rewind() = 0;
  virtual void Close() = 0;

  // Fills `length` bytes: 0 when all were written, 1 when the data ended
  // first (`*written` tells how many came). A looping source that yields
  // nothing right after a restart ends as if it did not loop.
  int Read(std::uint32_t length, char* buffer, std::uint32_t* written);

  int loop = 0;

 protected:
  // Decodes up to `length` bytes: the count, 0 at the end, below 0 on error.
  virtual long Decode(char* buffer, std::uint32_t length) = 0;
};

}  // namespace Kestrune::SOUND
