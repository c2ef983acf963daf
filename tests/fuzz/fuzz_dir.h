#pragma once
// Fuzz inputs reach the readers as files in a fresh folder made once per
// process. Paths are absolute: libFuzzer's own relative paths keep working.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& FuzzDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/twfuzzXXXXXX";
    if (::mkdtemp(pattern) == nullptr) __builtin_trap();
    return std::string(pattern);
  }();
  static const bool removedAtExit = std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(FuzzDir(), ignored);
  }) == 0;
  (void)removedAtExit;
  return dir;
}

// The path of `name` in the fuzz folder, its parent folder made.
inline std::string FuzzPath(const std::string& folder, const std::string& name) {
  const std::string dir = FuzzDir() + "/" + folder;
  ::mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

inline void WriteInput(const std::string& path, const unsigned char* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) __builtin_trap();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}
