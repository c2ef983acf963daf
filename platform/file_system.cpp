#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <vector>

namespace platform {

namespace {

enum class Kind { File, Directory };

bool IsKind(const std::string& path, Kind kind) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return kind == Kind::File ? S_ISREG(st.st_mode) : S_ISDIR(st.st_mode);
}

unsigned char FoldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Windows compared names by character: only single-byte letters fold.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    if (IsSjisLeadByte(ca) && i + 1 < a.size()) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (FoldAscii(ca) != FoldAscii(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::vector<std::string> SplitComponents(std::string_view path) {
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (IsSjisLeadByte(c) && i + 1 < path.size()) {
      parts.back().append(path.substr(i, 2));
      ++i;
    } else if (c == '/' || c == '\\') {
      parts.emplace_back();
    } else {
      parts.back().push_back(static_cast<char>(c));
    }
  }
  return parts;
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// The entry of `folder` whose name matches `name` ignoring case and is of
// `kind`; the smallest such name when several match, so the choice is stable.
bool FindEntry(const std::string& folder, const std::string& name, Kind kind, std::string* found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  bool any = false;
  std::string best;
  while (dirent* entry = ::readdir(dir)) {
    const std::string_view candidate(entry->d_name);
    if (!SameIgnoringCase(candidate, name)) continue;
    if (!IsKind(Join(folder, std::string(candidate)), kind)) continue;
    if (!any || candidate < best) best = candidate;
    any = true;
  }
  ::closedir(dir);
  if (any) *found = Join(folder, best);
  return any;
}

// Walks `parts` from the current folder (or the root when the first part is
// empty), each step exact first, then ignoring case.
bool ResolveParts(const std::vector<std::string>& parts, Kind last, std::string* found) {
  std::string at;
  std::size_t first = 0;
  if (parts.size() > 1 && parts[0].empty()) {
    at = "/";
    first = 1;
  }
  for (std::size_t i = first; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool isLast = i + 1 == parts.size();
    const Kind kind = isLast ? last : Kind::Directory;
    if (part.empty() && !isLast) continue;  // doubled separator
    const std::string exact = Join(at, part);
    if (IsKind(exact, kind)) {
      at = exact;
    } else if (part.empty() || part == "." || part == ".." || !FindEntry(at, part, kind, &at)) {
      return false;
    }
  }
  *found = at;
  return true;
}

bool WriteAll(int fd, const void* data, std::size_t count) {
  const auto* p = static_cast<const char*>(data);
  while (count > 0) {
    const ssize_t n = ::write(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// WriteWholeFile's temporary: the prefix, then mkstemp's six characters.
constexpr char kWriteTempPrefix[] = ".twtmp";
constexpr std::size_t kWriteTempRandom = 6;

bool IsWriteTempName(std::string_view name) {
  const std::string_view prefix(kWriteTempPrefix);
  if (name.size() != prefix.size() + kWriteTempRandom || !name.starts_with(prefix)) return false;
  for (const char c : name.substr(prefix.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

mode_t NewFileMode() {
  static const mode_t mask = [] {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
  }();
  return 0666 & ~mask;
}

// The descriptors behind the paths WriteTempFile handed out. Never
// destroyed: holders of copies are closed during static destruction.
std::map<std::string, int>& TemporaryCopies() {
  static auto* copies = new std::map<std::string, int>;
  return *copies;
}

// A file in `folder` that has no name, so nothing of it outlives the
// process however it ends.
int OpenUnnamed(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  // A file system without unnamed files: a named one, unlinked at once.
  std::string name = folder + "/APPTMPXXXXXX";
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// A copy's path is its descriptor's, and ordinary opens take the lowest
// free numbers. Copies keep theirs in the upper half of the first 1024,
// rising and starting again at the bottom of that range, so the path of a
// deleted copy does not soon name another file.
int Renumbered(int fd) {
  static int next = 0;
  rlimit limit{};
  const int top = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 1024
                      ? static_cast<int>(limit.rlim_cur)
                      : 1024;
  const int bottom = top / 2;
  if (next < bottom || next >= top) next = bottom;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, next);
  if (moved < 0) return fd;  // no room up there: the number it has
  ::close(fd);
  next = moved + 1;
  return moved;
}

}  // namespace

std::size_t LastSeparator(std::string_view path) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (IsSjisLeadByte(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '/' || c == '\\') {
      last = i;
    }
  }
  return last;
}

bool FindFile(std::string_view path, std::string* found) {
  if (path.empty()) return false;
  return ResolveParts(SplitComponents(path), Kind::File, found);
}

InputFile::~InputFile() { Close(); }

InputFile::InputFile(InputFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

InputFile::OpenResult InputFile::Open(std::string_view path) {
  Close();
  std::string found;
  if (!FindFile(path, &found)) return OpenResult::Missing;
  fd_ = ::open(found.c_str(), O_RDONLY | O_CLOEXEC);
  return fd_ >= 0 ? OpenResult::Opened : OpenResult::Failed;
}

bool InputFile::Size(std::uint64_t* size) const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0 || st.st_size < 0) return false;
  *size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

std::int64_t InputFile::ReadAt(std::uint64_t offset, void* to, std::size_t count) const {
  if (fd_ < 0) return -1;
  auto* p = static_cast<char*>(to);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, p + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

bool InputFile::Close() {
  if (fd_ < 0) return true;
  const int fd = fd_;
  fd_ = -1;
  return ::close(fd) == 0;
}

WriteResult WriteWholeFile(std::string_view path, const void* data, std::size_t count) {
  std::vector<std::string> parts = SplitComponents(path);
  const std::string name = parts.back();
  parts.pop_back();
  if (name.empty() || name == "." || name == "..") return WriteResult::OpenFailed;
  std::string folder;
  if (!parts.empty()) {
    if (parts.size() == 1 && parts[0].empty()) {
      folder = "/";
    } else if (!ResolveParts(parts, Kind::Directory, &folder)) {
      return WriteResult::OpenFailed;
    }
  }

  // An existing file of that name under any case is the one replaced; one
  // that may not be written stays as it is.
  std::string target = Join(folder, name);
  struct stat st;
  bool exists = ::stat(target.c_str(), &st) == 0;
  if (!exists) {
    std::string other;
    if (FindEntry(folder, name, Kind::File, &other) && ::stat(other.c_str(), &st) == 0) {
      target = other;
      exists = true;
    }
  }
  mode_t mode = NewFileMode();
  if (exists) {
    if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
      return WriteResult::OpenFailed;
    }
    mode = st.st_mode & 07777;
  }

  std::string temp = Join(folder, std::string(kWriteTempPrefix) + std::string(kWriteTempRandom, 'X'));
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return WriteResult::OpenFailed;
  WriteResult result = WriteResult::Written;
  if (::fchmod(fd, mode) != 0 || !WriteAll(fd, data, count) || ::fsync(fd) != 0) {
    result = WriteResult::WriteFailed;
  }
  if (::close(fd) != 0 && result == WriteResult::Written) result = WriteResult::CloseFailed;
  if (result == WriteResult::Written && ::rename(temp.c_str(), target.c_str()) != 0) {
    result = WriteResult::CloseFailed;
  }
  if (result != WriteResult::Written) {
    ::unlink(temp.c_str());
    return result;
  }
  // The rename itself lasts once the folder is synced.
  const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return result;
}

void RemoveWriteLeftovers(std::string_view folder) {
  std::string found;
  if (!ResolveParts(SplitComponents(folder), Kind::Directory, &found)) return;
  DIR* dir = ::opendir(found.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> leftovers;
  while (dirent* entry = ::readdir(dir)) {
    if (IsWriteTempName(entry->d_name) && IsKind(Join(found, entry->d_name), Kind::File))
      leftovers.push_back(Join(found, entry->d_name));
  }
  ::closedir(dir);
  for (const std::string& path : leftovers) ::unlink(path.c_str());
}

bool WriteTempFile(const void* data, std::size_t count, std::string* path) {
  const char* dir = std::getenv("TMPDIR");
  int fd = OpenUnnamed(dir != nullptr && *dir != '\0' ? dir : "/tmp");
  if (fd < 0) return false;
  fd = Renumbered(fd);
  if (!WriteAll(fd, data, count)) {
    ::close(fd);
    return false;
  }
  *path = "/proc/self/fd/" + std::to_string(fd);
  TemporaryCopies()[*path] = fd;
  return true;
}

bool IsTemporaryCopy(std::string_view path) { return TemporaryCopies().count(std::string(path)) != 0; }

bool DeleteFile(std::string_view path) {
  auto& copies = TemporaryCopies();
  if (auto it = copies.find(std::string(path)); it != copies.end()) {
    ::close(it->second);
    copies.erase(it);
    return true;
  }
  std::string found;
  return FindFile(path, &found) && ::unlink(found.c_str()) == 0;
}

}  // namespace platform
