/*
 * Creates the Direct3D device, recovers it when it is lost, and runs the paced main loop.
 * MessageLoop starts with InitDirect3D, which calls CreateDevice, and then InitDisplay and
 * InitApplication. Each due frame runs Update, CheckDeviceLost and Render in that order. A lost
 * device reported by Render sets deviceLost, and CheckDeviceLost works on it from the next frame
 * on, reusing the stored presentParameters.
 */
#include "engine/system/cdxmain.h"

#include <cstdio>

namespace Kestrune::SYSTEM {

using namespace platform;

void DeviceErrorBox(const char* text, HRESULT result) {
  // Room for the longest result: E_FAIL, 0x80004005, prints as "Error(-2147467259)".
  char caption[32];
  std::snprintf(caption, sizeof caption, "Error(%d)", static_cast<int>(result));
  platform::MessageBox(nullptr, text, caption, MB_OK);
}

// Does nothing after ReleaseDirect3D, which leaves both pointers null.
CDXMAIN::~CDXMAIN() {
  if (direct3DDevice != nullptr) direct3DDevice->Release();
  direct3DDevice = nullptr;
  if (direct3D != nullptr) direct3D->Release();
  direct3D = nullptr;
}

// Forgets the pointers without releasing them, so whatever they hold must have been released
// before.
void CDXMAIN::ClearDeviceBlock() {
  direct3D = nullptr;
  direct3DDevice = nullptr;
  presentParameters = D3DPRESENT_PARAMETERS{};
  deviceLost = 0;
}

void CDXMAIN::ClearDisplayBlock() {
  windowedBackBufferWidth = windowedBackBufferHeight = 0;
  fullScreenBackBufferWidth = fullScreenBackBufferHeight = 0;
  frameExtraWidth = frameExtraHeight = 0;
  fullScreenDevice = 0;
}

// Defaults for derived classes. CheckDeviceLost takes a negative result of RestoreResources as
// failure, while MessageLoop stops on a nonzero one from InitDisplay.
int CDXMAIN::RestoreResources() { return 0; }
int CDXMAIN::ReleaseResources() { return 0; }
int CDXMAIN::InitDisplay() { return 0; }

HRESULT CDXMAIN::InitDirect3D() {
  // COM has nothing to start here; its step always succeeds.
  direct3D = Direct3DCreate8(D3D_SDK_VERSION);
  if (direct3D == nullptr) {
    DeviceErrorBox("DirectX インスタンスの生成に失敗しました。", E_FAIL);
    return E_FAIL;
  }
  if (Failed(CreateDevice())) {
    DeviceErrorBox("DirectX デバイスの作成に失敗しました。", E_FAIL);
    return E_FAIL;
  }
  return S_OK;
}

int CDXMAIN::ReleaseDirect3D() {
  if (direct3DDevice != nullptr) direct3DDevice->Release();
  direct3DDevice = nullptr;
  if (direct3D != nullptr) direct3D->Release();
  direct3D = nullptr;
  return 0;
}

// Creates the device when there is none and otherwise resets the existing one to the new
// parameters. If the display mode or the capability check fails, direct3D is released and nulled,
// so a later call returns E_FAIL at once.
HRESULT CDXMAIN::CreateDevice() {
  if (direct3D == nullptr) return E_FAIL;
  D3DDISPLAYMODE mode;
  if (Failed(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
    direct3D->Release();
    direct3D = nullptr;
    return E_FAIL;
  }
  auto usable = [this](D3DDEVTYPE type) {
    D3DCAPS8 caps;
    return Succeeded(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, type, &caps)) && caps.MaxStreams > 0;
  };
  // Either device type is enough to go on; the attempts below settle which one is used.
  if (!usable(D3DDEVTYPE_HAL) && !usable(D3DDEVTYPE_REF)) {
    DeviceErrorBox("デバイスの環境チェックに失敗しました。\nお使いのパソコンではDirectXがお使いになれません。", E_FAIL);
    direct3D->Release();
    direct3D = nullptr;
    return E_FAIL;
  }
  windowedBackBufferWidth = fullScreenBackBufferWidth = 800;
  windowedBackBufferHeight = fullScreenBackBufferHeight = 600;

  presentParameters = D3DPRESENT_PARAMETERS{};
  presentParameters.BackBufferWidth = 800;
  presentParameters.BackBufferHeight = 600;
  // The back buffer takes the desktop's current format, which a windowed device has to match.
  presentParameters.BackBufferFormat = mode.Format;
  presentParameters.BackBufferCount = 1;
  presentParameters.MultiSampleType = 0;
  presentParameters.hDeviceWindow = mainWindow;
  presentParameters.EnableAutoDepthStencil = false;
  presentParameters.Flags = 0;
  // Direct3D 8 wants a refresh rate of 0 and the default interval for a windowed device; both can
  // be chosen only in full screen.
  if (fullScreenDevice == 0) {
    presentParameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    presentParameters.Windowed = true;
    presentParameters.FullScreen_RefreshRateInHz = 0;
    presentParameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
  } else {
    presentParameters.SwapEffect = D3DSWAPEFFECT_COPY;
    presentParameters.Windowed = false;
    presentParameters.FullScreen_RefreshRateInHz = 60;
    presentParameters.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  }

  if (direct3DDevice == nullptr) {
    const struct {
      D3DDEVTYPE type;
      std::uint32_t flags;
    } attempts[] = {{D3DDEVTYPE_HAL, D3DCREATE_HARDWARE_VERTEXPROCESSING},
                    {D3DDEVTYPE_HAL, D3DCREATE_SOFTWARE_VERTEXPROCESSING},
                    {D3DDEVTYPE_REF, D3DCREATE_SOFTWARE_VERTEXPROCESSING}};
    HRESULT hr = E_FAIL;
    // Tried from fastest to slowest, stopping at the first success. When all fail, hr holds the
    // result of the last, the reference device.
    for (const auto& a : attempts) {
      hr = direct3D->CreateDevice(D3DADAPTER_DEFAULT, a.type, mainWindow, a.flags, &presentParameters,
                                  &direct3DDevice);
      if (Succeeded(hr)) break;
    }
    if (Failed(hr)) {
      DeviceErrorBox("DirectX デバイスの作成に失敗しました(REF)", hr);
      return hr;
    }
  } else {
    const HRESULT hr = direct3DDevice->Reset(&presentParameters);
    if (Failed(hr)) {
      DeviceErrorBox("DirectX デバイスのリセットに失敗しました", hr);
      return hr;
    }
  }
  return S_OK;
}

// Returns 1 while the device is still lost. A 0 does not prove recovery: after a failed reset or
// restore deviceLost stays set, and the next frame tries again.
int CDXMAIN::CheckDeviceLost() {
  if (!deviceLost) return 0;
  // Holds the attempts to about ten a second while the device is lost.
  platform::Sleep(100);
  const HRESULT level = direct3DDevice ? direct3DDevice->TestCooperativeLevel() : E_FAIL;
  if (level == S_OK) {
    deviceLost = 0;
    return 0;
  }
  if (level == D3DERR_DEVICELOST) return 1;
  if (level != D3DERR_DEVICENOTRESET) return 0;
  // Reset fails while resources in the default pool exist, so they go first and come back only
  // after it succeeds. If the device is lost again during Reset, this runs a second time with no
  // RestoreResources between, so overrides must cope with resources already released.
  ReleaseResources();
  const HRESULT hr = direct3DDevice->Reset(&presentParameters);
  if (hr == D3DERR_DEVICELOST) return 1;
  if (Failed(hr)) {
    DeviceErrorBox("DirectX デバイスの復元に失敗しました", hr);
    return 0;
  }
  const int restored = RestoreResources();
  if (restored < 0) {
    DeviceErrorBox("DirectX リソースの取得に失敗しました", restored);
    return 0;
  }
  deviceLost = 0;
  return 0;
}

// Returns 1 when start-up fails, 0 when Update or Render reports an error, and otherwise the quit
// message's wParam.
int CDXMAIN::MessageLoop() {
  const HRESULT init = InitDirect3D();
  if (Failed(init)) {
    DeviceErrorBox("DirectX Graphicsの初期化に失敗しました", init);
    return 1;
  }
  if (InitDisplay() != 0 || InitApplication() != 0) {
    Shutdown();
    return 1;
  }
  const double framePeriod = static_cast<double>(1000 / frameRate) / 1000.0;
  Message message;
  do {
    if (pauseWhenInactive && GetForegroundWindow() != mainWindow) {
      GetMessage(&message);
      DispatchWindowMessage(message);
      // In a do loop, continue goes to the condition at the bottom, so a Quit message taken here
      // or below still ends the loop.
      continue;
    }
    if (PeekMessage(&message, true)) {
      if (message.kind != MessageKind::Quit) DispatchWindowMessage(message);
      continue;
    }
    // Runs on each pass that finds no message, before the pacing test, so it can run several times
    // per frame.
    OnIdle();
    const double elapsed =
        static_cast<double>(stopwatch.Now() - stopwatch.LapMark()) * stopwatch.SecondsPerTick();
    if (elapsed < framePeriod) {
      // Asleep until the next frame is due or a message comes: waiting
      // costs nothing and keeps both as prompt as spinning would.
      WaitMessage(framePeriod - elapsed);
      continue;
    }
    stopwatch.Lap();
    if (const int update = Update(); update != 0) {
      DeviceErrorBox("エラーが発生しました。", update);
      return 0;
    }
    CheckDeviceLost();
    const int render = Render();
    // Tested before the sign, because D3DERR_DEVICELOST is itself negative and would otherwise end
    // the program as an error.
    if (render == D3DERR_DEVICELOST) {
      deviceLost = 1;
    } else if (render < 0) {
      DeviceErrorBox("エラーが発生しました。", render);
      return 0;
    }
  } while (message.kind != MessageKind::Quit);
  // Shutdown comes first, while the device still exists.
  Shutdown();
  ReleaseDirect3D();
  return static_cast<int>(static_cast<std::int64_t>(message.wParam));
}

}  // namespace Kestrune::SYSTEM
