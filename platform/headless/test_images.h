#pragma once
// Image files made in memory, for tests that load pictures.
#include <cstdint>
#include <vector>

namespace platform {

// argb: width x height 0xAARRGGBB words, row by row.
std::vector<std::uint8_t> EncodePng(const std::vector<std::uint32_t>& argb, int width, int height);
// 24-bit: the alpha bytes are dropped.
std::vector<std::uint8_t> EncodeBmp(const std::vector<std::uint32_t>& argb, int width, int height);

}  // namespace platform
