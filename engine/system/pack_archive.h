#pragma once
// The pack archives: one per folder, named after the folder with ".cab"
// appended, holding members from below that folder under their base names.
#include <cstdint>
#include <string_view>

#include "platform/file_system.h"

namespace Kestrune::SYSTEM {

// A member found by FindPackMember: its archive stays open for the read.
struct PackMember {
  platform::InputFile archive;
  std::uint64_t offset = 0;
  std::uint32_t size = 0;       // the content's size
  std::uint32_t readCount = 0;  // bytes of it stored in the archive, at most `size`
};

// Searches the archive of the request's folder, then those of the folders
// above it; the first archive that reads decides (one whose member offset
// cannot be sought, 2^31 or more, is passed over). 0 found, 4 not found or
// a member whose stored bytes lie outside its archive.
int FindPackMember(std::string_view name, PackMember* member);

}  // namespace Kestrune::SYSTEM
