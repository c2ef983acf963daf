// demo_data FOLDER: writes the demo data set (pictures, scripts, sounds)
// into FOLDER/data/, the layout the game reads next to its executable.
#include <cstdio>

#include "tools/demo_data.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const tools::DemoDataResult result = tools::WriteDemoData(argv[1]);
  if (!result.ok) {
    std::fprintf(stderr, "%s: cannot write %s/%s\n", argv[0], argv[1], result.failed.c_str());
    return 1;
  }
  std::printf("%s: %zu files in %s\n", argv[0], result.written.size(), argv[1]);
  return 0;
}
