/*
 * Keeps a picture as a row-major grid of fixed-size textures and paints a rectangle of it as one
 * clipped quad per tile. Create builds the grid, LoadFromMemory decodes a file into the manager's
 * shared scratch surface and copies that into the tiles, and both Draw and DrawContent end in
 * DrawRect. The quads share the manager's one vertex buffer, so each is filled and drawn before
 * the next tile's turn. Device, buffer and scratch surface belong to the manager, which must
 * outlive the image.
 */
#include "engine/graphics/cdximage.h"

#include <cstring>

#include "engine/graphics/cdximagemanager.h"
#include "engine/graphics/layer_matrix.h"

using namespace platform;

namespace Kestrune::GRAPHICS {
namespace {

// Where an aligned edge lands: width halves by integer division.
double AlignedOrigin(double at, int size, int align) {
  if (align == 1) return at - size / 2;
  if (align == 2) return at - size;
  return at;
}

// Half the size is exact here, not cut to a whole number as in AlignedOrigin. A centred width of 5
// at 100 starts at 98 and turns about 100.5, the middle of the five pixels drawn.
double Pivot(double origin, int size, int align) {
  if (align == 1) return origin + size * 0.5;
  if (align == 2) return origin + size;
  return origin;
}

// Field order and size must follow kVertexFormat: position with rhw, diffuse, one texture pair, 16
// + 4 + 8 = 28 bytes. The assert below checks the size only, not the order.
struct QuadVertex {
  float x, y, z, rhw;
  D3DCOLOR diffuse;
  float u, v;
};
static_assert(sizeof(QuadVertex) == CDXIMAGE::kVertexSize);

}  // namespace

CDXIMAGE::CDXIMAGE(CDXIMAGEMANAGER* owner) : manager(owner) {
  ClearTiles();
  ClearInfo();
}

void CDXIMAGE::ClearTiles() {
  tiles.clear();
  tileSize = 0;
  tiled = 0;
  created = 0;
}

void CDXIMAGE::ClearInfo() {
  contentWidth = contentHeight = 0;
  allocatedWidth = allocatedHeight = 0;
  columns = rows = 0;
}

int CDXIMAGE::Create(int width, int height) {
  // Release comes before the clears: ClearTiles empties the vector without releasing the textures,
  // and it resets the created flag that ReleaseTiles tests.
  ReleaseTiles();
  ClearTiles();
  ClearInfo();
  // Rounds up to whole tiles: 800x600 gives 1055 / 256 = 4 columns and 855 / 256 = 3 rows. A zero
  // or negative size gives an empty grid.
  columns = width > 0 ? (width + kTileSize - 1) / kTileSize : 0;
  rows = height > 0 ? (height + kTileSize - 1) / kTileSize : 0;
  contentWidth = allocatedWidth = width;
  contentHeight = allocatedHeight = height;
  tileSize = kTileSize;
  tiled = 1;
  tiles.assign(static_cast<size_t>(columns) * rows, nullptr);
  for (Direct3DTexture8*& tile : tiles)
    manager->device->CreateTexture(kTileSize, kTileSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &tile);
  created = 1;
  return 0;
}

int CDXIMAGE::ReleaseTiles() {
  if (created != 1 || tiles.empty()) return 0;
  for (Direct3DTexture8*& tile : tiles) {
    if (tile) tile->Release();
    tile = nullptr;
  }
  tiles.clear();
  tiles.shrink_to_fit();
  created = 0;
  return 0;
}

void CDXIMAGE::Clear() {
  for (Direct3DTexture8* tile : tiles) {
    D3DLOCKED_RECT locked;
    if (tile == nullptr || Failed(tile->LockRect(0, &locked, nullptr, 0))) continue;
    // Row by row, since the pitch may be wider than the 1024 bytes of a tile's row.
    for (int r = 0; r < kTileSize; ++r)
      std::memset(static_cast<std::uint8_t*>(locked.pBits) + r * locked.Pitch, 0, kTileSize * 4);
    tile->UnlockRect(0);
  }
}

HRESULT CDXIMAGE::LoadFromMemory(Rect rect, const void* data, std::size_t size) {
  if (data == nullptr) return D3DERR_INVALIDCALL;
  if (rect.right < 1) rect = Rect{0, 0, allocatedWidth, allocatedHeight};
  // Set before decoding, so the content size changes even when the decode then fails.
  contentWidth = rect.Width();
  contentHeight = rect.Height();

  Direct3DSurface8* surface = manager->decodeSurface;
  if (surface == nullptr) return D3DERR_INVALIDCALL;
  HRESULT hr = D3DXLoadSurfaceFromFileInMemory(surface, nullptr, nullptr, data, size, nullptr, D3DX_FILTER_NONE,
                                               0xFF00FF00u, nullptr);
  if (Failed(hr)) return hr;

  D3DLOCKED_RECT source;
  hr = surface->LockRect(&source, nullptr, D3DLOCK_READONLY);
  if (Failed(hr)) return hr;
  for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
    // Tile 5 of a four-column grid starts at (256, 256).
    const int tx = i % columns * kTileSize, ty = i / columns * kTileSize;
    // The surface holds 4 x 3 tiles; tiles beyond it keep what they hold.
    if (tiles[i] == nullptr || tx + kTileSize > surface->Width() || ty + kTileSize > surface->Height()) continue;
    D3DLOCKED_RECT locked;
    if (Failed(tiles[i]->LockRect(0, &locked, nullptr, 0))) continue;
    for (int r = 0; r < kTileSize; ++r)
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + r * locked.Pitch,
                  static_cast<const std::uint8_t*>(source.pBits) + (ty + r) * source.Pitch + tx * 4, kTileSize * 4);
    tiles[i]->UnlockRect(0);
  }
  return surface->UnlockRect();
}

void CDXIMAGE::Draw(int srcX, int srcY, int width, int height, D3DCOLOR argb, double x, double y, double scaleX,
                    double scaleY, double turns, int alignX, int alignY) {
  const double ox = AlignedOrigin(x, width, alignX), oy = AlignedOrigin(y, height, alignY);
  const D3DXMATRIX m = PivotMatrix(Pivot(ox, width, alignX), Pivot(oy, height, alignY), scaleX, scaleY, turns);
  // The origin is already aligned, so DrawRect gets alignment 0 and does not shift it a second
  // time.
  DrawRect(srcX, srcY, width, height, argb, m, 0, 0, ox, oy);
}

void CDXIMAGE::DrawRect(int srcX, int srcY, int width, int height, D3DCOLOR argb, const D3DXMATRIX& matrix,
                        int alignX, int alignY, double x, double y) {
  Direct3DDevice8* device = manager->device;
  Direct3DVertexBuffer8* buffer = manager->quadBuffer;
  if (buffer == nullptr) return;
  device->SetStreamSource(0, buffer, kVertexSize);
  device->SetVertexShader(kVertexFormat);
  // Direct3D 8 puts pixel centres at whole coordinates; the half-pixel shift lines texels up with
  // pixels.
  x = AlignedOrigin(x, width, alignX) - 0.5;
  y = AlignedOrigin(y, height, alignY) - 0.5;

  // Source edges in 64 bits: a source offset may lie anywhere in the int range.
  const std::int64_t srcRight = static_cast<std::int64_t>(srcX) + width;
  const std::int64_t srcBottom = static_cast<std::int64_t>(srcY) + height;
  for (int i = 0; i < static_cast<int>(tiles.size()); ++i) {
    const int tx = i % columns * kTileSize, ty = i / columns * kTileSize;
    if (tiles[i] == nullptr) continue;
    if (!(tx < srcRight && srcX < tx + kTileSize && ty < srcBottom && srcY < ty + kTileSize)) continue;
    std::uint8_t* bytes = nullptr;
    if (Failed(buffer->Lock(0, 4 * kVertexSize, &bytes, 0))) continue;
    // The part of this tile inside the source, in tile pixels. A source from 200 to 300 takes
    // 200..256 of the first tile and 0..44 of the second. The overlap test above keeps the
    // narrowed 64-bit differences within 1..255.
    const int left = tx < srcX ? srcX - tx : 0;
    const int top = ty < srcY ? srcY - ty : 0;
    const int right = srcRight < tx + kTileSize ? static_cast<int>(srcRight - tx) : kTileSize;
    const int bottom = srcBottom < ty + kTileSize ? static_cast<int>(srcBottom - ty) : kTileSize;
    // Where the tile's own corner would land, so that neighbouring pieces meet: in that example
    // the first covers x to x + 56 and the second x + 56 to x + 100.
    const double px = x + tx - srcX, py = y + ty - srcY;
    const double cornerX[4] = {px + left, px + right, px + left, px + right};
    const double cornerY[4] = {py + top, py + top, py + bottom, py + bottom};
    const float cornerU[4] = {left / 256.0f, right / 256.0f, left / 256.0f, right / 256.0f};
    const float cornerV[4] = {top / 256.0f, top / 256.0f, bottom / 256.0f, bottom / 256.0f};
    QuadVertex quad[4];
    for (int k = 0; k < 4; ++k) {
      const D3DXVECTOR2 corner{static_cast<float>(cornerX[k]), static_cast<float>(cornerY[k])};
      D3DXVECTOR4 out;
      D3DXVec2Transform(&out, &corner, &matrix);
      quad[k] = QuadVertex{out.x, out.y, 0.0f, 1.0f, argb, cornerU[k], cornerV[k]};
    }
    std::memcpy(bytes, quad, sizeof quad);
    buffer->Unlock();
    device->SetTexture(0, tiles[i]);
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  }
}

void CDXIMAGE::DrawContent(D3DCOLOR argb, const D3DXMATRIX& matrix, double x, double y, int alignX, int alignY) {
  DrawRect(0, 0, contentWidth, contentHeight, argb, matrix, alignX, alignY, x, y);
}

}  // namespace Kestrune::GRAPHICS
