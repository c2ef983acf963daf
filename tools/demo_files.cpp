/*
 * Turns a relative path into a file below the root, has the canvas or sound writer fill it, and
 * books the outcome in Done, which ok() and failed() report from.
 */
#include "tools/demo_files.h"

#include <cstdio>
#include <filesystem>
#include <memory>

namespace tools {

DemoFiles::DemoFiles(std::string root) : root_(std::move(root)) {}

std::string DemoFiles::Prepare(const std::string& path) {
  const std::filesystem::path full = std::filesystem::path(root_) / path;
  std::error_code error;
  // An error is not checked here; it shows when the file cannot be opened.
  std::filesystem::create_directories(full.parent_path(), error);
  return full.string();
}

void DemoFiles::Done(const std::string& path, bool ok) {
  written_.push_back(path);
  // Later failures leave the first path in place.
  if (!ok && failed_.empty()) failed_ = path;
}

void DemoFiles::Picture(const std::string& path, const Canvas& canvas) { Done(path, canvas.SavePng(Prepare(path))); }

void DemoFiles::Bytes(const std::string& path, const std::string& bytes) {
  std::FILE* out = std::fopen(Prepare(path).c_str(), "wb");
  bool ok = out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // Closing comes first in the test so that it also happens after a short write.
  if (out) ok = std::fclose(out) == 0 && ok;
  Done(path, ok);
}

void DemoFiles::Wave(const std::string& path, const Samples& samples) { Done(path, WriteWave(Prepare(path), samples)); }

void DemoFiles::Ogg(const std::string& path, const Samples& samples, float quality) {
  Done(path, WriteOggVorbis(Prepare(path), samples, quality));
}

}  // namespace tools
