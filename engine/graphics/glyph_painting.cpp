// CDXIMAGE::DrawText: Shift-JIS text painted glyph by glyph into the
// manager's glyph surface, then copied raw into the image's tiles.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/graphics/cdximage.h"
#include "engine/graphics/cdximagemanager.h"
#include "platform/cp932.h"

using namespace platform;

namespace Kestrune::GRAPHICS {
namespace {

// One character from p; 0 at the end of the text (a lead byte without its
// trail byte ends it too).
std::uint32_t NextCode(const unsigned char*& p) {
  // The pointer stays put when 0 is returned and otherwise moves past the code, by one or two
  // bytes.
  if (*p == 0) return 0;
  if (platform::IsSjisLeadByte(*p)) {
    if (p[1] == 0) return 0;
    // Lead byte high, trail byte low: 0x81 0x40 becomes 0x8140, the full-width space.
    const std::uint32_t code = static_cast<std::uint32_t>(p[0]) << 8 | p[1];
    p += 2;
    return code;
  }
  return *p++;
}

constexpr std::uint32_t kFullWidthSpace = 0x8140;

// Sets [0, width) x [from, to) of the locked scratch to 0, cut at its edges.
void ClearRows(const D3DLOCKED_RECT& locked, int width, int from, int to) {
  // The box may be larger than the scratch surface; the clamps keep memset, at four bytes a pixel,
  // inside the locked memory.
  width = std::min(width, CDXIMAGEMANAGER::kScratchWidth);
  from = std::max(from, 0);
  to = std::min(to, CDXIMAGEMANAGER::kScratchHeight);
  if (width <= 0) return;
  for (int r = from; r < to; ++r) std::memset(static_cast<std::uint8_t*>(locked.pBits) + r * locked.Pitch, 0, width * 4);
}

}  // namespace

void CDXIMAGE::DrawText(const char* text, int x, int y, D3DCOLOR argb, FontHandle font, SIZE* extentOut,
                        int boxWidth, int boxHeight) {
  DcHandle screen = GetDC(nullptr);
  DcHandle dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  if (dc == nullptr) return;
  FontHandle previous = font ? SelectObject(dc, font) : nullptr;
  if (text == nullptr) text = "";

  SIZE local;
  SIZE* extent = extentOut ? extentOut : &local;
  GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), extent);
  // One side below 1 is enough to replace both, so a box of 200 x 0 also becomes the text's
  // extent.
  if (boxWidth < 1 || boxHeight < 1) {
    boxWidth = extent->cx;
    boxHeight = extent->cy;
  }
  TEXTMETRIC metrics;
  GetTextMetrics(dc, &metrics);
  // GDI measures the string as a single line, line feeds included, so this is the height of one
  // line.
  const int lineHeight = extent->cy;

  // Every line a line feed adds is cleared along with the box.
  int lines = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); std::uint32_t code = NextCode(p);)
    lines += code == '\n';

  Direct3DSurface8* scratch = manager->glyphSurface;
  D3DLOCKED_RECT locked;
  if (scratch && Succeeded(scratch->LockRect(&locked, nullptr, 0))) {
    // The scratch keeps the pixels of earlier calls and the whole box is copied later, so
    // leftovers would show. With a box and line height of 24 and two line feeds, 24 + 2 x 24 = 72
    // rows are cleared, the same height boxHeight reaches in the loop below.
    ClearRows(locked, boxWidth, 0, boxHeight + lines * lineHeight);
    scratch->UnlockRect();
  }

  if (scratch && Succeeded(scratch->LockRect(&locked, nullptr, 0))) {
    const std::uint32_t alphaScale = argb >> 24, rgb = argb & 0xFFFFFFu;
    int penX = 0, lineY = 0;
    std::vector<std::uint8_t> buffer;
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); std::uint32_t code = NextCode(p);) {
      const bool lineFeed = code == '\n';
      const bool painted = !lineFeed && code != ' ' && code != kFullWidthSpace;
      if (lineFeed) {
        lineY += lineHeight;
        boxHeight += lineHeight;
        penX = 0;
      }
      GLYPHMETRICS gm{};
      // The first call only asks for the buffer size, the second fills the buffer. Spaces go
      // through this too, because their gmCellIncX moves the pen.
      const std::uint32_t needed = GetGlyphOutline(dc, code, GGO_GRAY8_BITMAP, &gm, 0, nullptr, &identity);
      std::uint32_t got = GDI_ERROR;
      if (needed != GDI_ERROR) {
        buffer.assign(needed, 0);
        got = GetGlyphOutline(dc, code, GGO_GRAY8_BITMAP, &gm, needed, buffer.data(), &identity);
      }
      if (painted && got != GDI_ERROR) {
        // GDI pads glyph rows to four bytes: a glyph 13 wide has a pitch of 16.
        const std::uint32_t pitch = (gm.gmBlackBoxX + 3) & ~3u;
        for (std::uint32_t r = 0; r < gm.gmBlackBoxY; ++r) {
          // The glyph origin is measured up from the baseline: with an ascent of 20 and an origin
          // of 15, the top row lands at 5.
          const int sy = metrics.tmAscent - gm.gmptGlyphOrigin.y + static_cast<int>(r) + lineY;
          for (std::uint32_t c = 0; c < gm.gmBlackBoxX; ++c) {
            const std::size_t at = static_cast<std::size_t>(r) * pitch + c;
            if (at >= got) break;
            const std::uint32_t v = std::min<std::uint32_t>(buffer[at], 64);
            // Grey levels run from 0 to 64, and full coverage gives 64 x 255 / 65 = 251, not 255.
            // With an argb alpha of 128 the pixel then gets 251 x 128 / 255 = 125.
            const std::uint32_t level = v * 255 / 65;
            const std::uint32_t alpha = level * alphaScale / 255;
            const int sx = gm.gmptGlyphOrigin.x + static_cast<int>(c) + penX;
            // Skipping empty pixels also keeps a neighbour's pixels where glyph boxes overlap,
            // since the write below replaces and does not blend.
            if (alpha == 0 || sx < 0 || sy < 0 || sx >= scratch->Width() || sy >= scratch->Height()) continue;
            auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + sy * locked.Pitch);
            row[sx] = alpha << 24 | rgb;
          }
        }
      }
      // A line feed has just set the pen to 0; adding its advance would indent the new line.
      if (!lineFeed) penX += gm.gmCellIncX;
    }
    scratch->UnlockRect();
  }

  // The box, raw, into every tile it overlaps (and only where the scratch has pixels).
  D3DLOCKED_RECT source;
  if (scratch && boxWidth > 0 && boxHeight > 0 && Succeeded(scratch->LockRect(&source, nullptr, D3DLOCK_READONLY))) {
    const int right = x + std::min(boxWidth, scratch->Width()), bottom = y + std::min(boxHeight, scratch->Height());
    for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
      const int tx = i % columns * kTileSize, ty = i / columns * kTileSize;
      if (tiles[i] == nullptr) continue;
      // The overlap in the tile's own coordinates. Were kTileSize 256, a box from x 200 to 300
      // would give 200 to 256 in the first tile and 0 to 44 in the second. A tile outside the box
      // gets an empty part.
      const Rect part{std::max(x, tx) - tx, std::max(y, ty) - ty, std::min(right, tx + kTileSize) - tx,
                      std::min(bottom, ty + kTileSize) - ty};
      if (part.left >= part.right || part.top >= part.bottom) continue;
      D3DLOCKED_RECT locked;
      if (Failed(tiles[i]->LockRect(0, &locked, &part, 0))) continue;
      for (int r = 0; r < part.Height(); ++r) {
        // Goes back from tile to scratch coordinates. The destination needs no such offset,
        // because its lock already starts at the part's corner.
        const int sx = tx + part.left - x, sy = ty + part.top + r - y;
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + r * locked.Pitch,
                    static_cast<const std::uint8_t*>(source.pBits) + sy * source.Pitch + sx * 4, part.Width() * 4);
      }
      tiles[i]->UnlockRect(0);
    }
    scratch->UnlockRect();
  }

  // The font stays the caller's, so it is taken out of the DC before the DC goes.
  if (font) SelectObject(dc, previous);
  DeleteDC(dc);
}

}  // namespace Kestrune::GRAPHICS
