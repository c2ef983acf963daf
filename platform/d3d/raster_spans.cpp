#include "platform/d3d/raster_spans.h"

#include <bit>
#include <cstring>

#include "platform/d3d/rasterizer.h"

#if defined(TW_RASTER_SSE2)
#include <emmintrin.h>
#endif

namespace platform::raster::spans {
namespace {

// Both rounding steps below use (t + 128 + ((t + 128) >> 8)) >> 8, which
// equals (t + 127) / 255 for every t up to 255 * 255, the most a product or
// a blend of 8-bit channels reaches.

// Source-alpha blend of one pixel, two channels per multiply.
inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24, ia = 255 - a;
  std::uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * ia + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t ag = ((s >> 8) & 0xFF00FFu) * a + ((d >> 8) & 0xFF00FFu) * ia + 0x800080u;
  ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

inline std::uint32_t MultiplyPixel(std::uint32_t c, std::uint32_t f) {
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) out |= Mul8((c >> shift) & 0xFFu, (f >> shift) & 0xFFu) << shift;
  return out;
}

constexpr int kChunk = 8;

// The blend byte by byte in 16-bit lanes, which compilers vectorise.
void BlendChunk(std::uint32_t* __restrict dst, const std::uint32_t* __restrict src) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t alphas[kChunk];
    for (int p = 0; p < kChunk; ++p) {
      std::uint32_t a = src[p] >> 24;
      a |= a << 8;
      alphas[p] = a | a << 16;
    }
    std::uint8_t s[4 * kChunk], d[4 * kChunk], a[4 * kChunk], out[4 * kChunk];
    std::memcpy(s, src, sizeof s);
    std::memcpy(d, dst, sizeof d);
    std::memcpy(a, alphas, sizeof a);
    for (int i = 0; i < 4 * kChunk; ++i) {
      const std::uint16_t t = static_cast<std::uint16_t>(s[i] * a[i] + d[i] * (255 - a[i]) + 128);
      out[i] = static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
    }
    std::memcpy(dst, out, sizeof out);
  } else {
    for (int i = 0; i < kChunk; ++i) dst[i] = BlendPixel(src[i], dst[i]);
  }
}

}  // namespace

namespace portable {

void Multiply(std::uint32_t* row, int n, std::uint32_t factors) {
  for (int i = 0; i < n; ++i) row[i] = MultiplyPixel(row[i], factors);
}

// Runs of opaque texels are copied and runs of clear ones skipped, eight
// at a time; the rest blends.
void Blend(std::uint32_t* dst, const std::uint32_t* src, int n) {
  int i = 0;
  for (; i + kChunk <= n; i += kChunk) {
    std::uint32_t all = 0xFFFFFFFFu, any = 0;
    for (int k = 0; k < kChunk; ++k) {
      all &= src[i + k];
      any |= src[i + k];
    }
    if ((any >> 24) == 0) continue;
    if ((all >> 24) == 0xFF) {
      std::memcpy(dst + i, src + i, kChunk * sizeof *dst);
      continue;
    }
    BlendChunk(dst + i, src + i);
  }
  for (; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

}  // namespace portable

#if defined(TW_RASTER_SSE2)
namespace sse2 {
namespace {

// (t + 128 + ((t + 128) >> 8)) >> 8 in each 16-bit lane, which is
// (t + 128) * 257 >> 16 for every t this sees.
inline __m128i Divide255(__m128i t) {
  return _mm_mulhi_epu16(_mm_add_epi16(t, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// Two pixels widened to 16-bit lanes blended: s * a + d * (255 - a).
inline __m128i BlendWide(__m128i s, __m128i d) {
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  const __m128i ia = _mm_sub_epi16(_mm_set1_epi16(255), a);
  return Divide255(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, ia)));
}

}  // namespace

void Multiply(std::uint32_t* row, int n, std::uint32_t factors) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i f = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(factors)), zero);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    auto* p = reinterpret_cast<__m128i*>(row + i);
    const __m128i c = _mm_loadu_si128(p);
    const __m128i lo = Divide255(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), f));
    const __m128i hi = Divide255(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), f));
    _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) row[i] = MultiplyPixel(row[i], factors);
}

// Clear texels skipped and opaque ones copied, sixteen at a time where the
// run allows, else four; the rest blended.
void Blend(std::uint32_t* dst, const std::uint32_t* src, int n) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto load = [&](int i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)); };
  auto store = [&](int i, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), v); };
  auto all = [&](__m128i alpha, __m128i value) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, value)) == 0xFFFF;
  };
  auto four = [&](int i, __m128i s) {
    const __m128i alpha = _mm_and_si128(s, alphaMask);
    if (all(alpha, zero)) return;
    if (all(alpha, alphaMask)) {
      store(i, s);
      return;
    }
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    const __m128i lo = BlendWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = BlendWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    store(i, _mm_packus_epi16(lo, hi));
  };
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i s0 = load(i), s1 = load(i + 4), s2 = load(i + 8), s3 = load(i + 12);
    const __m128i any = _mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3));
    if (all(_mm_and_si128(any, alphaMask), zero)) continue;
    const __m128i every = _mm_and_si128(_mm_and_si128(s0, s1), _mm_and_si128(s2, s3));
    if (all(_mm_and_si128(every, alphaMask), alphaMask)) {
      store(i, s0);
      store(i + 4, s1);
      store(i + 8, s2);
      store(i + 12, s3);
      continue;
    }
    four(i, s0);
    four(i + 4, s1);
    four(i + 8, s2);
    four(i + 12, s3);
  }
  for (; i + 4 <= n; i += 4) four(i, load(i));
  for (; i < n; ++i) dst[i] = BlendPixel(src[i], dst[i]);
}

}  // namespace sse2
#endif

}  // namespace platform::raster::spans
