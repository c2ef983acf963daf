#include "game/app/record_file.h"

#include "engine/system/cfile.h"
#include "platform/file_system.h"

RecordRead ReadRecordFile(const char* path, void* block, std::size_t size) {
  platform::InputFile file;
  switch (file.Open(path)) {
    case platform::InputFile::OpenResult::Missing:
      return RecordRead::Missing;
    case platform::InputFile::OpenResult::Failed:
      return RecordRead::Unreadable;
    case platform::InputFile::OpenResult::Opened:
      break;
  }
  const bool read = file.ReadAt(0, block, size) >= 0;
  return file.Close() && read ? RecordRead::Read : RecordRead::Unreadable;
}

int WriteRecordFile(const char* path, const void* block, std::size_t size) {
  Kestrune::SYSTEM::CFILE file;
  return file.WriteWholeFile(path, block, size);
}
