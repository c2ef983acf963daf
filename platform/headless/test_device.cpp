/*
 * Creates a Direct3D object and a windowed device on it; device stays null when there is no
 * Direct3D object.
 */
#include "platform/headless/test_device.h"

namespace platform {

TestDevice::TestDevice() {
  d3d = Direct3DCreate8(D3D_SDK_VERSION);
  if (d3d == nullptr) return;
  D3DPRESENT_PARAMETERS params;
  params.BackBufferWidth = 800;
  params.BackBufferHeight = 600;
  params.BackBufferFormat = D3DFMT_A8R8G8B8;
  params.Windowed = true;
  d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device);
}

TestDevice::~TestDevice() {
  // The device is released before the object that created it.
  if (device) device->Release();
  if (d3d) d3d->Release();
}

}  // namespace platform
