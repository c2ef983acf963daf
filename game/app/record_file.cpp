/*
 * Reads a fixed-size record through a plain input file and writes one through CFILE, keeping a
 * missing file apart from one that cannot be read, because LoadRecordFile stores defaults only
 * over a missing one.
 */
#include "game/app/record_file.h"

#include "engine/system/cfile.h"
#include "platform/file_system.h"

RecordRead ReadRecordFile(const char* path, void* block, std::size_t size, std::size_t* bytesRead) {
  if (bytesRead != nullptr) *bytesRead = 0;
  platform::InputFile file;
  switch (file.Open(path)) {
    case platform::InputFile::OpenResult::Missing:
      return RecordRead::Missing;
    case platform::InputFile::OpenResult::Failed:
      return RecordRead::Unreadable;
    case platform::InputFile::OpenResult::Opened:
      break;
  }
  const std::int64_t got = file.ReadAt(0, block, size);
  // A failed close discards the count, even though the block may already hold data.
  if (!file.Close() || got < 0) return RecordRead::Unreadable;
  if (bytesRead != nullptr) *bytesRead = static_cast<std::size_t>(got);
  return RecordRead::Read;
}

int WriteRecordFile(const char* path, const void* block, std::size_t size) {
  Kestrune::SYSTEM::CFILE file;
  return file.WriteWholeFile(path, block, size);
}
