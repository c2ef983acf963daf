/*
 * Builds 4x4 matrices, applies them to flat points, and loads image files into 32-bit surfaces.
 * The matrix builders start from the identity and overwrite the few entries that differ. Loading
 * decodes the bytes into a temporary SDL picture first, and only then locks the surface, copies
 * row by row and zeroes what the picture doesn't cover.
 */
#include "platform/d3d/d3dx8.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out) {
  *out = D3DXMATRIX{};
  for (int i = 0; i < 4; ++i) out->m[i][i] = 1.0f;
  return out;
}

D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  // With row vectors the offset sits in the bottom row, which a point's w of 1 adds in whole.
  out->m[3][0] = x;
  out->m[3][1] = y;
  out->m[3][2] = z;
  return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z) {
  D3DXMatrixIdentity(out);
  out->m[0][0] = x;
  out->m[1][1] = y;
  out->m[2][2] = z;
  return out;
}

D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float radians) {
  D3DXMatrixIdentity(out);
  const float c = std::cos(radians), s = std::sin(radians);
  out->m[0][0] = c;
  out->m[0][1] = s;
  out->m[1][0] = -s;
  out->m[1][1] = c;
  return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b) {
  // Built aside and copied at the end, as writing into out would spoil an operand it aliases.
  D3DXMATRIX r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] = a->m[i][0] * b->m[0][j] + a->m[i][1] * b->m[1][j] + a->m[i][2] * b->m[2][j] + a->m[i][3] * b->m[3][j];
  *out = r;
  return out;
}

D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m) {
  const float x = v->x, y = v->y;
  // z is 0, so row 2 drops out. Moving (1, 2) by (10, 5) gives (11, 7, 0, 1). Nothing is divided
  // by w.
  out->x = x * m->m[0][0] + y * m->m[1][0] + m->m[3][0];
  out->y = x * m->m[0][1] + y * m->m[1][1] + m->m[3][1];
  out->z = x * m->m[0][2] + y * m->m[1][2] + m->m[3][2];
  out->w = x * m->m[0][3] + y * m->m[1][3] + m->m[3][3];
  return out;
}

namespace {

// The caller owns the returned surface and must free it; null means neither attempt, or the
// conversion, succeeded.
SDL_Surface* Decode(const void* data, std::size_t size) {
  if (size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  // The 1 makes the loader close the stream even on failure, so the second attempt needs a new
  // one.
  SDL_Surface* decoded = IMG_Load_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
  // TGA files carry no signature: the loader only tries them when told.
  if (decoded == nullptr) decoded = IMG_LoadTyped_RW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1, "TGA");
  if (decoded == nullptr) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  return argb;
}

}  // namespace

HRESULT D3DXLoadSurfaceFromFileInMemory(Direct3DSurface8* surface, const void* palette, const Rect* destRect,
                                        const void* data, std::size_t size, const Rect* srcRect,
                                        std::uint32_t filter, D3DCOLOR colorKey, void* info) {
  if (surface == nullptr || data == nullptr || size == 0) return D3DERR_INVALIDCALL;
  if (palette || destRect || srcRect || info || filter != D3DX_FILTER_NONE) return D3DERR_INVALIDCALL;
  // Decoding comes before the lock, so bad data neither touches the surface nor counts as a
  // change.
  SDL_Surface* picture = Decode(data, size);
  if (picture == nullptr) return D3DXERR_INVALIDDATA;

  D3DLOCKED_RECT locked;
  const HRESULT hr = surface->LockRect(&locked, nullptr, 0);
  if (Failed(hr)) {
    SDL_FreeSurface(picture);
    return hr;
  }
  const int width = std::min(picture->w, surface->Width());
  const int height = std::min(picture->h, surface->Height());
  SDL_LockSurface(picture);
  for (int y = 0; y < surface->Height(); ++y) {
    // Pitch is in bytes, hence the step on a byte pointer.
    auto* dst = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch);
    int x = 0;
    if (y < height) {
      const auto* src = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(picture->pixels) +
                                                              static_cast<std::ptrdiff_t>(y) * picture->pitch);
      // The key is compared with all 32 bits, alpha included: 0xFF00FF00 matches only fully opaque
      // green.
      for (; x < width; ++x) dst[x] = colorKey != 0 && src[x] == colorKey ? 0u : src[x];
    }
    // x carries on from the copy. A 500x300 picture on an 800x600 surface clears columns 500 to
    // 799, then whole rows from 300 down.
    std::fill(dst + x, dst + surface->Width(), 0u);
  }
  SDL_UnlockSurface(picture);
  SDL_FreeSurface(picture);
  return surface->UnlockRect();
}

}  // namespace platform
