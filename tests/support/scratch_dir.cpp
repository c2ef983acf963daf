/*
 * Moves the whole process into a new temporary folder and back again. The static helpers use
 * whatever directory is current, so they reach the scratch folder just while an object lives, and
 * nested objects must end in reverse order.
 */
#include "tests/support/scratch_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

ScratchDir::ScratchDir() {
  previous_ = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "twtestXXXXXX").string();
  // mkdtemp replaces the X's in place, so the real name is read from pattern afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
  fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
  // The error_code overloads keep a failed clean-up from throwing out of the destructor. The
  // process leaves the folder before it is removed.
  std::error_code error;
  fs::current_path(previous_, error);
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

void ScratchDir::Write(const std::string& file, const std::string& bytes) {
  const fs::path p(file);
  if (p.has_parent_path()) fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ScratchDir::Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that can't be opened reads as an empty string, the same as an empty file.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool ScratchDir::Exists(const std::string& file) { return fs::exists(file); }

void ScratchDir::MakeDir(const std::string& dir) { fs::create_directories(dir); }

std::string ScratchDir::List(const std::string& dir) {
  // The set gives a stable order, since directory_iterator promises none.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
  return out;
}
