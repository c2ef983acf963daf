#pragma once
#include "platform/cp932.h"
// Files as the game names them: Shift-JIS paths relative to the current
// folder, '/' or '\' between components, looked up without regard to ASCII
// case when the exact name does not exist. Only regular files count as files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {


// Position of the last separator of `path` ('/', or a '\' that is not the
// second byte of a two-byte character); npos when it has none.
std::size_t LastSeparator(std::string_view path);

// The path on disk of an existing regular file, exact name first, then
// component by component ignoring ASCII case. False when there is none.
bool FindFile(std::string_view path, std::string* found);

// A file open for reading. Closing reports whether the close succeeded.
class InputFile {
 public:
  enum class OpenResult { Opened, Missing, Failed };

  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  InputFile(InputFile&& other) noexcept;
  InputFile& operator=(InputFile&& other) noexcept;

  // Missing: no such file (under any case). Failed: it exists but does not open.
  OpenResult Open(std::string_view path);
  bool IsOpen() const { return fd_ >= 0; }
  bool Size(std::uint64_t* size) const;
  // Reads up to `count` bytes at `offset`, retrying short reads; the number
  // read (less only at the end of the file), or -1 on an error.
  std::int64_t ReadAt(std::uint64_t offset, void* to, std::size_t count) const;
  bool Close();

 private:
  int fd_ = -1;
};

// Why a whole-file write failed; the target is left as it was on any failure.
enum class WriteResult { Written, OpenFailed, WriteFailed, CloseFailed };

// Replaces the file with `count` bytes through a temporary file in its folder
// that is synced and renamed over it. A read-only target or a missing folder
// fails at the open.
WriteResult WriteWholeFile(std::string_view path, const void* data, std::size_t count);

// Removes the temporary files WriteWholeFile leaves in `folder` when the
// process dies mid-write. Only for a folder no other process writes to.
void RemoveWriteLeftovers(std::string_view folder);

// Writes `count` bytes to a new temporary copy on the file system of $TMPDIR
// (else /tmp) and gives a path that opens it. The copy has no name in that
// folder: it lasts until DeleteFile of the path or the end of the process,
// and streams opened on it keep reading after that. False when the folder
// or the write fails.
bool WriteTempFile(const void* data, std::size_t count, std::string* path);
// True for a path WriteTempFile gave that has not been deleted.
bool IsTemporaryCopy(std::string_view path);

// Removes a regular file, or a temporary copy; false when there is none or
// it cannot be removed.
bool DeleteFile(std::string_view path);

}  // namespace platform
