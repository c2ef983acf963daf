#pragma once
// The utility part of the drawing device: image decoding into a surface and
// 4x4 matrices with row vectors (a point is a row, p' = p x M, so
// A x B applies A first).
#include <cstddef>
#include <cstdint>

#include "platform/d3d/d3d8.h"

namespace platform {

inline constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);
inline constexpr std::uint32_t D3DX_FILTER_NONE = 1;

struct D3DXMATRIX {
  float m[4][4];
};

struct D3DXVECTOR2 {
  float x, y;
};

struct D3DXVECTOR4 {
  float x, y, z, w;
};

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out);
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z);
D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float x, float y, float z);
// Positive angles turn +x towards +y (clockwise on a screen whose y points down).
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float radians);
// out = a x b; out may be a or b.
D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b);
// (x, y, 0, 1) x m.
D3DXVECTOR4* D3DXVec2Transform(D3DXVECTOR4* out, const D3DXVECTOR2* v, const D3DXMATRIX* m);

// Decodes an image file held in memory (every format SDL2_image reads) into
// the surface. Only the whole surface as destination, no source rectangle
// and no filtering are supported: the picture lands pixel for pixel at the
// top-left corner, cut at the surface's edges, and every other pixel becomes
// transparent black. A pixel equal to colorKey (when it is not 0) becomes
// transparent black. Undecodable data returns D3DXERR_INVALIDDATA and leaves
// the surface alone. palette and info are not supported and must be null.
HRESULT D3DXLoadSurfaceFromFileInMemory(Direct3DSurface8* surface, const void* palette, const Rect* destRect,
                                        const void* data, std::size_t size, const Rect* srcRect,
                                        std::uint32_t filter, D3DCOLOR colorKey, void* info);

}  // namespace platform
