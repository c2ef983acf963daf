// pack VERSION ARCHIVE FILE...: packs the files under their base names into
// a "PackDat<VERSION>" archive.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "tools/pack_writer.h"

// Reads all the files into memory, in the order given, before anything is written, so an
// unreadable one leaves the archive untouched. Wrong usage returns 2, a failed read or write 1. No
// files at all is accepted and gives an archive with an empty table.
int main(int argc, char** argv) {
  if (argc < 3 || std::string(argv[1]).size() != 1 || argv[1][0] < '1' || argv[1][0] > '3') {
    std::fprintf(stderr, "usage: %s 1|2|3 ARCHIVE FILE...\n", argv[0]);
    return 2;
  }
  std::vector<tools::PackInput> members;
  for (int i = 3; i < argc; ++i) {
    const std::string path = argv[i];
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], path.c_str());
      return 1;
    }
    const std::size_t separator = platform::LastSeparator(path);
    // Only the base name is kept, so a/x.png and b/x.png both become members called x.png.
    members.push_back({separator == std::string::npos ? path : path.substr(separator + 1),
                       std::string(std::istreambuf_iterator<char>(in), {}), std::nullopt});
  }
  if (!tools::WritePack(argv[2], argv[1][0] - '0', members)) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
    return 1;
  }
  return 0;
}
