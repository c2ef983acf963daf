/*
 * Creates and holds what the images share: the device pointer, one small vertex buffer and two
 * scratch surfaces. Images come from CreateImage, reach these resources through their back
 * pointer, and stay valid until the manager is destroyed, as none is removed earlier.
 * SetRenderStates prepares the device for the quads that the images draw.
 */
#include "engine/graphics/cdximagemanager.h"

#include "engine/graphics/cdximage.h"
#include "engine/system/cdxmain.h"

using namespace platform;

namespace Kestrune::GRAPHICS {

CDXIMAGEMANAGER::CDXIMAGEMANAGER(Direct3DDevice8* device_) {
  // Both clears run first because they null the very fields filled in below.
  ClearDevice();
  ClearSurfaces();
  device = device_;
  device->CreateVertexBuffer(CDXIMAGE::kQuadBufferBytes, 0, CDXIMAGE::kVertexFormat, D3DPOOL_MANAGED,
                             &quadBuffer);
  tileSize = CDXIMAGE::kTileSize;
  tiled = 1;
  device->CreateImageSurface(kScratchWidth, kScratchHeight, D3DFMT_A8R8G8B8, &decodeSurface);
  device->CreateImageSurface(kScratchWidth, kScratchHeight, D3DFMT_X8R8G8B8, &glyphSurface);
  defaultWidth = 800;
  defaultHeight = 600;
}

CDXIMAGEMANAGER::~CDXIMAGEMANAGER() {
  for (CDXIMAGE* image : images) {
    // The image's destructor is defaulted and releases no textures, so the tiles must go before
    // the delete.
    image->ReleaseTiles();
    delete image;
  }
  if (quadBuffer) quadBuffer->Release();
  if (decodeSurface) decodeSurface->Release();
  if (glyphSurface) glyphSurface->Release();
  images.clear();
}

// Only forgets the pointers; nothing is released. Once the buffer exists, calling this would lose
// the reference the destructor gives back.
void CDXIMAGEMANAGER::ClearDevice() {
  device = nullptr;
  quadBuffer = nullptr;
  tileSize = 0;
  tiled = 0;
}

void CDXIMAGEMANAGER::ClearSurfaces() {
  decodeSurface = nullptr;
  glyphSurface = nullptr;
  defaultWidth = 0;
  defaultHeight = 0;
}

CDXIMAGE* CDXIMAGEMANAGER::CreateImage(int width, int height) {
  auto* image = new CDXIMAGE(this);
  image->Create(width, height);
  images.push_back(image);
  return image;
}

HRESULT CDXIMAGEMANAGER::SetRenderStates() {
  // A negative scale mirrors a quad and reverses its winding; with culling on, it would vanish.
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_LIGHTING, 0);
  // Without a depth test, what is drawn later covers what was drawn before.
  device->SetRenderState(D3DRS_ZENABLE, 0);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);

  D3DVIEWPORT8 viewport;
  Direct3DSurface8* backBuffer = nullptr;
  D3DSURFACE_DESC desc;
  if (Succeeded(device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
    backBuffer->GetDesc(&desc);
    // GetBackBuffer added a reference, which is given back once the size is read.
    backBuffer->Release();
  }
  viewport.Width = desc.Width;
  viewport.Height = desc.Height;
  const HRESULT hr = device->SetViewport(&viewport);
  if (Failed(hr)) SYSTEM::DeviceErrorBox("DirectX ビューポートの設定に失敗しました", hr);
  return hr;
}

}  // namespace Kestrune::GRAPHICS
