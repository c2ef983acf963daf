#include "platform/d3d/rasterizer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace platform::raster {
namespace {

constexpr int kChunk = 8;
constexpr int kSpan = 256;  // pixels shaded at a time

std::uint32_t Channel(std::uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

std::uint32_t Pick(StageOp op, std::uint32_t t, std::uint32_t d) {
  switch (op) {
    case StageOp::Modulate: return Mul8(t, d);
    case StageOp::Texture: return t;
    default: return d;
  }
}

inline std::uint32_t Shade(const States& s, std::uint32_t t, std::uint32_t d) {
  return Pick(s.alpha, Channel(t, 24), Channel(d, 24)) << 24 | Pick(s.color, Channel(t, 16), Channel(d, 16)) << 16 |
         Pick(s.color, Channel(t, 8), Channel(d, 8)) << 8 | Pick(s.color, Channel(t, 0), Channel(d, 0));
}

// True when shading leaves the texel as it is, whatever it holds.
bool ShadeIsIdentity(const States& s, std::uint32_t diffuse) {
  const bool colorKept = s.color == StageOp::Texture || (s.color == StageOp::Modulate && (diffuse & 0xFFFFFF) == 0xFFFFFF);
  const bool alphaKept = s.alpha == StageOp::Texture || (s.alpha == StageOp::Modulate && (diffuse >> 24) == 0xFF);
  return colorKept && alphaKept;
}

bool StandardBlend(const States& s) {
  return s.blend && s.srcBlend == D3DBLEND_SRCALPHA && s.destBlend == D3DBLEND_INVSRCALPHA;
}

// Source-alpha blend of one pixel, two channels per multiply; the rounding
// (x + 128 + ((x + 128) >> 8)) >> 8 equals (x + 127) / 255 for every x a
// blend can produce.
inline std::uint32_t BlendPixel(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24, ia = 255 - a;
  std::uint32_t rb = (s & 0xFF00FFu) * a + (d & 0xFF00FFu) * ia + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t ag = ((s >> 8) & 0xFF00FFu) * a + ((d >> 8) & 0xFF00FFu) * ia + 0x800080u;
  ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// The same blend byte by byte in 16-bit lanes, which vectorise well.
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

// Runs of opaque texels are copied and runs of clear ones skipped, eight
// at a time; the rest blends.
void BlendRow(std::uint32_t* dst, const std::uint32_t* src, int n) {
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

std::uint32_t Factor(std::uint32_t blend, std::uint32_t alpha) {
  switch (blend) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return alpha;
    case D3DBLEND_INVSRCALPHA: return 255 - alpha;
    default: return 255;
  }
}

void WriteRow(const States& s, std::uint32_t* dst, const std::uint32_t* src, int n) {
  if (!s.blend) {
    std::memcpy(dst, src, static_cast<size_t>(n) * sizeof *dst);
  } else if (StandardBlend(s)) {
    BlendRow(dst, src, n);
  } else {
    for (int i = 0; i < n; ++i) {
      const std::uint32_t a = src[i] >> 24, sf = Factor(s.srcBlend, a), df = Factor(s.destBlend, a);
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t c = (Channel(src[i], shift) * sf + Channel(dst[i], shift) * df + 127) / 255;
        out |= std::min(c, 255u) << shift;
      }
      dst[i] = out;
    }
  }
}

void ShadeRow(const States& s, std::uint32_t diffuse, std::uint32_t* row, int n) {
  const bool colorKept = s.color == StageOp::Texture || (s.color == StageOp::Modulate && (diffuse & 0xFFFFFF) == 0xFFFFFF);
  if (colorKept && s.alpha == StageOp::Modulate) {
    // A fading layer: only the alpha changes.
    const std::uint32_t a = diffuse >> 24;
    for (int i = 0; i < n; ++i) row[i] = (row[i] & 0xFFFFFFu) | Mul8(row[i] >> 24, a) << 24;
    return;
  }
  for (int i = 0; i < n; ++i) row[i] = Shade(s, row[i], diffuse);
}

int Wrap(long long texel, int size) {
  if ((size & (size - 1)) == 0) return static_cast<int>(texel & (size - 1));
  const long long m = texel % size;
  return static_cast<int>(m < 0 ? m + size : m);
}

std::uint32_t Sample(const Texture& t, int x, int y) {
  return t.pixels ? t.pixels[static_cast<size_t>(y) * t.width + x] : 0xFFFFFFFFu;
}

// An attribute's value over the screen as a plane: value = a + dx * (x - x0) + dy * (y - y0).
struct Plane {
  double a = 0, dx = 0, dy = 0;
  double At(double x, double y, double x0, double y0) const { return a + dx * (x - x0) + dy * (y - y0); }
};

Plane MakePlane(const Vertex& p, const Vertex& q, const Vertex& r, double fp, double fq, double fr) {
  const double e1x = q.x - p.x, e1y = q.y - p.y, e2x = r.x - p.x, e2y = r.y - p.y;
  const double area = e1x * e2y - e1y * e2x;
  Plane pl;
  pl.a = fp;
  pl.dx = ((fq - fp) * e2y - (fr - fp) * e1y) / area;
  pl.dy = ((fr - fp) * e1x - (fq - fp) * e2x) / area;
  return pl;
}

// Edge i -> j of a triangle whose inside has E >= 0.
struct Edge {
  double ix, iy, dx, dy;
  bool topLeft;
  double At(double x, double y) const { return dx * (y - iy) - dy * (x - ix); }
  bool Covers(double x, double y) const {
    const double e = At(x, y);
    return e > 0 || (e == 0 && topLeft);
  }
};

// Pixel edges of positions far off any target are bounded before they
// become ints (callers pass no NaN).
int CeilEdge(double v) { return static_cast<int>(std::ceil(std::clamp(v, -1e9, 1e9))); }
int FloorEdge(double v) { return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9))); }

Edge MakeEdge(const Vertex& i, const Vertex& j) {
  Edge e{i.x, i.y, static_cast<double>(j.x) - i.x, static_cast<double>(j.y) - i.y, false};
  e.topLeft = (e.dy == 0 && e.dx > 0) || e.dy < 0;
  return e;
}

}  // namespace

bool DrawAlignedQuad(const Target& target, const Texture& texture, const States& states, const Vertex* v) {
  const Vertex &tl = v[0], &tr = v[1], &bl = v[2], &br = v[3];
  if (tl.y != tr.y || bl.y != br.y || tl.x != bl.x || tr.x != br.x) return false;
  if (tl.u != bl.u || tr.u != br.u || tl.v != tr.v || bl.v != br.v) return false;
  if (tl.diffuse != tr.diffuse || tl.diffuse != bl.diffuse || tl.diffuse != br.diffuse) return false;
  if (!(tr.x > tl.x) || !(bl.y > tl.y) || states.cull == D3DCULL_CW) return false;
  const double w = texture.width, h = texture.height;
  if (static_cast<double>(tr.u - tl.u) * w != static_cast<double>(tr.x) - tl.x) return false;
  if (static_cast<double>(bl.v - tl.v) * h != static_cast<double>(bl.y) - tl.y) return false;

  const int x0 = std::max(CeilEdge(tl.x), target.clipLeft);
  const int x1 = std::min(CeilEdge(tr.x), target.clipRight);
  const int y0 = std::max(CeilEdge(tl.y), target.clipTop);
  const int y1 = std::min(CeilEdge(bl.y), target.clipBottom);
  if (x0 >= x1 || y0 >= y1) return true;
  // Texel of pixel x: floor(u0 * w + x - x_left), the same sum the general path forms.
  const long long tx0 = static_cast<long long>(std::floor(tl.u * w + (x0 - static_cast<double>(tl.x))));
  const long long ty0 = static_cast<long long>(std::floor(tl.v * h + (y0 - static_cast<double>(tl.y))));
  const int n = x1 - x0;
  const int col = Wrap(tx0, texture.width);
  if (texture.pixels && col + n > texture.width) return false;  // would wrap inside a row

  const bool identity = ShadeIsIdentity(states, tl.diffuse);
  std::uint32_t span[kSpan];
  for (int y = y0; y < y1; ++y) {
    const int row = Wrap(ty0 + (y - y0), texture.height);
    std::uint32_t* dst = target.pixels + static_cast<size_t>(y) * target.pitch + x0;
    const std::uint32_t* src = texture.pixels ? texture.pixels + static_cast<size_t>(row) * texture.width + col : nullptr;
    for (int done = 0; done < n; done += kSpan) {
      const int m = std::min(kSpan, n - done);
      if (src && identity && !states.blend) {
        std::memcpy(dst + done, src + done, static_cast<size_t>(m) * sizeof *dst);
        continue;
      }
      const std::uint32_t* in = src ? src + done : nullptr;
      if (!identity || !in) {
        for (int i = 0; i < m; ++i) span[i] = in ? in[i] : 0xFFFFFFFFu;
        ShadeRow(states, tl.diffuse, span, m);
        in = span;
      }
      WriteRow(states, dst + done, in, m);
    }
  }
  return true;
}

void DrawTriangle(const Target& target, const Texture& texture, const States& states, const Vertex& a0,
                  const Vertex& b0, const Vertex& c0) {
  const Vertex* a = &a0;
  const Vertex* b = &b0;
  const Vertex* c = &c0;
  const double area = (static_cast<double>(b->x) - a->x) * (static_cast<double>(c->y) - a->y) -
                      (static_cast<double>(b->y) - a->y) * (static_cast<double>(c->x) - a->x);
  if (area == 0 || std::isnan(area)) return;
  if (area < 0) std::swap(b, c);
  const Edge edges[3] = {MakeEdge(*a, *b), MakeEdge(*b, *c), MakeEdge(*c, *a)};

  const double w = texture.width, h = texture.height;
  const Plane pu = MakePlane(*a, *b, *c, a->u * w, b->u * w, c->u * w);
  const Plane pv = MakePlane(*a, *b, *c, a->v * h, b->v * h, c->v * h);
  const bool flat = a->diffuse == b->diffuse && a->diffuse == c->diffuse;
  Plane pc[4];
  for (int k = 0; k < 4; ++k)
    pc[k] = MakePlane(*a, *b, *c, Channel(a->diffuse, 8 * k), Channel(b->diffuse, 8 * k), Channel(c->diffuse, 8 * k));

  const double minY = std::min({a->y, b->y, c->y}), maxY = std::max({a->y, b->y, c->y});
  const double minX = std::min({a->x, b->x, c->x}), maxX = std::max({a->x, b->x, c->x});
  const int y0 = std::max(CeilEdge(minY), target.clipTop);
  const int y1 = std::min(FloorEdge(maxY) + 1, target.clipBottom);
  const int xLo = std::max(CeilEdge(minX), target.clipLeft);
  const int xHi = std::min(FloorEdge(maxX) + 1, target.clipRight);
  const bool identity = flat && ShadeIsIdentity(states, a->diffuse);

  std::uint32_t span[kSpan];
  for (int y = y0; y < y1; ++y) {
    // The covered run of this row: each edge bounds x on one side.
    double lo = xLo, hi = xHi - 1;
    for (const Edge& e : edges) {
      const double slope = -e.dy;  // dE/dx
      const double base = e.At(0, y);
      if (slope == 0) {
        if (!(base > 0 || (base == 0 && e.topLeft))) lo = hi + 1;
      } else if (slope > 0) {
        lo = std::max(lo, std::ceil(-base / slope) - 1);
      } else {
        hi = std::min(hi, std::floor(-base / slope) + 1);
      }
    }
    if (lo > hi) continue;
    int xs = static_cast<int>(lo), xe = static_cast<int>(hi);
    auto inside = [&](int x) {
      return edges[0].Covers(x, y) && edges[1].Covers(x, y) && edges[2].Covers(x, y);
    };
    while (xs <= xe && !inside(xs)) ++xs;
    while (xe >= xs && !inside(xe)) --xe;
    if (xs > xe) continue;

    std::uint32_t* dst = target.pixels + static_cast<size_t>(y) * target.pitch;
    // Texel positions in 32.32 fixed point along the run.
    constexpr double kOne = 4294967296.0;
    const long long du = std::llround(pu.dx * kOne), dv = std::llround(pv.dx * kOne);
    for (int x = xs; x <= xe; x += kSpan) {
      const int m = std::min(kSpan, xe - x + 1);
      long long u = static_cast<long long>(std::floor(pu.At(x, y, a->x, a->y) * kOne));
      long long v = static_cast<long long>(std::floor(pv.At(x, y, a->x, a->y) * kOne));
      for (int i = 0; i < m; ++i, u += du, v += dv) {
        const int tx = Wrap(u >> 32, texture.width);
        const int ty = Wrap(v >> 32, texture.height);
        span[i] = Sample(texture, tx, ty);
      }
      if (flat && !identity) {
        ShadeRow(states, a->diffuse, span, m);
      } else if (!flat) {
        for (int i = 0; i < m; ++i) {
          std::uint32_t d = 0;
          for (int k = 0; k < 4; ++k) {
            const double ch = std::clamp(std::round(pc[k].At(x + i, y, a->x, a->y)), 0.0, 255.0);
            d |= static_cast<std::uint32_t>(ch) << (8 * k);
          }
          span[i] = Shade(states, span[i], d);
        }
      }
      WriteRow(states, dst + x, span, m);
    }
  }
}

void DrawStrip(const Target& target, const Texture& texture, const States& states, const Vertex* v,
               int triangles) {
  if (triangles == 2 && DrawAlignedQuad(target, texture, states, v)) return;
  for (int i = 0; i < triangles; ++i) {
    // Every other triangle of a strip runs the other way round.
    const Vertex& p = v[i];
    const Vertex& q = i % 2 ? v[i + 2] : v[i + 1];
    const Vertex& r = i % 2 ? v[i + 1] : v[i + 2];
    if (states.cull != D3DCULL_NONE) {
      const double cross = (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.y) - p.y) -
                           (static_cast<double>(q.y) - p.y) * (static_cast<double>(r.x) - p.x);
      // With y pointing down a positive cross product turns clockwise.
      if (states.cull == D3DCULL_CW && cross > 0) continue;
      if (states.cull == D3DCULL_CCW && cross < 0) continue;
    }
    DrawTriangle(target, texture, states, p, q, r);
  }
}

}  // namespace platform::raster
