#pragma once
// The drawing device the engine uses: the Direct3D object and the device,
// with an 800x600 A8R8G8B8 back buffer in memory. The backend's
// GraphicsHost decides whether creation, reset and present succeed and shows
// the finished picture.
#include <cstdint>
#include <memory>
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

enum D3DPOOL : std::uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
enum D3DRESOURCETYPE : std::uint32_t { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3, D3DRTYPE_VERTEXBUFFER = 6 };
enum D3DBACKBUFFER_TYPE : std::uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };
enum D3DPRIMITIVETYPE : std::uint32_t { D3DPT_TRIANGLELIST = 4, D3DPT_TRIANGLESTRIP = 5 };

// Flexible vertex format bits the device understands.
inline constexpr std::uint32_t D3DFVF_XYZRHW = 0x004;
inline constexpr std::uint32_t D3DFVF_DIFFUSE = 0x040;
inline constexpr std::uint32_t D3DFVF_TEX1 = 0x100;

enum D3DRENDERSTATETYPE : std::uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_LIGHTING = 137,
  D3DRS_COUNT = 256,
};
enum D3DBLEND : std::uint32_t { D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6 };
enum D3DCULL : std::uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };

enum D3DTEXTURESTAGESTATETYPE : std::uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_COUNT = 32,
};
enum D3DTEXTUREOP : std::uint32_t {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
};
// Texture-stage arguments.
inline constexpr std::uint32_t D3DTA_DIFFUSE = 0;
inline constexpr std::uint32_t D3DTA_CURRENT = 1;
inline constexpr std::uint32_t D3DTA_TEXTURE = 2;

inline constexpr std::uint32_t D3DLOCK_READONLY = 0x10;

struct D3DLOCKED_RECT {
  int Pitch = 0;  // bytes
  void* pBits = nullptr;
};

struct D3DSURFACE_DESC {
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
  std::uint32_t Usage = 0;
  D3DPOOL Pool = D3DPOOL_DEFAULT;
  std::uint32_t Size = 0;
  std::uint32_t Width = 0, Height = 0;
};

struct D3DVIEWPORT8 {
  std::uint32_t X = 0, Y = 0, Width = 0, Height = 0;
  float MinZ = 0.0f, MaxZ = 1.0f;
};

// The device calls a backend can make fail (GraphicsHost::Fault).
enum class DeviceCall {
  CreateTexture,
  CreateImageSurface,
  CreateVertexBuffer,
  LockTexture,
  LockSurface,
  LockVertexBuffer,
  GetBackBuffer,
  SetViewport,
};

class GraphicsHost;

// Reference-counted like the device's objects: created with one reference,
// freed by the Release that drops the last.
class Direct3DResource8 {
 public:
  Direct3DResource8(const Direct3DResource8&) = delete;
  Direct3DResource8& operator=(const Direct3DResource8&) = delete;
  std::uint32_t AddRef() { return ++refs_; }
  std::uint32_t Release();

 protected:
  explicit Direct3DResource8(GraphicsHost& host) : host_(host) {}
  virtual ~Direct3DResource8() = default;
  GraphicsHost& host_;

 private:
  std::uint32_t refs_ = 1;
};

class FrameRecord;

// A 32-bit picture in memory (A8R8G8B8 or X8R8G8B8: the top byte is kept
// as written either way). Locking hands out a pointer into it.
class Direct3DSurface8 : public Direct3DResource8 {
 public:
  Direct3DSurface8(GraphicsHost& host, int width, int height, D3DFORMAT format);
  ~Direct3DSurface8() override;
  HRESULT GetDesc(D3DSURFACE_DESC* desc) const;
  // A null rectangle locks the whole surface.
  HRESULT LockRect(D3DLOCKED_RECT* locked, const Rect* rect, std::uint32_t flags);
  HRESULT UnlockRect();

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Like a lock, the writable pixels count as a change of the contents.
  std::uint32_t* Pixels();
  const std::uint32_t* Pixels() const;

  // Unique among all surfaces of the process, and a count that goes up
  // with every lock or write: together they name the contents.
  std::uint64_t Serial() const { return serial_; }
  std::uint64_t Changes() const { return changes_; }

 protected:
  HRESULT Lock(DeviceCall call, D3DLOCKED_RECT* locked, const Rect* rect, std::uint32_t flags);
  int width_, height_;
  D3DFORMAT format_;
  std::vector<std::uint32_t> pixels_;
  bool locked_ = false;

 private:
  friend class FrameRecord;
  // Drawing still waits on what the frame recorded: a look at the render
  // target, or a change of a texture it draws from, has it done first.
  void Access(bool write) const;
  FrameRecord* frame_ = nullptr;
  std::uint64_t serial_;
  mutable std::uint64_t changes_ = 0;
};

// One-level texture. Managed and system-memory textures need no restoring
// after a lost device (all of them live in memory here).
class Direct3DTexture8 : public Direct3DSurface8 {
 public:
  Direct3DTexture8(GraphicsHost& host, int width, int height, D3DFORMAT format, D3DPOOL pool);
  HRESULT GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC* desc) const;
  HRESULT LockRect(std::uint32_t level, D3DLOCKED_RECT* locked, const Rect* rect, std::uint32_t flags);
  HRESULT UnlockRect(std::uint32_t level);

 private:
  D3DPOOL pool_;
};

class Direct3DVertexBuffer8 : public Direct3DResource8 {
 public:
  Direct3DVertexBuffer8(GraphicsHost& host, std::uint32_t length, std::uint32_t fvf);
  // size 0 locks from offset to the end.
  HRESULT Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data, std::uint32_t flags);
  HRESULT Unlock();
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::uint32_t Length() const { return static_cast<std::uint32_t>(bytes_.size()); }

 private:
  std::vector<std::uint8_t> bytes_;
  bool locked_ = false;
};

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
  // The picture of the last successful Present, unchanged: a host need show
  // it again only when its window asks for it (exposed, resized). Failures
  // are reported as Present would report them.
  virtual HRESULT PresentAgain(const std::uint32_t* pixels, int width, int height) {
    return Present(pixels, width, height);
  }
  virtual void ReleaseDevice() = 0;
  // Asked before each call that can fail for want of resources; a failure
  // result makes the call fail with it.
  virtual HRESULT Fault(DeviceCall) { return S_OK; }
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

  // Resources. A failed creation leaves *out null.
  HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                        D3DFORMAT format, D3DPOOL pool, Direct3DTexture8** out);
  HRESULT CreateImageSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format, Direct3DSurface8** out);
  HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                             Direct3DVertexBuffer8** out);
  // Adds a reference to the back buffer surface.
  HRESULT GetBackBuffer(std::uint32_t index, D3DBACKBUFFER_TYPE type, Direct3DSurface8** out);

  // State. The device holds a reference to the stream source and textures.
  HRESULT SetStreamSource(std::uint32_t stream, Direct3DVertexBuffer8* buffer, std::uint32_t stride);
  HRESULT SetVertexShader(std::uint32_t fvf);  // a fixed-function vertex format
  HRESULT SetTexture(std::uint32_t stage, Direct3DTexture8* texture);
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) const;
  HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value);
  HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t* value) const;
  HRESULT SetViewport(const D3DVIEWPORT8* viewport);
  HRESULT GetViewport(D3DVIEWPORT8* viewport) const;

  // Pre-transformed vertices (XYZRHW | DIFFUSE | TEX1) from stream 0; see
  // rasterizer.h for the pixel rules.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount);

  // The back buffer as 0xAARRGGBB words, row by row, with everything
  // drawn so far in it.
  int BackBufferWidth() const { return width_; }
  int BackBufferHeight() const { return height_; }
  std::uint32_t* BackBuffer() { return backBuffer_->Pixels(); }
  const std::uint32_t* BackBuffer() const { return static_cast<const Direct3DSurface8*>(backBuffer_)->Pixels(); }
  const D3DPRESENT_PARAMETERS& PresentParameters() const { return params_; }
  bool InScene() const { return inScene_; }
  // Clears and draws carried out on the back buffer so far. Drawing waits
  // until the picture is needed, and a frame that repeats the picture on
  // screen is never drawn.
  std::uint64_t Rasterized() const;

  static constexpr int kStages = 8;

 private:
  bool Lost();

  GraphicsHost& host_;
  D3DPRESENT_PARAMETERS params_;
  int width_ = 0, height_ = 0;
  Direct3DSurface8* backBuffer_ = nullptr;
  std::unique_ptr<FrameRecord> frame_;
  bool inScene_ = false;

  Direct3DVertexBuffer8* stream_ = nullptr;
  std::uint32_t stride_ = 0;
  std::uint32_t fvf_ = 0;
  Direct3DTexture8* textures_[kStages] = {};
  std::uint32_t renderStates_[D3DRS_COUNT] = {};
  std::uint32_t stageStates_[kStages][D3DTSS_COUNT] = {};
  D3DVIEWPORT8 viewport_;
};

}  // namespace platform
