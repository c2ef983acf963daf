// The archive search over any bytes: the archive nearest to the request,
// then a valid parent archive that holds every probed name.
#include <cstring>
#include <string>

#include "engine/system/cfile.h"
#include "engine/system/pack_archive.h"
#include "tests/fuzz/fuzz_dir.h"
#include "tools/pack_writer.h"

using Kestrune::SYSTEM::CFILE;

namespace {

// A member may claim up to 4 GiB of zeros after its stored bytes. Loading
// that is sound, but it is not what this target explores.
constexpr std::uint32_t kLargestContent = 1u << 20;

void Probe(const std::string& name, int capacity) {
  Kestrune::SYSTEM::PackMember member;
  if (Kestrune::SYSTEM::FindPackMember(name, &member) == 0 && member.size > kLargestContent) return;
  CFILE file;
  if (file.Open(name) != 0) {
    if (file.GetData() != nullptr) __builtin_trap();
    return;
  }
  const char* data = file.GetData();
  unsigned sum = 0;
  for (std::uint32_t i = 0; i <= file.GetSize(); ++i) sum += static_cast<unsigned char>(data[i]);
  if (data[file.GetSize()] != '\0') __builtin_trap();
  char line[300];
  if (capacity > static_cast<int>(sizeof line)) capacity = sizeof line;
  for (int i = 0; i < 1000 && file.ReadLine(line, capacity) != 1; ++i) {
    if (capacity > 0 && std::strlen(line) >= static_cast<std::size_t>(capacity)) __builtin_trap();
  }
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  static const bool parent = [] {
    return tools::WritePack(FuzzDir() + "/data.cab", 2, {{"a.bin", "parent a\r\n", {}}, {"b.bin", "parent b", 3u}});
  }();
  if (!parent) __builtin_trap();
  WriteInput(FuzzPath("data", "se.cab"), data, size);
  // The first entry's name, as a request would spell it.
  std::string first;
  if (size > 12) {
    const char* name = reinterpret_cast<const char*>(data + 12);
    first.assign(name, strnlen(name, size - 12 < 256 ? size - 12 : 256));
  }
  const int capacity = size > 0 ? data[size - 1] % 260 - 2 : 256;
  const std::string folder = FuzzDir() + "/data";
  Probe(folder + "/se/a.bin", capacity);
  Probe(folder + "/SE/B.BIN", capacity);
  if (first.find_first_of("/\\") == std::string::npos) Probe(folder + "\\se\\" + first, capacity);
  return 0;
}
