/*
 * Sets up a device with one bound vertex buffer and draws textured quads through it for the
 * platform tests. The constructor fixes the buffer, stride and vertex format once, so a draw only
 * has to refill the buffer, bind a texture and issue the strip. Textures made here belong to the
 * fixture and are released in its destructor.
 */
#include "tests/platform/device_fixture.h"

#include <algorithm>
#include <cstring>

using namespace platform;

DeviceFixture::DeviceFixture() {
  // 168 bytes are six vertices of 28: 16 for the position, 4 for the colour and 8 for the texture
  // coordinates. A strip uses the first four, 112 bytes.
  device->CreateVertexBuffer(168, 0, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1, D3DPOOL_MANAGED, &buffer);
  device->SetStreamSource(0, buffer, 28);
  device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
}

DeviceFixture::~DeviceFixture() {
  // Unbinds the last texture first, so the device no longer refers to it when the list is
  // released.
  device->SetTexture(0, nullptr);
  for (Direct3DTexture8* t : textures) t->Release();
  buffer->Release();
}

void DeviceFixture::SetLayerStates() {
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

Direct3DTexture8* DeviceFixture::MakeTexture(std::uint32_t (*pattern)(int x, int y)) {
  Direct3DTexture8* texture = nullptr;
  device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = pattern(x, y);
  texture->UnlockRect(0);
  textures.push_back(texture);
  return texture;
}

void DeviceFixture::DrawStrip(Direct3DTexture8* texture, const raster::Vertex (&quad)[4]) {
  std::uint8_t* bytes = nullptr;
  buffer->Lock(0, 112, &bytes, 0);
  // quad is a reference to an array, so sizeof gives all four vertices and not the size of a
  // pointer.
  std::memcpy(bytes, quad, sizeof quad);
  buffer->Unlock();
  device->SetTexture(0, texture);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void DeviceFixture::Quad(raster::Vertex (&quad)[4], float x0, float y0, float x1, float y1, float u0, float v0,
                         float u1, float v1, std::uint32_t diffuse) {
  quad[0] = {x0, y0, 0, 1, diffuse, u0, v0};
  quad[1] = {x1, y0, 0, 1, diffuse, u1, v0};
  quad[2] = {x0, y1, 0, 1, diffuse, u0, v1};
  quad[3] = {x1, y1, 0, 1, diffuse, u1, v1};
}

// Writes the back buffer directly, so a viewport does not limit it.
void DeviceFixture::Fill(std::uint32_t argb) { std::fill(device->BackBuffer(), device->BackBuffer() + 800 * 600, argb); }
