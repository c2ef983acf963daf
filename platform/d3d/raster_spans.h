#pragma once
// The rasterizer's inner loops over a span of ARGB pixels, with the rounding
// of rasterizer.h. Each comes as a portable version and, on x86-64, an SSE2
// one that gives the same bits; the unqualified names are the build's choice.
#include <cstdint>

namespace platform::raster::spans {

namespace portable {
// Each channel c of row[i] becomes Mul8(c, the same channel of factors).
void Multiply(std::uint32_t* row, int n, std::uint32_t factors);
// Source-alpha blend of src over dst, every channel alpha included.
void Blend(std::uint32_t* dst, const std::uint32_t* src, int n);
}  // namespace portable

#if defined(__SSE2__)
#define TW_RASTER_SSE2 1
namespace sse2 {
void Multiply(std::uint32_t* row, int n, std::uint32_t factors);
void Blend(std::uint32_t* dst, const std::uint32_t* src, int n);
}  // namespace sse2
using sse2::Blend;
using sse2::Multiply;
#else
using portable::Blend;
using portable::Multiply;
#endif

}  // namespace platform::raster::spans
