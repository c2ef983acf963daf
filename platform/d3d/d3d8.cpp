#include "platform/d3d/d3d8.h"

#include <algorithm>

#include "platform/backend.h"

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
  caps->MaxTextureWidth = 4096;
  caps->MaxTextureHeight = 4096;
  return S_OK;
}

HRESULT Direct3D8::CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, WindowHandle, std::uint32_t flags,
                                D3DPRESENT_PARAMETERS* params, Direct3DDevice8** device) {
  if (adapter != D3DADAPTER_DEFAULT || params == nullptr || device == nullptr) return D3DERR_INVALIDCALL;
  *device = nullptr;
  const HRESULT hr = host_.CreateDevice(type, flags, *params);
  if (Failed(hr)) return hr;
  *device = new Direct3DDevice8(host_, *params);
  return S_OK;
}

std::uint32_t Direct3D8::Release() {
  delete this;
  return 0;
}

Direct3D8* Direct3DCreate8(std::uint32_t sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  GraphicsHost* host = CurrentBackend().Graphics();
  return host ? new Direct3D8(*host) : nullptr;
}

Direct3DDevice8::Direct3DDevice8(GraphicsHost& host, const D3DPRESENT_PARAMETERS& params)
    : host_(host), params_(params) {
  width_ = static_cast<int>(params.BackBufferWidth ? params.BackBufferWidth : 800);
  height_ = static_cast<int>(params.BackBufferHeight ? params.BackBufferHeight : 600);
  backBuffer_.assign(static_cast<size_t>(width_) * height_, 0xFF000000u);
}

Direct3DDevice8::~Direct3DDevice8() { host_.ReleaseDevice(); }

bool Direct3DDevice8::Lost() { return host_.IsLost(); }

HRESULT Direct3DDevice8::Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color,
                               float, std::uint32_t) {
  if (Lost()) return D3DERR_DEVICELOST;
  if (!(flags & D3DCLEAR_TARGET)) return S_OK;
  if (count == 0 || rects == nullptr) {
    std::fill(backBuffer_.begin(), backBuffer_.end(), color);
    return S_OK;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const int l = std::max(0, rects[i].left), t = std::max(0, rects[i].top);
    const int r = std::min(width_, rects[i].right), b = std::min(height_, rects[i].bottom);
    for (int y = t; y < b; ++y)
      std::fill(backBuffer_.begin() + static_cast<long>(y) * width_ + l,
                backBuffer_.begin() + static_cast<long>(y) * width_ + std::max(l, r), color);
  }
  return S_OK;
}

HRESULT Direct3DDevice8::BeginScene() {
  if (inScene_) return D3DERR_INVALIDCALL;
  if (Lost()) return D3DERR_DEVICELOST;
  inScene_ = true;
  return S_OK;
}

HRESULT Direct3DDevice8::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return S_OK;
}

HRESULT Direct3DDevice8::Present(const Rect*, const Rect*, WindowHandle, const void*) {
  if (inScene_) return D3DERR_INVALIDCALL;
  return host_.Present(backBuffer_.data(), width_, height_);
}

HRESULT Direct3DDevice8::TestCooperativeLevel() { return host_.CooperativeLevel(); }

HRESULT Direct3DDevice8::Reset(D3DPRESENT_PARAMETERS* params) {
  if (params == nullptr) return D3DERR_INVALIDCALL;
  inScene_ = false;
  const HRESULT hr = host_.Reset(*params);
  if (Failed(hr)) return hr;
  params_ = *params;
  return S_OK;
}

std::uint32_t Direct3DDevice8::Release() {
  delete this;
  return 0;
}

}  // namespace platform
