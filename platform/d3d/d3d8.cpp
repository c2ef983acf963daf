/*
 * Implements a Direct3D 8 style device in software on top of a GraphicsHost, which supplies the
 * display and may fail individual calls. The device stores the state it is given; DrawPrimitive
 * checks it, reduces it to rasterizer states and hands the draw to the FrameRecord, and Present
 * flushes that record and passes the back buffer's pixels to the host. Because draws can wait in
 * the record, surfaces report reads and writes of their pixels through Access before handing them
 * out. Surfaces, textures and vertex buffers are reference-counted, while Direct3D8 and the device
 * are destroyed by a single Release.
 */
#include "platform/d3d/d3d8.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/backend.h"
#include "platform/d3d/frame_record.h"
#include "platform/d3d/rasterizer.h"

namespace platform {

HRESULT Direct3D8::GetAdapterDisplayMode(std::uint32_t adapter, D3DDISPLAYMODE* mode) {
  if (adapter != D3DADAPTER_DEFAULT || mode == nullptr) return D3DERR_INVALIDCALL;
  return host_.GetDisplayMode(mode) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D8::GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
  if (adapter != D3DADAPTER_DEFAULT || caps == nullptr) return D3DERR_INVALIDCALL;
  if (!host_.DeviceTypeUsable(type)) return D3DERR_NOTAVAILABLE;
  *caps = D3DCAPS8{};
  caps->DeviceType = type;
  caps->MaxStreams = 16;
  // The same limit that CreateTexture enforces, so the two have to change together.
  caps->MaxTextureWidth = 4096;
  caps->MaxTextureHeight = 4096;
  return S_OK;
}

HRESULT Direct3D8::CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, WindowHandle, std::uint32_t flags,
                                D3DPRESENT_PARAMETERS* params, Direct3DDevice8** device) {
  if (adapter != D3DADAPTER_DEFAULT || params == nullptr || device == nullptr) return D3DERR_INVALIDCALL;
  *device = nullptr;
  // The host's device comes first: if it fails, nothing has been allocated and the caller's
  // pointer stays null.
  const HRESULT hr = host_.CreateDevice(type, flags, *params);
  if (Failed(hr)) return hr;
  *device = new Direct3DDevice8(host_, *params);
  return S_OK;
}

// There is no count here: the first Release destroys the object, so it must be the last use of it.
std::uint32_t Direct3D8::Release() {
  delete this;
  return 0;
}

Direct3D8* Direct3DCreate8(std::uint32_t sdkVersion) {
  // A caller built for another SDK version gets null, as does one whose backend has no graphics. A
  // backend must be installed before this point, since CurrentBackend aborts without one.
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  GraphicsHost* host = CurrentBackend().Graphics();
  return host ? new Direct3D8(*host) : nullptr;
}

Direct3DDevice8::Direct3DDevice8(GraphicsHost& host, const D3DPRESENT_PARAMETERS& params)
    : host_(host), params_(params) {
  // A width or height of 0 falls back to 800 by 600, each on its own.
  width_ = static_cast<int>(params.BackBufferWidth ? params.BackBufferWidth : 800);
  height_ = static_cast<int>(params.BackBufferHeight ? params.BackBufferHeight : 600);
  backBuffer_ = new Direct3DSurface8(host, width_, height_, D3DFMT_X8R8G8B8);
  // The back buffer starts as opaque black rather than the zeros, alpha included, that a new
  // surface holds.
  std::fill(backBuffer_->Pixels(), backBuffer_->Pixels() + static_cast<size_t>(width_) * height_, 0xFF000000u);
  renderStates_[D3DRS_ZENABLE] = params.EnableAutoDepthStencil ? 1 : 0;
  renderStates_[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  renderStates_[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  renderStates_[D3DRS_CULLMODE] = D3DCULL_CCW;
  renderStates_[D3DRS_LIGHTING] = 1;
  // Only stage 0 starts active, multiplying texture and current colour and taking its alpha from
  // the texture; the later stages start disabled.
  for (int stage = 0; stage < kStages; ++stage) {
    stageStates_[stage][D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    stageStates_[stage][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    stageStates_[stage][D3DTSS_COLORARG2] = D3DTA_CURRENT;
    stageStates_[stage][D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    stageStates_[stage][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    stageStates_[stage][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  }
  viewport_ = D3DVIEWPORT8{0, 0, static_cast<std::uint32_t>(width_), static_cast<std::uint32_t>(height_), 0.0f, 1.0f};
  frame_ = std::make_unique<FrameRecord>(*backBuffer_);
}

// The frame record was built over the back buffer, so it goes before the buffer's reference is
// dropped. Bound textures and the stream lose the references taken when they were set, and the
// host's device is released last.
Direct3DDevice8::~Direct3DDevice8() {
  frame_.reset();
  for (Direct3DTexture8*& t : textures_)
    if (t) t->Release();
  if (stream_) stream_->Release();
  backBuffer_->Release();
  host_.ReleaseDevice();
}

std::uint64_t Direct3DDevice8::Rasterized() const { return frame_->Rasterized(); }

bool Direct3DDevice8::Lost() { return host_.IsLost(); }

HRESULT Direct3DDevice8::Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color,
                               float, std::uint32_t) {
  if (Lost()) return D3DERR_DEVICELOST;
  // Only the colour target is cleared; a call asking just for depth or stencil succeeds without
  // doing anything.
  if (!(flags & D3DCLEAR_TARGET)) return S_OK;
  frame_->Clear(color, rects, count);
  return S_OK;
}

HRESULT Direct3DDevice8::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  if (Lost()) return D3DERR_DEVICELOST;
  inScene_ = true;
  return S_OK;
}

// Unlike BeginScene this does not test for a lost device, so a scene opened before the loss can
// still be closed.
HRESULT Direct3DDevice8::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return S_OK;
}

HRESULT Direct3DDevice8::Present(const Rect*, const Rect*, WindowHandle, const void*) {
  FrameShown();
  if (inScene_) return D3DERR_INVALIDCALL;
  // The const reference selects the const Pixels(), which reports a read. The other overload would
  // report a write to the frame record and count a change on each present.
  const Direct3DSurface8& back = *backBuffer_;
  // When the record finds that the frame repeats, the host is asked to show the picture again and
  // the flush is skipped. On both paths the record learns of a failure, here through Forget and
  // below through Presented.
  if (frame_->Repeats()) {
    const HRESULT hr = host_.PresentAgain(back.Pixels(), width_, height_);
    if (Failed(hr)) frame_->Forget();
    return hr;
  }
  frame_->Flush();
  const HRESULT hr = host_.Present(back.Pixels(), width_, height_);
  frame_->Presented(Succeeded(hr));
  return hr;
}

HRESULT Direct3DDevice8::TestCooperativeLevel() { return host_.CooperativeLevel(); }

HRESULT Direct3DDevice8::Reset(D3DPRESENT_PARAMETERS* params) {
  if (params == nullptr) return D3DERR_INVALIDCALL;
  // An open scene is ended and the record told to forget before the host is asked, so this holds
  // even if the host's reset fails; the stored parameters change only on success.
  inScene_ = false;
  frame_->Forget();
  const HRESULT hr = host_.Reset(*params);
  if (Failed(hr)) return hr;
  params_ = *params;
  return S_OK;
}

std::uint32_t Direct3DDevice8::Release() {
  delete this;
  return 0;
}

HRESULT Direct3DDevice8::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels,
                                       std::uint32_t, D3DFORMAT format, D3DPOOL pool, Direct3DTexture8** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  // Textures have a single level, so a level count of 0 and of 1 are both accepted and give the
  // same result.
  if (width == 0 || height == 0 || width > 4096 || height > 4096 || levels > 1) return D3DERR_INVALIDCALL;
  // Pixels are stored as 32-bit words and the lock pitch is four bytes a pixel, so only the two
  // 32-bit formats fit.
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
  // The host can make this call fail. It is asked after the arguments are checked and before
  // anything is allocated, so a failure leaves the output null; the other creation calls keep the
  // same order.
  const HRESULT hr = host_.Fault(DeviceCall::CreateTexture);
  if (Failed(hr)) return hr;
  *out = new Direct3DTexture8(host_, static_cast<int>(width), static_cast<int>(height), format, pool);
  return S_OK;
}

HRESULT Direct3DDevice8::CreateImageSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                            Direct3DSurface8** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (width == 0 || height == 0 || width > 8192 || height > 8192) return D3DERR_INVALIDCALL;
  if (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
  const HRESULT hr = host_.Fault(DeviceCall::CreateImageSurface);
  if (Failed(hr)) return hr;
  *out = new Direct3DSurface8(host_, static_cast<int>(width), static_cast<int>(height), format);
  return S_OK;
}

HRESULT Direct3DDevice8::CreateVertexBuffer(std::uint32_t length, std::uint32_t, std::uint32_t fvf, D3DPOOL,
                                            Direct3DVertexBuffer8** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (length == 0) return D3DERR_INVALIDCALL;
  const HRESULT hr = host_.Fault(DeviceCall::CreateVertexBuffer);
  if (Failed(hr)) return hr;
  *out = new Direct3DVertexBuffer8(host_, length, fvf);
  return S_OK;
}

HRESULT Direct3DDevice8::GetBackBuffer(std::uint32_t index, D3DBACKBUFFER_TYPE, Direct3DSurface8** out) {
  if (out == nullptr) return D3DERR_INVALIDCALL;
  *out = nullptr;
  if (index != 0) return D3DERR_INVALIDCALL;
  const HRESULT hr = host_.Fault(DeviceCall::GetBackBuffer);
  if (Failed(hr)) return hr;
  // The caller receives a reference of its own and has to release it; the device keeps the one it
  // already had.
  backBuffer_->AddRef();
  *out = backBuffer_;
  return S_OK;
}

HRESULT Direct3DDevice8::SetStreamSource(std::uint32_t stream, Direct3DVertexBuffer8* buffer, std::uint32_t stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  // The new reference is taken before the old one is dropped. If the same buffer is set again and
  // the device holds its last reference, the other order would free it in between.
  if (buffer) buffer->AddRef();
  if (stream_) stream_->Release();
  stream_ = buffer;
  stride_ = stride;
  return S_OK;
}

HRESULT Direct3DDevice8::SetVertexShader(std::uint32_t fvf) {
  fvf_ = fvf;
  return S_OK;
}

HRESULT Direct3DDevice8::SetTexture(std::uint32_t stage, Direct3DTexture8* texture) {
  if (stage >= kStages) return D3DERR_INVALIDCALL;
  // Taken before the release below for the same reason as in SetStreamSource: the texture may
  // already be bound here.
  if (texture) texture->AddRef();
  if (textures_[stage]) textures_[stage]->Release();
  textures_[stage] = texture;
  return S_OK;
}

HRESULT Direct3DDevice8::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
  if (state >= D3DRS_COUNT) return D3DERR_INVALIDCALL;
  renderStates_[state] = value;
  return S_OK;
}

HRESULT Direct3DDevice8::GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) const {
  if (state >= D3DRS_COUNT || value == nullptr) return D3DERR_INVALIDCALL;
  *value = renderStates_[state];
  return S_OK;
}

HRESULT Direct3DDevice8::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              std::uint32_t value) {
  if (stage >= kStages || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  stageStates_[stage][type] = value;
  return S_OK;
}

HRESULT Direct3DDevice8::GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                              std::uint32_t* value) const {
  if (stage >= kStages || type >= D3DTSS_COUNT || value == nullptr) return D3DERR_INVALIDCALL;
  *value = stageStates_[stage][type];
  return S_OK;
}

HRESULT Direct3DDevice8::SetViewport(const D3DVIEWPORT8* viewport) {
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  // The sums are made in 64 bits because X = 0xFFFFFFFF with Width = 2 would wrap to 1 in 32 bits
  // and pass. DrawPrimitive turns the viewport into its clip rectangle, so it must stay inside the
  // back buffer.
  if (static_cast<std::uint64_t>(viewport->X) + viewport->Width > static_cast<std::uint64_t>(width_) ||
      static_cast<std::uint64_t>(viewport->Y) + viewport->Height > static_cast<std::uint64_t>(height_))
    return D3DERR_INVALIDCALL;
  const HRESULT hr = host_.Fault(DeviceCall::SetViewport);
  if (Failed(hr)) return hr;
  viewport_ = *viewport;
  return S_OK;
}

HRESULT Direct3DDevice8::GetViewport(D3DVIEWPORT8* viewport) const {
  if (viewport == nullptr) return D3DERR_INVALIDCALL;
  *viewport = viewport_;
  return S_OK;
}

namespace {

// What one texture stage produces from its operation and arguments.
raster::StageOp StageResult(std::uint32_t op, std::uint32_t arg1, std::uint32_t arg2) {
  // Any argument other than the texture counts as the vertex colour; at stage 0, the one drawn
  // with, the current colour is the diffuse colour.
  auto kind = [](std::uint32_t arg) {
    return arg == D3DTA_TEXTURE ? raster::StageOp::Texture : raster::StageOp::Diffuse;
  };
  switch (op) {
    case D3DTOP_SELECTARG1: return kind(arg1);
    case D3DTOP_SELECTARG2: return kind(arg2);
    case D3DTOP_MODULATE: return kind(arg1) == kind(arg2) ? kind(arg1) : raster::StageOp::Modulate;
    // Disabled and unsupported operations both leave the vertex colour as it is.
    default: return raster::StageOp::Diffuse;
  }
}

}  // namespace

// Checks the bound stream against the one supported vertex layout, turns the viewport and stage 0
// states into rasterizer terms and queues the draw. The stride must equal the size of
// raster::Vertex because the rasterizer is given the stream's bytes as they are.
HRESULT Direct3DDevice8::DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex,
                                       std::uint32_t primitiveCount) {
  constexpr std::uint32_t kFormat = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
  if (stream_ == nullptr || fvf_ != kFormat || stride_ != sizeof(raster::Vertex)) return D3DERR_INVALIDCALL;
  if (type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLELIST) return D3DERR_INVALIDCALL;
  // A strip of n triangles uses n + 2 vertices and a list 3n, so 2 triangles need 4 or 6. The ull
  // constants keep large counts from wrapping in 32 bits.
  const std::uint64_t vertices = type == D3DPT_TRIANGLESTRIP ? primitiveCount + 2ull : primitiveCount * 3ull;
  if (primitiveCount == 0) return S_OK;
  // The whole range must lie in the buffer: a strip of 2 triangles from vertex 4 needs 8 vertices,
  // thus 8 strides of bytes.
  if ((startVertex + vertices) * stride_ > stream_->Length()) return D3DERR_INVALIDCALL;

  raster::Target target;
  target.pitch = width_;
  target.clipLeft = static_cast<int>(viewport_.X);
  target.clipTop = static_cast<int>(viewport_.Y);
  target.clipRight = static_cast<int>(viewport_.X + viewport_.Width);
  target.clipBottom = static_cast<int>(viewport_.Y + viewport_.Height);

  raster::States states;
  // Drawing uses the states and texture of stage 0 alone; what is set for the later stages is
  // stored and can be read back.
  const std::uint32_t* stage = stageStates_[0];
  states.color = StageResult(stage[D3DTSS_COLOROP], stage[D3DTSS_COLORARG1], stage[D3DTSS_COLORARG2]);
  states.alpha = StageResult(stage[D3DTSS_ALPHAOP], stage[D3DTSS_ALPHAARG1], stage[D3DTSS_ALPHAARG2]);
  states.blend = renderStates_[D3DRS_ALPHABLENDENABLE] != 0;
  states.srcBlend = renderStates_[D3DRS_SRCBLEND];
  states.destBlend = renderStates_[D3DRS_DESTBLEND];
  states.cull = renderStates_[D3DRS_CULLMODE];

  // The draw goes to the frame record and may be rasterized later, which is why surfaces tell the
  // record before their pixels are touched.
  frame_->Draw(target, textures_[0], states, type == D3DPT_TRIANGLESTRIP,
               stream_->Data() + static_cast<size_t>(startVertex) * stride_, primitiveCount);
  return S_OK;
}

std::uint32_t Direct3DResource8::Release() {
  // The count is copied first, because the member is gone once the object has deleted itself.
  const std::uint32_t left = --refs_;
  if (left == 0) delete this;
  return left;
}

namespace {
// Gives each surface or texture a serial number of its own, starting at 1; being atomic, it stays
// unique when surfaces are made on several threads.
std::atomic<std::uint64_t> surfacesMade{0};
}  // namespace

Direct3DSurface8::Direct3DSurface8(GraphicsHost& host, int width, int height, D3DFORMAT format)
    : Direct3DResource8(host), width_(width), height_(height), format_(format),
      pixels_(static_cast<size_t>(width) * height, 0u), serial_(++surfacesMade) {}

Direct3DSurface8::~Direct3DSurface8() {
  if (frame_ != nullptr) frame_->Accessed(*this, true);  // draws from it still wait
}

// Must run before the pixels are used, so that an attached frame record can deal with draws that
// involve them. Writes also raise changes_, which therefore counts accesses for writing, not
// altered pixels.
void Direct3DSurface8::Access(bool write) const {
  if (frame_ != nullptr) frame_->Accessed(*this, write);
  if (write) ++changes_;
}

// Counts as a write even if the caller only reads, so use the const overload for reading.
std::uint32_t* Direct3DSurface8::Pixels() {
  Access(true);
  return pixels_.data();
}

const std::uint32_t* Direct3DSurface8::Pixels() const {
  Access(false);
  return pixels_.data();
}

HRESULT Direct3DSurface8::GetDesc(D3DSURFACE_DESC* desc) const {
  if (desc == nullptr) return D3DERR_INVALIDCALL;
  *desc = D3DSURFACE_DESC{};
  desc->Format = format_;
  desc->Type = D3DRTYPE_SURFACE;
  desc->Size = static_cast<std::uint32_t>(pixels_.size() * 4);
  desc->Width = static_cast<std::uint32_t>(width_);
  desc->Height = static_cast<std::uint32_t>(height_);
  return S_OK;
}

// Shared by surfaces and textures; call tells the host which kind of lock to judge. One lock may
// be open at a time, and a rectangle must be non-empty and inside the surface, with right and
// bottom exclusive.
HRESULT Direct3DSurface8::Lock(DeviceCall call, D3DLOCKED_RECT* locked, const Rect* rect, std::uint32_t flags) {
  if (locked == nullptr || locked_) return D3DERR_INVALIDCALL;
  Rect r{0, 0, width_, height_};
  if (rect) {
    if (rect->left < 0 || rect->top < 0 || rect->right > width_ || rect->bottom > height_ ||
        rect->left >= rect->right || rect->top >= rect->bottom)
      return D3DERR_INVALIDCALL;
    r = *rect;
  }
  const HRESULT hr = host_.Fault(call);
  if (Failed(hr)) return hr;
  // Reported only once the lock can no longer fail, so a refused lock does not count as a change.
  // Read-only locks are reported as reads.
  Access(!(flags & D3DLOCK_READONLY));
  locked->Pitch = width_ * 4;
  // Points straight into the pixels: in a surface 256 wide, top 2 and left 10 give word 522, with
  // a pitch of 1024 bytes.
  locked->pBits = pixels_.data() + static_cast<size_t>(r.top) * width_ + r.left;
  locked_ = true;
  return S_OK;
}

HRESULT Direct3DSurface8::LockRect(D3DLOCKED_RECT* locked, const Rect* rect, std::uint32_t flags) {
  return Lock(DeviceCall::LockSurface, locked, rect, flags);
}

// Nothing is copied back, since the lock handed out the pixels themselves; this only allows the
// next lock.
HRESULT Direct3DSurface8::UnlockRect() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

Direct3DTexture8::Direct3DTexture8(GraphicsHost& host, int width, int height, D3DFORMAT format, D3DPOOL pool)
    : Direct3DSurface8(host, width, height, format), pool_(pool) {}

// A texture is its own level 0 surface. GetDesc fills the description and refuses null, and the
// pool is added only if it succeeded.
HRESULT Direct3DTexture8::GetLevelDesc(std::uint32_t level, D3DSURFACE_DESC* desc) const {
  if (level != 0) return D3DERR_INVALIDCALL;
  const HRESULT hr = GetDesc(desc);
  if (Succeeded(hr)) desc->Pool = pool_;
  return hr;
}

HRESULT Direct3DTexture8::LockRect(std::uint32_t level, D3DLOCKED_RECT* locked, const Rect* rect,
                                   std::uint32_t flags) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return Lock(DeviceCall::LockTexture, locked, rect, flags);
}

HRESULT Direct3DTexture8::UnlockRect(std::uint32_t level) {
  if (level != 0) return D3DERR_INVALIDCALL;
  return Direct3DSurface8::UnlockRect();
}

Direct3DVertexBuffer8::Direct3DVertexBuffer8(GraphicsHost& host, std::uint32_t length, std::uint32_t)
    : Direct3DResource8(host), bytes_(length, 0) {}

HRESULT Direct3DVertexBuffer8::Lock(std::uint32_t offset, std::uint32_t size, std::uint8_t** data, std::uint32_t) {
  // The offset must lie before the end even when size is 0, which skips the range test below and
  // still gives a pointer at the offset.
  if (data == nullptr || locked_ || offset >= bytes_.size()) return D3DERR_INVALIDCALL;
  // In a buffer of 100 bytes, offset 60 allows a size of 40 but not 41; the 64-bit sum cannot
  // wrap.
  if (size != 0 && static_cast<std::uint64_t>(offset) + size > bytes_.size()) return D3DERR_INVALIDCALL;
  const HRESULT hr = host_.Fault(DeviceCall::LockVertexBuffer);
  if (Failed(hr)) return hr;
  *data = bytes_.data() + offset;
  locked_ = true;
  return S_OK;
}

// Writes went directly into the buffer, so unlocking only clears the flag; without an open lock it
// is an error.
HRESULT Direct3DVertexBuffer8::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

}  // namespace platform
