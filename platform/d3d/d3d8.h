#pragma once
// The drawing device the engine uses: the Direct3D object and the device,
// with an 800x600 A8R8G8B8 back buffer in memory. The backend's
// GraphicsHost decides whether creation, reset and present succeed and shows
// the finished picture.
#include <cstdint>
#include <vector>

#include "platform/types.h"
#include "platform/window.h"

namespace platform {

enum D3DFORMAT : std::uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
};

enum D3DDEVTYPE : std::uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2 };

inline constexpr std::uint32_t D3D_SDK_VERSION = 220;
inline constexpr std::uint32_t D3DADAPTER_DEFAULT = 0;
inline constexpr std::uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
inline constexpr std::uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
inline constexpr std::uint32_t D3DCLEAR_TARGET = 0x1;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_DEFAULT = 0;
inline constexpr std::uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

enum D3DSWAPEFFECT : std::uint32_t { D3DSWAPEFFECT_DISCARD = 1, D3DSWAPEFFECT_FLIP = 2, D3DSWAPEFFECT_COPY = 3 };

struct D3DDISPLAYMODE {
  std::uint32_t Width = 0, Height = 0, RefreshRate = 0;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DCAPS8 {
  D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
  std::uint32_t MaxStreams = 0;
  std::uint32_t MaxTextureWidth = 0, MaxTextureHeight = 0;
};

struct D3DPRESENT_PARAMETERS {
  std::uint32_t BackBufferWidth = 0, BackBufferHeight = 0;
  D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
  std::uint32_t BackBufferCount = 0;
  std::uint32_t MultiSampleType = 0;
  D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
  WindowHandle hDeviceWindow = nullptr;
  bool Windowed = false;
  bool EnableAutoDepthStencil = false;
  std::uint32_t Flags = 0;
  std::uint32_t FullScreen_RefreshRateInHz = 0;
  std::uint32_t FullScreen_PresentationInterval = 0;
};

using D3DCOLOR = std::uint32_t;

// What a backend provides behind the device.
class GraphicsHost {
 public:
  virtual ~GraphicsHost() = default;
  virtual bool GetDisplayMode(D3DDISPLAYMODE* mode) = 0;
  virtual bool DeviceTypeUsable(D3DDEVTYPE type) = 0;
  virtual HRESULT CreateDevice(D3DDEVTYPE type, std::uint32_t flags, const D3DPRESENT_PARAMETERS& params) = 0;
  virtual HRESULT Reset(const D3DPRESENT_PARAMETERS& params) = 0;
  // What TestCooperativeLevel reports: S_OK, D3DERR_DEVICELOST or
  // D3DERR_DEVICENOTRESET.
  virtual HRESULT CooperativeLevel() = 0;
  // Whether drawing and presenting fail for now (asked on every call).
  virtual bool IsLost() = 0;
  virtual HRESULT Present(const std::uint32_t* pixels, int width, int height) = 0;
  virtual void ReleaseDevice() = 0;
};

class Direct3DDevice8;

class Direct3D8 {
 public:
  explicit Direct3D8(GraphicsHost& host) : host_(host) {}
  HRESULT GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE* mode);
  HRESULT GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE type, D3DCAPS8* caps);
  HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, WindowHandle focusWindow, std::uint32_t flags,
                       D3DPRESENT_PARAMETERS* params, Direct3DDevice8** device);
  std::uint32_t Release();

 private:
  GraphicsHost& host_;
};

// Null when the backend has no graphics at all.
Direct3D8* Direct3DCreate8(std::uint32_t sdkVersion);

class Direct3DDevice8 {
 public:
  Direct3DDevice8(GraphicsHost& host, const D3DPRESENT_PARAMETERS& params);
  ~Direct3DDevice8();
  Direct3DDevice8(const Direct3DDevice8&) = delete;
  Direct3DDevice8& operator=(const Direct3DDevice8&) = delete;

  HRESULT Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color, float z,
                std::uint32_t stencil);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Present(const Rect* source, const Rect* dest, WindowHandle overrideWindow, const void* dirtyRegion);
  HRESULT TestCooperativeLevel();
  HRESULT Reset(D3DPRESENT_PARAMETERS* params);
  std::uint32_t Release();

  // The back buffer as 0xAARRGGBB words, row by row.
  int BackBufferWidth() const { return width_; }
  int BackBufferHeight() const { return height_; }
  std::uint32_t* BackBuffer() { return backBuffer_.data(); }
  const std::uint32_t* BackBuffer() const { return backBuffer_.data(); }
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return params_; }
  bool InScene() const { return inScene_; }

 private:
  bool Lost();

  GraphicsHost& host_;
  D3DPRESENT_PARAMETERS params_;
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> backBuffer_;
  bool inScene_ = false;
};

}  // namespace platform
