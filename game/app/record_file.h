#pragma once
// Raw images of fixed records on disk: read with a read-only open, written
// whole and safely.
#include <cstddef>

enum class RecordRead { Read, Missing, Unreadable };

// Fills at most `size` bytes of `block` from the start of the file; a short
// file fills only its own length, which `bytesRead` tells.
RecordRead ReadRecordFile(const char* path, void* block, std::size_t size, std::size_t* bytesRead = nullptr);

// The codes of CFILE::WriteWholeFile (0 written).
int WriteRecordFile(const char* path, const void* block, std::size_t size);

// Reads a record into its zeroed block: 0 read; 1 the file did not exist,
// so `setDefaults` filled the block and it was stored; 2 the defaults are in
// memory only (no file could be made, or the file exists but cannot be read).
template <typename Record, typename SetDefaults>
int LoadRecordFile(const char* path, Record* record, SetDefaults setDefaults, std::size_t* bytesRead = nullptr) {
  *record = Record{};
  const RecordRead read = ReadRecordFile(path, record, sizeof *record, bytesRead);
  if (read == RecordRead::Read) return 0;
  setDefaults(record);
  if (read == RecordRead::Unreadable) return 2;
  return WriteRecordFile(path, record, sizeof *record) == 0 ? 1 : 2;
}

// Records read from disk are outside input: their texts are cut to end
// inside their buffers.
template <std::size_t N>
void CutText(char (&field)[N]) {
  field[N - 1] = '\0';
}
template <std::size_t R, std::size_t N>
void CutText(char (&fields)[R][N]) {
  for (auto& field : fields) CutText(field);
}
