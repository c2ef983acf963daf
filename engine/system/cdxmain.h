#pragma once
// The drawing side of the frame: the device, its presentation, reset and
// lost-device recovery, and the paced main loop.
#include "engine/system/cmain.h"
#include "platform/d3d/d3d8.h"

namespace Kestrune::SYSTEM {

class CDXMAIN : public CMAIN {
 public:
  virtual void ClearDeviceBlock();
  virtual void ClearDisplayBlock();
  virtual int RestoreResources();
  virtual int ReleaseResources();
  virtual platform::HRESULT InitDirect3D();
  virtual int ReleaseDirect3D();
  virtual platform::HRESULT CreateDevice();
  virtual int CheckDeviceLost();

  int MessageLoop() override;
  int InitDisplay() override;
  ~CDXMAIN() override;

  // Device block.
  platform::Direct3D8* direct3D = nullptr;
  platform::Direct3DDevice8* direct3DDevice = nullptr;
  platform::D3DPRESENT_PARAMETERS presentParameters{};
  unsigned char deviceLost = 0;

  // Display block.
  int windowedBackBufferWidth = 0, windowedBackBufferHeight = 0;
  int fullScreenBackBufferWidth = 0, fullScreenBackBufferHeight = 0;
  int frameExtraWidth = 0, frameExtraHeight = 0;
  int fullScreenDevice = 0;
};

// "Error(%d)" with the result in signed decimal, as every device box shows it.
void DeviceErrorBox(const char* text, platform::HRESULT result);

}  // namespace Kestrune::SYSTEM
