#pragma once
// A fresh folder that is the current directory while the object lives, so
// tests can use the game's relative paths; removed with all it holds.
#include <string>

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }

  // Paths are relative to the folder; missing parent folders are made.
  static void Write(const std::string& file, const std::string& bytes);
  static std::string Read(const std::string& file);
  static bool Exists(const std::string& file);
  static void MakeDir(const std::string& dir);
  // Names in a folder, sorted.
  static std::string List(const std::string& dir);

 private:
  std::string path_;
  std::string previous_;
};
