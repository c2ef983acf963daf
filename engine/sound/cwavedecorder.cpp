/*
 * Parses a RIFF WAVE file and hands out its sample bytes in order. Open takes over the stream and
 * runs ReadFormat, which checks the header and sets riffChunk and riffEnd_. FindChunk depends on
 * both, so the search for "data" can only follow that step. Read then draws on dataChunk.size,
 * which counts down as bytes are delivered.
 */
#include "engine/sound/cwavedecorder.h"

#include <algorithm>
#include <cstring>

namespace Kestrune::SOUND {

namespace {

constexpr std::uint32_t FourCc(const char (&s)[5]) {
  // The first character goes into the lowest byte, so the result compares directly with Le32 of
  // the file's bytes: "RIFF" gives 0x46464952.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[3])) << 24;
}

std::uint32_t Le32(const std::uint8_t* p) {
  // The top byte is widened before its shift; as a plain int, a value of 0x80 or more would reach
  // the sign bit.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool ReadAt(std::FILE* f, long at, void* to, std::size_t n) {
  return std::fseek(f, at, SEEK_SET) == 0 && std::fread(to, 1, n, f) == n;
}

}  // namespace

CWaveDecorder::~CWaveDecorder() { CloseFile(); }

void CWaveDecorder::CloseFile() {
  if (file != nullptr) std::fclose(file);
  file = nullptr;
}

// Looks for the chunk inside the RIFF chunk, from its first chunk on.
bool CWaveDecorder::FindChunk(std::uint32_t id, Chunk* found) {
  // riffChunk.offset is 8, and 4 more skip the form type, so the walk starts at byte 12.
  long at = riffChunk.offset + 4;
  while (at + 8 <= riffEnd_) {
    std::uint8_t head[8];
    if (!ReadAt(file, at, head, sizeof head)) return false;
    const long body = at + 8;
    const std::uint32_t size = Le32(head + 4);
    if (Le32(head) == id) {
      found->id = id;
      found->size = size;
      found->offset = body;
      // The first match decides: if its data runs past riffEnd_, the search fails without trying a
      // later chunk of the same id.
      return static_cast<std::uint64_t>(body) + size <= static_cast<std::uint64_t>(riffEnd_);
    }
    // Chunks start at even distances, so an odd size has a pad byte: a body at 20 with size 5
    // leads to 26. The sum is 64-bit so that a huge size cannot wrap round and pass the check.
    const std::uint64_t next = static_cast<std::uint64_t>(body) + size + (size & 1);
    if (next > static_cast<std::uint64_t>(riffEnd_)) return false;
    at = static_cast<long>(next);
  }
  return false;
}

int CWaveDecorder::ReadFormat() {
  std::uint8_t head[12];
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long fileSize = std::ftell(file);
  if (fileSize < 12 || !ReadAt(file, 0, head, sizeof head)) return 0;
  if (Le32(head) != FourCc("RIFF") || Le32(head + 8) != FourCc("WAVE")) return 0;
  riffChunk = Chunk{FourCc("RIFF"), Le32(head + 4), FourCc("WAVE"), 8};
  riffEnd_ = static_cast<long>(std::min<std::uint64_t>(8 + static_cast<std::uint64_t>(riffChunk.size),
                                                       static_cast<std::uint64_t>(fileSize)));
  Chunk fmt;
  if (!FindChunk(FourCc("fmt "), &fmt) || fmt.size < 16) return 0;
  std::uint8_t pcm[16];
  if (!ReadAt(file, fmt.offset, pcm, sizeof pcm)) return 0;
  const std::uint16_t tag = static_cast<std::uint16_t>(pcm[0] | pcm[1] << 8);
  std::uint16_t extra = 0;
  // The stream stands just past the 16 bytes read above, so this read takes the extra-size field.
  // A 40-byte chunk may claim at most 22 extra bytes.
  if (tag != 1 && fmt.size >= 18) {
    std::uint8_t n[2];
    if (std::fread(n, 1, 2, file) != 2) return 0;
    extra = static_cast<std::uint16_t>(n[0] | n[1] << 8);
    // The extra bytes belong to the format chunk.
    if (extra > fmt.size - 18) return 0;
  }
  format.assign(18 + static_cast<std::size_t>(extra), 0);
  std::memcpy(format.data(), pcm, sizeof pcm);
  format[16] = static_cast<std::uint8_t>(extra);
  format[17] = static_cast<std::uint8_t>(extra >> 8);
  if (extra > 0 && std::fread(format.data() + 18, 1, extra, file) != extra) {
    format.clear();
    return 0;
  }
  return 1;
}

int CWaveDecorder::Open(std::FILE* opened) {
  CloseFile();
  format.clear();
  file = opened;
  if (file == nullptr) return 0;
  if (!ReadFormat() || !FindChunk(FourCc("data"), &dataChunk) || dataChunk.size == 0 ||
      std::fseek(file, dataChunk.offset, SEEK_SET) != 0) {
    format.clear();
    CloseFile();
    return 0;
  }
  return 1;
}

int CWaveDecorder::Read(std::uint32_t length, void* buffer) {
  if (file == nullptr) return -1;
  length = std::min(length, dataChunk.size);
  if (length > 0 && std::fread(buffer, 1, length, file) != length) return -1;
  // Lowered only after a full read. At the end of the data the length becomes 0 and Read returns
  // 0, not -1.
  dataChunk.size -= length;
  return static_cast<int>(length);
}

}  // namespace Kestrune::SOUND
