/*
 * Loads a file or pack member whole into one heap block and reads from it through a cursor. Open
 * goes through Load, which first closes whatever the object held. ReadLine and Read share
 * readCursor, so their calls can be mixed. MakeTempFile trades the memory copy for a file on disk
 * that the next Close deletes.
 */
#include "engine/system/cfile.h"

#include <cstdlib>
#include <cstring>

#include "engine/system/pack_archive.h"
#include "platform/file_system.h"

namespace Kestrune::SYSTEM {

char* CFILE::GetData() { return fileData; }

std::uint32_t CFILE::GetSize() { return fileSize; }

int CFILE::Close() {
  if (fileData != nullptr) {
    std::free(fileData);
    fileData = nullptr;
    fileSize = 0;
    readCursor = 0;
  }
  if (deleteOnClose == 1) {
    // Cleared before the deletion, so a file that cannot be deleted is not tried again by a later
    // Close.
    deleteOnClose = 0;
    Delete(fileName);
  }
  fileName.clear();
  return 0;
}

int CFILE::Delete(const std::string& name) {
  if (name.empty()) return -1;
  if (!platform::DeleteFile(name)) return 1;
  fileName.clear();
  return 0;
}

int CFILE::Open(const std::string& name) { return Load(name); }

int CFILE::Load(const std::string& name) {
  Close();
  fileName = name;

  PackMember source;
  if (source.archive.Open(name) == platform::InputFile::OpenResult::Opened) {
    std::uint64_t size = 0;
    // The limit leaves room for the terminating byte: size + 1 still fits 32 bits.
    if (!source.archive.Size(&size) || size >= 0xFFFFFFFFu) return 2;
    source.size = source.readCount = static_cast<std::uint32_t>(size);
  } else if (FindPackMember(name, &source) != 0) {
    Close();
    return 4;
  }

  // Zero-filled, so a member stored shorter than its size has a zero tail.
  char* data = static_cast<char*>(std::calloc(static_cast<std::size_t>(source.size) + 1, 1));
  if (data == nullptr) return 3;
  // For a member of size 100 with readCount 60, 60 bytes are read and 40 zeros follow.
  const std::int64_t read = source.archive.ReadAt(source.offset, data, source.readCount);
  if (read != static_cast<std::int64_t>(source.readCount)) {
    std::free(data);
    Close();
    return 4;
  }
  if (!source.archive.Close()) {
    std::free(data);
    Close();
    return 5;
  }
  // Set only after every step succeeded, so a failed load leaves no content behind.
  fileData = data;
  fileSize = source.size;
  readCursor = 0;
  return 0;
}

int CFILE::MakeTempFile(int /*force*/) {
  std::string path;
  if (!platform::WriteTempFile(fileData, fileSize, &path)) return 2;
  // Has to precede the two lines below: Close empties the name and, with the flag set, would
  // delete the new file.
  Close();
  deleteOnClose = 1;
  fileName = path;
  return 0;
}

int CFILE::ReadLine(char* buffer, int capacity) {
  if (fileData == nullptr) return 3;
  if (readCursor >= fileSize) return 1;
  if (capacity < 1) return 2;
  for (int i = 0; i < capacity - 1; ++i) {
    if (readCursor >= fileSize) {
      buffer[i] = '\0';
      return 0;
    }
    // A CR or LF on its own is copied like any other character. With capacity 4, "abcd" comes as
    // "abc" with 2, then "d" with 0. A line of exactly 3 characters also gives 2, and the next
    // call returns an empty line.
    if (fileData[readCursor] == '\r' && readCursor + 1 < fileSize && fileData[readCursor + 1] == '\n') {
      buffer[i] = '\0';
      readCursor += 2;
      return 0;
    }
    buffer[i] = fileData[readCursor++];
  }
  buffer[capacity - 1] = '\0';
  return 2;
}

int CFILE::Read(void* to, std::size_t count) {
  if (fileData == nullptr) return 2;
  if (readCursor >= fileSize) return 1;
  const std::size_t left = fileSize - readCursor;
  // A short copy still returns 0: with 10 bytes left and 16 asked for, 10 are copied and the
  // caller is not told.
  const std::size_t n = count < left ? count : left;
  std::memcpy(to, fileData + readCursor, n);
  readCursor += n;
  return 0;
}

int CFILE::WriteWholeFile(const std::string& name, const void* from, std::size_t count) {
  switch (platform::WriteWholeFile(name, from, count)) {
    case platform::WriteResult::Written:
      return 0;
    case platform::WriteResult::OpenFailed:
      return 1;
    case platform::WriteResult::WriteFailed:
      return 2;
    case platform::WriteResult::CloseFailed:
      return 3;
  }
  return 2;
}

int CFILE::SaveTo(const std::string& name) { return WriteWholeFile(name, GetData(), GetSize()); }

}  // namespace Kestrune::SYSTEM
