/*
 * Covers the pixels of screen-space triangles row by row, shading and writing them in short spans.
 * A strip of two triangles is first offered to the one-texel-per-pixel quad path; if that refuses,
 * or the strip has another length, its triangles are culled and drawn one at a time. Both paths
 * work out clipping and texel positions up front, then hand a row callback to ForRows, which may
 * run it on several threads. Each callback derives everything from its own y and keeps its span on
 * its own stack, so ranges of rows can be drawn in any order.
 */
#include "platform/d3d/rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/d3d/raster_spans.h"
#include "platform/d3d/row_workers.h"

namespace platform::raster {
namespace {

constexpr int kSpan = 256;  // pixels shaded at a time

std::uint32_t Channel(std::uint32_t c, int shift) { return (c >> shift) & 0xFFu; }

std::uint32_t Pick(StageOp op, std::uint32_t t, std::uint32_t d) {
  switch (op) {
    case StageOp::Modulate: return Mul8(t, d);
    case StageOp::Texture: return t;
    default: return d;
  }
}

// The alpha stage decides the top channel alone; the three colour channels share the colour stage.
inline std::uint32_t Shade(const States& s, std::uint32_t t, std::uint32_t d) {
  return Pick(s.alpha, Channel(t, 24), Channel(d, 24)) << 24 | Pick(s.color, Channel(t, 16), Channel(d, 16)) << 16 |
         Pick(s.color, Channel(t, 8), Channel(d, 8)) << 8 | Pick(s.color, Channel(t, 0), Channel(d, 0));
}

// True when shading leaves the texel as it is, whatever it holds.
bool ShadeIsIdentity(const States& s, std::uint32_t diffuse) {
  // Modulating by 255 returns the texel, since (t * 255 + 127) / 255 is t. A Diffuse stage
  // replaces the texel and so is never an identity.
  const bool colorKept = s.color == StageOp::Texture || (s.color == StageOp::Modulate && (diffuse & 0xFFFFFF) == 0xFFFFFF);
  const bool alphaKept = s.alpha == StageOp::Texture || (s.alpha == StageOp::Modulate && (diffuse >> 24) == 0xFF);
  return colorKept && alphaKept;
}

// The one pair of factors that spans::Blend implements; other pairs take the general loop in
// WriteRow.
bool StandardBlend(const States& s) {
  return s.blend && s.srcBlend == D3DBLEND_SRCALPHA && s.destBlend == D3DBLEND_INVSRCALPHA;
}

std::uint32_t Factor(std::uint32_t blend, std::uint32_t alpha) {
  switch (blend) {
    case D3DBLEND_ZERO: return 0;
    case D3DBLEND_SRCALPHA: return alpha;
    case D3DBLEND_INVSRCALPHA: return 255 - alpha;
    default: return 255;
  }
}

// src and dst must not overlap. Without blending the source alpha is stored along with the
// colours.
void WriteRow(const States& s, std::uint32_t* dst, const std::uint32_t* src, int n) {
  if (!s.blend) {
    std::memcpy(dst, src, static_cast<size_t>(n) * sizeof *dst);
  } else if (StandardBlend(s)) {
    spans::Blend(dst, src, n);
  } else {
    for (int i = 0; i < n; ++i) {
      const std::uint32_t a = src[i] >> 24, sf = Factor(s.srcBlend, a), df = Factor(s.destBlend, a);
      std::uint32_t out = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        // Two full factors can sum past a byte: with both at 255, 200 over 100 gives 300, which
        // the next line holds at 255 so that it cannot spill into the channel above.
        const std::uint32_t c = (Channel(src[i], shift) * sf + Channel(dst[i], shift) * df + 127) / 255;
        out |= std::min(c, 255u) << shift;
      }
      dst[i] = out;
    }
  }
}

void ShadeRow(const States& s, std::uint32_t diffuse, std::uint32_t* row, int n) {
  // Texture alone is texture x 255, so these come down to one multiply.
  const auto factor = [&](StageOp op, std::uint32_t mask) { return op == StageOp::Modulate ? diffuse & mask : mask; };
  // With colour modulated, alpha from the texture and diffuse 0x80FF4020, the factors are
  // 0xFFFF4020: the 0xFF on top keeps the texel's alpha. A Diffuse stage ignores the texel, which
  // no factor can express, so it goes pixel by pixel.
  if (s.color != StageOp::Diffuse && s.alpha != StageOp::Diffuse) {
    spans::Multiply(row, n, factor(s.alpha, 0xFF000000u) | factor(s.color, 0xFFFFFFu));
    return;
  }
  for (int i = 0; i < n; ++i) row[i] = Shade(s, row[i], diffuse);
}

// Large draws share their rows out; each row's pixels come out the same
// whichever thread draws it.
template <typename Rows>
void ForRows(const Target& target, int y0, int y1, int width, const Rows& rows) {
  constexpr int kSharedPixels = 16384;
  // Widened before multiplying so that large sizes cannot overflow. 127 rows of 128 pixels stay on
  // the calling thread; 128 rows are shared.
  if (static_cast<long long>(y1 - y0) * width < kSharedPixels) {
    rows(y0, y1);
    return;
  }
  (target.workers ? *target.workers : RowWorkers::Shared()).Run(y0, y1, rows);
}

int Wrap(long long texel, int size) {
  // Masking also wraps negative texels: -1 in a size of 8 gives 7. For other sizes % keeps the
  // sign, so -1 in a size of 6 leaves -1 and needs the size added to give 5.
  if ((size & (size - 1)) == 0) return static_cast<int>(texel & (size - 1));
  const long long m = texel % size;
  return static_cast<int>(m < 0 ? m + size : m);
}

// The texels along a run, with positions u and v in 32.32 fixed point
// stepping by du and dv. (aheadU, aheadV) leads to the texel the same
// pixel a few rows further down takes: fetching it early lets its memory
// arrive by the time that row is drawn.
void Fetch(const Texture& t, long long u, long long v, long long du, long long dv, long long aheadU,
           long long aheadV, std::uint32_t* span, int m) {
  if (!t.pixels) {
    std::fill(span, span + m, 0xFFFFFFFFu);
    return;
  }
  // Both sizes must be powers of two for plain masks to wrap. The shift by 32 rounds down, so a
  // position of -0.25 becomes texel -1 and then the last one.
  if ((t.width & (t.width - 1)) == 0 && (t.height & (t.height - 1)) == 0) {
    const std::uint32_t* const texels = t.pixels;
    const long long w = t.width, wm = t.width - 1, hm = t.height - 1;
    for (int i = 0; i < m; ++i, u += du, v += dv) {
      // The position ahead is wrapped like the real one, so the address stays within the texture.
      __builtin_prefetch(texels + (((v + aheadV) >> 32) & hm) * w + (((u + aheadU) >> 32) & wm));
      span[i] = texels[((v >> 32) & hm) * w + ((u >> 32) & wm)];
    }
    return;
  }
  for (int i = 0; i < m; ++i, u += du, v += dv)
    span[i] = t.pixels[static_cast<size_t>(Wrap(v >> 32, t.height)) * t.width + Wrap(u >> 32, t.width)];
}

// An attribute's value over the screen as a plane: value = a + dx * (x - x0) + dy * (y - y0).
struct Plane {
  double a = 0, dx = 0, dy = 0;
  double At(double x, double y, double x0, double y0) const { return a + dx * (x - x0) + dy * (y - y0); }
};

// Solves for the plane through three values; area is twice the signed area and must not be zero.
// With p (0,0), q (4,0), r (0,2) and values 0, 8, 6, area is 8, dx is 16 / 8 = 2 and dy is 24 / 8
// = 3.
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
  // A centre exactly on an edge counts only for a top or left one. Two triangles that share an
  // edge run along it in opposite directions, so just one of them claims the pixel and blending
  // does not hit it twice.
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
  // With y down and the inside at E >= 0, a top edge runs rightwards and a left edge runs upwards.
  e.topLeft = (e.dy == 0 && e.dx > 0) || e.dy < 0;
  return e;
}

}  // namespace

bool DrawAlignedQuad(const Target& target, const Texture& texture, const States& states, const Vertex* v) {
  const Vertex &tl = v[0], &tr = v[1], &bl = v[2], &br = v[3];
  if (tl.y != tr.y || bl.y != br.y || tl.x != bl.x || tr.x != br.x) return false;
  if (tl.u != bl.u || tr.u != br.u || tl.v != tr.v || bl.v != br.v) return false;
  if (tl.diffuse != tr.diffuse || tl.diffuse != bl.diffuse || tl.diffuse != br.diffuse) return false;
  // In strip order this quad turns clockwise, so under D3DCULL_CW it is left to the general path
  // to cull. The negated comparisons also turn away NaN.
  if (!(tr.x > tl.x) || !(bl.y > tl.y) || states.cull == D3DCULL_CW) return false;
  const double w = texture.width, h = texture.height;
  // Exactly one texel per pixel: a quad 64 pixels wide on a 256-wide texture must span 0.25 in u.
  // A mismatch only costs the fast path.
  if (static_cast<double>(tr.u - tl.u) * w != static_cast<double>(tr.x) - tl.x) return false;
  if (static_cast<double>(bl.v - tl.v) * h != static_cast<double>(bl.y) - tl.y) return false;

  // Rounding both sides up gives the top-left rule: from 10 to 14 covers pixels 10 to 13, and from
  // 10.5 to 14.5 covers 11 to 14.
  const int x0 = std::max(CeilEdge(tl.x), target.clipLeft);
  const int x1 = std::min(CeilEdge(tr.x), target.clipRight);
  const int y0 = std::max(CeilEdge(tl.y), target.clipTop);
  const int y1 = std::min(CeilEdge(bl.y), target.clipBottom);
  // Nothing is visible, yet the quad qualified; true keeps the caller from trying the general
  // path.
  if (x0 >= x1 || y0 >= y1) return true;
  // Texel of pixel x: floor(u0 * w + x - x_left), the same sum the general path forms.
  const long long tx0 = static_cast<long long>(std::floor(tl.u * w + (x0 - static_cast<double>(tl.x))));
  // Measured from the quad's own top, so clipping skips texels too: a quad at y 10 clipped to
  // start at 12 begins two rows into its texture.
  const long long ty0 = static_cast<long long>(std::floor(tl.v * h + (y0 - static_cast<double>(tl.y))));
  const int n = x1 - x0;
  const int col = Wrap(tx0, texture.width);
  // Rows are wrapped one at a time below, but columns are read as one contiguous run.
  if (texture.pixels && col + n > texture.width) return false;  // would wrap inside a row

  const bool identity = ShadeIsIdentity(states, tl.diffuse);
  ForRows(target, y0, y1, n, [&](int first, int last) {
    std::uint32_t span[kSpan];
    for (int y = first; y < last; ++y) {
      const int row = Wrap(ty0 + (y - y0), texture.height);
      std::uint32_t* dst = target.pixels + static_cast<size_t>(y) * target.pitch + x0;
      const std::uint32_t* src =
          texture.pixels ? texture.pixels + static_cast<size_t>(row) * texture.width + col : nullptr;
      for (int done = 0; done < n; done += kSpan) {
        const int m = std::min(kSpan, n - done);
        if (src && identity && !states.blend) {
          std::memcpy(dst + done, src + done, static_cast<size_t>(m) * sizeof *dst);
          continue;
        }
        const std::uint32_t* in = src ? src + done : nullptr;
        // An unchanged texel row is blended straight from the texture; the span is filled only
        // when shading alters it or white must stand in for absent pixels.
        if (!identity || !in) {
          for (int i = 0; i < m; ++i) span[i] = in ? in[i] : 0xFFFFFFFFu;
          ShadeRow(states, tl.diffuse, span, m);
          in = span;
        }
        WriteRow(states, dst + done, in, m);
      }
    }
  });
  return true;
}

void DrawTriangle(const Target& target, const Texture& texture, const States& states, const Vertex& a0,
                  const Vertex& b0, const Vertex& c0) {
  const Vertex* a = &a0;
  const Vertex* b = &b0;
  const Vertex* c = &c0;
  const double area = (static_cast<double>(b->x) - a->x) * (static_cast<double>(c->y) - a->y) -
                      (static_cast<double>(b->y) - a->y) * (static_cast<double>(c->x) - a->x);
  // A NaN in any x or y makes the area NaN, so this also keeps NaN from CeilEdge and FloorEdge.
  if (area == 0 || std::isnan(area)) return;
  // Gives either winding a positive area, which the edges need for an inside of E >= 0. Culling
  // has to happen before this call, as the winding is lost here.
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
  // The row or column at the maximum is kept as a candidate; the edge tests decide whether it is
  // covered.
  const int y1 = std::min(FloorEdge(maxY) + 1, target.clipBottom);
  const int xLo = std::max(CeilEdge(minX), target.clipLeft);
  const int xHi = std::min(FloorEdge(maxX) + 1, target.clipRight);
  const bool identity = flat && ShadeIsIdentity(states, a->diffuse);

  ForRows(target, y0, y1, xHi - xLo, [&](int first, int last) {
    std::uint32_t span[kSpan];
    for (int y = first; y < last; ++y) {
      // The covered run of this row: each edge bounds x on one side.
      double lo = xLo, hi = xHi - 1;
      for (const Edge& e : edges) {
        const double slope = -e.dy;  // dE/dx
        const double base = e.At(0, y);
        if (slope == 0) {
          // A horizontal edge accepts or rejects the whole row. Later edges only raise lo or lower
          // hi, so a rejected row stays empty.
          if (!(base > 0 || (base == 0 && e.topLeft))) lo = hi + 1;
        } else if (slope > 0) {
          // One pixel of slack covers rounding in the division. With base -7 and slope 2 the
          // crossing is 3.5, so lo becomes 3 and the exact test below moves it to 4.
          lo = std::max(lo, std::ceil(-base / slope) - 1);
        } else {
          hi = std::min(hi, std::floor(-base / slope) + 1);
        }
      }
      // Past this check both bounds lie within the clipped columns, so the casts to int cannot
      // overflow.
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
      constexpr double kOne = 4294967296.0, kAhead = 2;
      const long long du = std::llround(pu.dx * kOne), dv = std::llround(pv.dx * kOne);
      const long long aheadU = std::llround(pu.dy * kAhead * kOne), aheadV = std::llround(pv.dy * kAhead * kOne);
      for (int x = xs; x <= xe; x += kSpan) {
        const int m = std::min(kSpan, xe - x + 1);
        // Each span starts afresh from the plane, so the rounding of du and dv builds up over at
        // most 255 steps.
        long long u = static_cast<long long>(std::floor(pu.At(x, y, a->x, a->y) * kOne));
        long long v = static_cast<long long>(std::floor(pv.At(x, y, a->x, a->y) * kOne));
        Fetch(texture, u, v, du, dv, aheadU, aheadV, span, m);
        if (flat && !identity) {
          ShadeRow(states, a->diffuse, span, m);
        } else if (!flat) {
          for (int i = 0; i < m; ++i) {
            std::uint32_t d = 0;
            for (int k = 0; k < 4; ++k) {
              // Clamped while still a double, because converting a negative value to unsigned is
              // undefined. A channel going from 0 to 255 over 10 pixels is 76.5 at the third step
              // and rounds to 77.
              const double ch = std::clamp(std::round(pc[k].At(x + i, y, a->x, a->y)), 0.0, 255.0);
              d |= static_cast<std::uint32_t>(ch) << (8 * k);
            }
            span[i] = Shade(states, span[i], d);
          }
        }
        WriteRow(states, dst + x, span, m);
      }
    }
  });
}

// v must hold triangles + 2 vertices. Triangles are drawn in strip order, which matters when they
// blend.
void DrawStrip(const Target& target, const Texture& texture, const States& states, const Vertex* v,
               int triangles) {
  if (triangles == 2 && DrawAlignedQuad(target, texture, states, v)) return;
  for (int i = 0; i < triangles; ++i) {
    // Every other triangle of a strip runs the other way round.
    const Vertex& p = v[i];
    // Vertices 0 to 3 give triangles (0, 1, 2) and (1, 3, 2), so one winding test serves the whole
    // strip.
    const Vertex& q = i % 2 ? v[i + 2] : v[i + 1];
    const Vertex& r = i % 2 ? v[i + 1] : v[i + 2];
    // A cross product of zero passes both tests; DrawTriangle then drops the triangle for having
    // no area.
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
