#pragma once
// Writes pack archives ("PackDat1" to "PackDat3"): the entry table, then the
// members' data in table order. A build tool; the game only reads archives.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct PackInput {
  std::string name;  // base name, Shift-JIS; at most the name field's size
  std::string data;
  // Bytes stored and read back; the whole data when unset. A shorter count
  // still stores the whole data but makes the reader fill only that much.
  std::optional<std::uint32_t> readCount;
};

// The archive's bytes for version 1, 2 or 3; false for another version or a
// name longer than its field (a name that fills it has no terminator).
bool BuildPack(int version, const std::vector<PackInput>& members, std::string* archive);

bool WritePack(const std::string& path, int version, const std::vector<PackInput>& members);

}  // namespace tools
