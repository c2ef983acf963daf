#pragma once
// An image of any size held as a grid of 256x256 A8R8G8B8 tiles, drawn as
// one textured quad per tile with alignment, scale, rotation and colour.
// Pixels are straight (not premultiplied) ARGB.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/d3d/d3d8.h"
#include "platform/d3d/d3dx8.h"
#include "platform/font/gdi_font.h"

namespace Kestrune::GRAPHICS {

class CDXIMAGEMANAGER;

// Alignment: 0 the given x (y) is the left (top) edge, 1 the centre, 2 the
// right (bottom) edge; anything else behaves as 0.
class CDXIMAGE final {
 public:
  explicit CDXIMAGE(CDXIMAGEMANAGER* owner);

  virtual void ClearTiles();
  virtual void ClearInfo();

  // (Re)allocates the grid; a tile that cannot be created stays null and is
  // skipped by everything else. Returns 0.
  int Create(int width, int height);
  // Returns 0.
  int ReleaseTiles();
  // Every pixel transparent black.
  void Clear();
  // Decodes an image file into the tiles, at the top-left; opaque pure
  // green becomes transparent. rect gives the content size (right < 1: the
  // allocated size). A failure is returned and the tiles keep their pixels.
  platform::HRESULT LoadFromMemory(platform::Rect rect, const void* data, std::size_t size);

  // The source rectangle at (x, y) after alignment, scaled and turned about
  // the anchor point (turns: whole turns, clockwise on screen).
  void Draw(int srcX, int srcY, int width, int height, platform::D3DCOLOR argb, double x, double y, double scaleX,
            double scaleY, double turns, int alignX, int alignY);
  // The source rectangle at (x, y) after alignment, every corner through
  // the matrix.
  void DrawRect(int srcX, int srcY, int width, int height, platform::D3DCOLOR argb,
                const platform::D3DXMATRIX& matrix, int alignX, int alignY, double x, double y);
  void DrawContent(platform::D3DCOLOR argb, const platform::D3DXMATRIX& matrix, double x, double y, int alignX,
                   int alignY);

  // Paints Shift-JIS text with the font (null: the default font) into the
  // box (x, y, boxWidth, boxHeight) of the image: glyph coverage becomes
  // the alpha of the colour, everything else in the box transparent black.
  // A box size below 1 takes the text extent; each line feed adds a line.
  // The extent of the whole text goes to extentOut when it is not null.
  void DrawText(const char* text, int x, int y, platform::D3DCOLOR argb, platform::FontHandle font,
                platform::SIZE* extentOut, int boxWidth, int boxHeight);

  CDXIMAGEMANAGER* manager = nullptr;
  std::vector<platform::Direct3DTexture8*> tiles;  // row-major, null = failed tile
  int tileSize = 0;
  unsigned char tiled = 0;
  unsigned char created = 0;
  int contentWidth = 0, contentHeight = 0;
  int allocatedWidth = 0, allocatedHeight = 0;
  int columns = 0, rows = 0;

  static constexpr int kTileSize = 256;
  static constexpr std::uint32_t kVertexFormat = platform::D3DFVF_XYZRHW | platform::D3DFVF_DIFFUSE | platform::D3DFVF_TEX1;
  static constexpr std::uint32_t kVertexSize = 28;
  static constexpr std::uint32_t kQuadBufferBytes = 168;

 private:
  ~CDXIMAGE() = default;
  friend class CDXIMAGEMANAGER;
};

}  // namespace Kestrune::GRAPHICS
