/*
 * Locates a file's content inside the pack archives of its folder and the folders above.
 * FindPackMember lowercases the base name and walks up the path, opening one archive per folder;
 * ScanArchive recognises the format by its tag and reads the entry table in batches until a name
 * matches. Its Scan result decides whether the walk ends or moves up. On success the open archive
 * moves into the PackMember beside the offset and sizes.
 */
#include "engine/system/pack_archive.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kestrune::SYSTEM {

namespace {

struct Layout {
  char tag[9];
  std::size_t entrySize;
  std::size_t nameSize;
  bool hasReadCount;
};

// An entry is the name field, then offset and size, then the stored count where there is one: 64 +
// 8 = 72, 64 + 12 = 76, 256 + 12 = 268 bytes.
constexpr Layout kLayouts[] = {
    {"PackDat1", 72, 64, false},
    {"PackDat2", 76, 64, true},
    {"PackDat3", 268, 256, true},
};

// Entries are read in batches; a count the table cannot hold ends at the
// first short batch.
constexpr std::size_t kBatchEntries = 64;

std::uint32_t Le32(const unsigned char* p) {
  // The bytes are widened to unsigned first, so shifting the top one by 24 cannot run into a sign
  // bit.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Member names compare bytewise lowercased, trail bytes included.
std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = Lower(c);
  return out;
}

enum class Scan { Found, NotFound, Unreadable, OutOfBounds };

Scan ScanArchive(const platform::InputFile& archive, const std::string& key, PackMember* member) {
  unsigned char head[12];
  if (archive.ReadAt(0, head, sizeof head) != static_cast<std::int64_t>(sizeof head)) return Scan::Unreadable;
  const Layout* layout = nullptr;
  for (const Layout& l : kLayouts) {
    if (std::memcmp(head, l.tag, 8) == 0) layout = &l;
  }
  if (layout == nullptr) return Scan::Unreadable;
  const auto count = static_cast<std::int32_t>(Le32(head + 8));
  if (count <= 0) return Scan::NotFound;
  std::uint64_t archiveSize = 0;
  if (!archive.Size(&archiveSize)) return Scan::Unreadable;

  std::vector<unsigned char> batch(kBatchEntries * layout->entrySize);
  std::uint64_t position = sizeof head;
  std::int64_t left = count;
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(left < static_cast<std::int64_t>(kBatchEntries) ? left : kBatchEntries);
    const std::int64_t got = archive.ReadAt(position, batch.data(), want * layout->entrySize);
    if (got < 0) return Scan::Unreadable;
    // Only whole entries count; a cut one is read again at the start of the next batch. A table of
    // 100 entries takes batches of 64 and 36, the second of a 72-byte layout at 12 + 64 * 72 =
    // 4620.
    const std::size_t entries = static_cast<std::size_t>(got) / layout->entrySize;
    if (entries == 0) return Scan::Unreadable;
    for (std::size_t i = 0; i < entries; ++i) {
      const unsigned char* entry = batch.data() + i * layout->entrySize;
      const char* name = reinterpret_cast<const char*>(entry);
      // A name may fill its field without a terminator, hence the bounded length. Of duplicate
      // names the first wins.
      if (Lowered(std::string_view(name, strnlen(name, layout->nameSize))) != key) continue;
      const unsigned char* numbers = entry + layout->nameSize;
      // The numbers are written before the checks below, so the caller may use them only when the
      // search succeeds.
      member->offset = Le32(numbers);
      member->size = Le32(numbers + 4);
      const std::uint32_t stored = layout->hasReadCount ? Le32(numbers + 8) : member->size;
      member->readCount = stored < member->size ? stored : member->size;
      // Offsets of 2^31 and more are a seek that fails.
      if (member->offset >= 0x80000000u) return Scan::Unreadable;
      // Only the stored bytes must lie inside; the rest of the content is zero.
      if (member->offset + member->readCount > archiveSize) return Scan::OutOfBounds;
      return Scan::Found;
    }
    position += entries * layout->entrySize;
    left -= static_cast<std::int64_t>(entries);
  }
  return Scan::NotFound;
}

}  // namespace

int FindPackMember(std::string_view name, PackMember* member) {
  const std::size_t base = platform::LastSeparator(name);
  const std::string key = Lowered(base == std::string_view::npos ? name : name.substr(base + 1));
  if (key.empty()) return 4;  // a folder, not a file
  std::string search(name);
  // For data/bg/a.png this tries data/bg.cab, then data.cab, and gives up when no separator is
  // left.
  for (;;) {
    const std::size_t separator = platform::LastSeparator(search);
    if (separator == std::string::npos || separator == 0) return 4;
    search.resize(separator);
    platform::InputFile archive;
    if (archive.Open(search + ".cab") != platform::InputFile::OpenResult::Opened) continue;
    switch (ScanArchive(archive, key, member)) {
      case Scan::Found:
        member->archive = std::move(archive);
        return 0;
      case Scan::Unreadable:
        continue;  // passed over like a missing archive
      case Scan::NotFound:
      case Scan::OutOfBounds:
        return 4;
    }
  }
}

}  // namespace Kestrune::SYSTEM
