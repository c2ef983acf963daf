/*
 * Builds an archive in memory and writes it in one go. BuildPack lays out a 12-byte header and a
 * zeroed entry table, then fills each entry as it appends that member's data; WritePack opens the
 * file only after that has succeeded.
 */
#include "tools/pack_writer.h"

#include <cstdio>

namespace tools {

namespace {

void PutLe32(std::string* out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) (*out)[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

bool BuildPack(int version, const std::vector<PackInput>& members, std::string* archive) {
  if (version < 1 || version > 3) return false;
  const std::size_t nameSize = version == 3 ? 256 : 64;
  // The name field plus two 4-byte numbers in version 1 and three in the later ones: 64 + 8, 64 +
  // 12 and 256 + 12.
  const std::size_t entrySize = version == 1 ? 72 : version == 2 ? 76 : 268;
  for (const PackInput& m : members) {
    if (m.name.size() > nameSize) return false;
  }
  std::string out(12 + entrySize * members.size(), '\0');
  out.replace(0, 7, "PackDat");
  out[7] = static_cast<char>('0' + version);
  PutLe32(&out, 8, static_cast<std::uint32_t>(members.size()));
  for (std::size_t i = 0; i < members.size(); ++i) {
    const PackInput& m = members[i];
    const std::size_t entry = 12 + entrySize * i;
    out.replace(entry, m.name.size(), m.name);
    // The current size is the member's offset, so this must come before its data is appended. With
    // two version 1 members, the first of 5 bytes, the offsets are 156 and 161.
    PutLe32(&out, entry + nameSize, static_cast<std::uint32_t>(out.size()));
    PutLe32(&out, entry + nameSize + 4, static_cast<std::uint32_t>(m.data.size()));
    if (version > 1) {
      PutLe32(&out, entry + nameSize + 8, m.readCount.value_or(static_cast<std::uint32_t>(m.data.size())));
    }
    out += m.data;
  }
  *archive = std::move(out);
  return true;
}

bool WritePack(const std::string& path, int version, const std::vector<PackInput>& members) {
  std::string archive;
  if (!BuildPack(version, members, &archive)) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(archive.data(), 1, archive.size(), file) == archive.size();
  // fclose stands first so that the file is closed even after a short write, and an error while
  // flushing counts as failure.
  return std::fclose(file) == 0 && written;
}

}  // namespace tools
