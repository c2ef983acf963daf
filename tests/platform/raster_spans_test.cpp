/*
 * Checks the span routines that multiply a row by constant factors and blend one row over another.
 * Two tests compare each path built here with the scalar Mul8 and BlendChannel over exhaustive
 * inputs; the third compares the paths with each other on random spans, to cover starts, lengths
 * and tails that the full rows miss.
 */
#include "platform/d3d/raster_spans.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/d3d/rasterizer.h"

using namespace platform::raster;

namespace {

using MultiplyFn = void (*)(std::uint32_t*, int, std::uint32_t);
using BlendFn = void (*)(std::uint32_t*, const std::uint32_t*, int);

struct Path {
  const char* name;
  MultiplyFn multiply;
  BlendFn blend;
};

// The portable path comes first and is always present; the other entry exists only in builds that
// define the macro, so code that uses index 1 must check the size.
const std::vector<Path>& Paths() {
  static const std::vector<Path> paths = {
      {"portable", spans::portable::Multiply, spans::portable::Blend},
#if defined(TW_RASTER_SSE2)
      {"sse2", spans::sse2::Multiply, spans::sse2::Blend},
#endif
  };
  return paths;
}

// Channel 0 is the lowest byte and channel 3 the alpha.
std::uint32_t Channel(std::uint32_t c, int k) { return (c >> (8 * k)) & 0xFFu; }

}  // namespace

TEST(RasterSpans, MultiplyRoundsEveryChannelPairAsMul8) {
  for (const Path& path : Paths()) {
    // Every texel value against every factor, a different channel order in
    // each of the four lanes, so that each lane meets each pair.
    for (std::uint32_t f = 0; f < 256; ++f) {
      std::vector<std::uint32_t> row(256);
      for (std::uint32_t t = 0; t < 256; ++t) row[t] = t << 24 | (255 - t) << 16 | (t ^ 0x5A) << 8 | t;
      // The multiply works in place, so the inputs are copied for the comparison.
      const std::vector<std::uint32_t> in = row;
      const std::uint32_t factors = f << 24 | (255 - f) << 16 | (f ^ 0xA5) << 8 | f;
      path.multiply(row.data(), static_cast<int>(row.size()), factors);
      for (std::uint32_t t = 0; t < 256; ++t)
        for (int k = 0; k < 4; ++k)
          ASSERT_EQ(Channel(row[t], k), Mul8(Channel(in[t], k), Channel(factors, k)))
              << path.name << " texel " << std::hex << in[t] << " factors " << factors << " channel " << k;
    }
  }
}

TEST(RasterSpans, BlendRoundsEveryTripleAsBlendChannel) {
  for (const Path& path : Paths()) {
    for (std::uint32_t a = 0; a < 256; ++a) {
      // One row holds all 65536 pairs of s and d for one alpha. Each colour channel combines them
      // differently but still meets every pair, while the alpha channel has the single pair a over
      // 255 - a.
      std::vector<std::uint32_t> src(256 * 256), dst(256 * 256);
      for (std::uint32_t s = 0; s < 256; ++s)
        for (std::uint32_t d = 0; d < 256; ++d) {
          src[s * 256 + d] = a << 24 | s << 16 | d << 8 | (s ^ d);
          dst[s * 256 + d] = (255 - a) << 24 | d << 16 | s << 8 | (255 - s);
        }
      const std::vector<std::uint32_t> under = dst;
      path.blend(dst.data(), src.data(), static_cast<int>(dst.size()));
      for (size_t i = 0; i < dst.size(); ++i)
        for (int k = 0; k < 4; ++k)
          ASSERT_EQ(Channel(dst[i], k), BlendChannel(Channel(src[i], k), Channel(under[i], k), a))
              << path.name << " src " << std::hex << src[i] << " dst " << under[i] << " channel " << k;
    }
  }
}

// Random runs as layers give them: clear, opaque and soft texels in runs
// of any length, at any start and with any tail.
TEST(RasterSpans, PathsAgreeBitForBitOnRandomSpans) {
  if (Paths().size() < 2) GTEST_SKIP() << "only the portable path is built here";
  // The fixed seed gives the same sequence in each run, so a failing trial number can be
  // reproduced.
  std::mt19937 random(12345);
  // Kind 0 has alpha 0, kind 1 has alpha 255 and the rest have any alpha, so a path with shortcuts
  // for clear or opaque texels is tested on both sides of them.
  auto texel = [&](int kind) {
    const std::uint32_t rgb = random() & 0xFFFFFFu;
    switch (kind) {
      case 0: return rgb;
      case 1: return 0xFF000000u | rgb;
      default: return static_cast<std::uint32_t>(random());
    }
  };
  for (int trial = 0; trial < 2000; ++trial) {
    // The offset moves the start by 0 to 3 pixels, which covers each position within a 16-byte
    // block. Lengths from 0 to 69 include the empty span and tails that do not fill four pixels.
    const int offset = static_cast<int>(random() % 4), n = static_cast<int>(random() % 70);
    std::vector<std::uint32_t> src(offset + n), dst(offset + n);
    for (int i = 0; i < offset + n;) {
      const int kind = static_cast<int>(random() % 3), run = 1 + static_cast<int>(random() % 12);
      for (int k = 0; k < run && i < offset + n; ++k, ++i) {
        src[i] = texel(kind);
        dst[i] = static_cast<std::uint32_t>(random());
      }
    }
    const std::uint32_t factors = static_cast<std::uint32_t>(random());
    std::vector<std::uint32_t> blended[2], multiplied[2];
    for (int p = 0; p < 2; ++p) {
      blended[p] = dst;
      Paths()[p].blend(blended[p].data() + offset, src.data() + offset, n);
      multiplied[p] = src;
      Paths()[p].multiply(multiplied[p].data() + offset, n, factors);
    }
    // The whole vectors are compared, including the pixels before the offset, so a write ahead of
    // the span by one path would show as well.
    ASSERT_EQ(blended[0], blended[1]) << "trial " << trial;
    ASSERT_EQ(multiplied[0], multiplied[1]) << "trial " << trial;
  }
}
