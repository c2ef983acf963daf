#pragma once
// Owns the images of one layer manager, the vertex buffer every quad goes
// through and the two scratch surfaces (decoded files, painted glyphs), and
// sets the render states layer drawing relies on.
#include <vector>

#include "platform/d3d/d3d8.h"

namespace Kestrune::GRAPHICS {

class CDXIMAGE;

class CDXIMAGEMANAGER {
 public:
  explicit CDXIMAGEMANAGER(platform::Direct3DDevice8* device);
  virtual ~CDXIMAGEMANAGER();
  CDXIMAGEMANAGER(const CDXIMAGEMANAGER&) = delete;
  CDXIMAGEMANAGER& operator=(const CDXIMAGEMANAGER&) = delete;

  virtual void ClearDevice();
  virtual void ClearSurfaces();

  // A new image of this size, owned by the manager until it goes.
  CDXIMAGE* CreateImage(int width, int height);
  // Blending with source alpha, texture x diffuse, the whole back buffer as
  // viewport; a failed viewport shows the device error box.
  platform::HRESULT SetRenderStates();

  platform::Direct3DDevice8* device = nullptr;  // not owned
  platform::Direct3DVertexBuffer8* quadBuffer = nullptr;
  int tileSize = 0;
  unsigned char tiled = 0;
  platform::Direct3DSurface8* decodeSurface = nullptr;  // 1024x768 A8R8G8B8
  platform::Direct3DSurface8* glyphSurface = nullptr;   // 1024x768 X8R8G8B8
  int defaultWidth = 0, defaultHeight = 0;
  std::vector<CDXIMAGE*> images;

  static constexpr int kScratchWidth = 1024, kScratchHeight = 768;
};

}  // namespace Kestrune::GRAPHICS
