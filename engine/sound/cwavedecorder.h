#pragma once
// Reads a RIFF WAVE file: its format record and the bytes of its "data"
// chunk. Every size in the file is checked against the RIFF chunk and the
// file itself; a file that does not hold what it claims fails to open.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Kestrune::SOUND {

class CWaveDecorder {
 public:
  struct Chunk {
    std::uint32_t id = 0, size = 0, formType = 0;
    long offset = 0;  // of the chunk's data
  };

  CWaveDecorder() = default;
  virtual ~CWaveDecorder();
  CWaveDecorder(const CWaveDecorder&) = delete;
  CWaveDecorder& operator=(const CWaveDecorder&) = delete;

  // Takes a file opened for reading: reads the format and stands at the
  // first sample byte. 1, or 0 with the file closed.
  int Open(std::FILE* file);
  // Copies up to `length` bytes of sample data: the count, or -1.
  int Read(std::uint32_t length, void* buffer);

  // 18 bytes (the 16 of the format chunk and the extra-size field), plus
  // the extra bytes of a format other than PCM.
  std::vector<std::uint8_t> format;
  std::FILE* file = nullptr;
  Chunk dataChunk;  // size: bytes not yet read
  Chunk riffChunk;

 private:
  int ReadFormat();
  bool FindChunk(std::uint32_t id, Chunk* found);
  void CloseFile();
  long riffEnd_ = 0;  // the end of the RIFF chunk, or of the file when that comes first
};

}  // namespace Kestrune::SOUND
