#pragma once
// The whole demo data set: every picture, script and sound the game reads,
// written below one folder (the game's folder: the files go to its data/).
#include <string>
#include <vector>

namespace tools {

struct DemoDataResult {
  bool ok = false;
  std::string failed;                // the first file that could not be written
  std::vector<std::string> written;  // relative paths, in writing order
};

DemoDataResult WriteDemoData(const std::string& root);

}  // namespace tools
