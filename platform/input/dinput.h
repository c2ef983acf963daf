#pragma once
// The keyboard and game controllers as DirectInput-like devices. The
// keyboard state is 256 bytes indexed by PC scan codes (extended keys with
// 0x80 added), 0x80 while a key is down; controllers report a joystick
// record whose axes are scaled to the range each axis was given.
// A device set to the foreground level reads only while its window has
// the keyboard focus.
#include <cstdint>
#include <string>

#include "platform/types.h"
#include "platform/window.h"

namespace platform {

class InputHost;

// Scan codes of the keys the game reads, and a few neighbours.
enum DirectInputKey : std::uint8_t {
  DIK_ESCAPE = 0x01,
  DIK_RETURN = 0x1C,
  DIK_LCONTROL = 0x1D,
  DIK_S = 0x1F,
  DIK_L = 0x26,
  DIK_LSHIFT = 0x2A,
  DIK_B = 0x30,
  DIK_LMENU = 0x38,  // left Alt
  DIK_SPACE = 0x39,
  DIK_NUMPADENTER = 0x9C,
  DIK_RCONTROL = 0x9D,
  DIK_RMENU = 0xB8,  // right Alt
  DIK_UP = 0xC8,
  DIK_LEFT = 0xCB,
  DIK_RIGHT = 0xCD,
  DIK_DOWN = 0xD0,
};

inline constexpr std::uint32_t DIRECTINPUT_VERSION = 0x0800;

// Results besides S_OK and E_FAIL (our own codes; callers test only for failure).
inline constexpr HRESULT DI_NOEFFECT = 1;
inline constexpr HRESULT DIERR_INVALIDPARAM = static_cast<HRESULT>(0x80040201u);
inline constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80040202u);
inline constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040203u);
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x80040204u);
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x80040205u);
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80040206u);

enum CooperativeFlags : std::uint32_t {
  DISCL_EXCLUSIVE = 0x1,
  DISCL_NONEXCLUSIVE = 0x2,
  DISCL_FOREGROUND = 0x4,
  DISCL_BACKGROUND = 0x8,
};

enum DeviceClass : std::uint32_t { DI8DEVCLASS_ALL = 0, DI8DEVCLASS_GAMECTRL = 4 };
enum EnumDevicesFlags : std::uint32_t { DIEDFL_ALLDEVICES = 0, DIEDFL_ATTACHEDONLY = 1 };
// Object type bits; an axis has both axis bits.
enum ObjectType : std::uint32_t { DIDFT_ALL = 0, DIDFT_AXIS = 0x3, DIDFT_BUTTON = 0xC };
enum EnumResult : int { DIENUM_STOP = 0, DIENUM_CONTINUE = 1 };
enum PropertyId : std::uint32_t { DIPROP_RANGE = 4 };

// Names a device: the system keyboard, or one attached controller.
struct DeviceGuid {
  std::uint32_t kind = 0;  // 1 keyboard, 2 controller
  std::int32_t id = 0;
  bool operator==(const DeviceGuid&) const = default;
};
inline constexpr DeviceGuid GUID_SysKeyboard{1, 0};

struct DIDEVICEINSTANCE {
  DeviceGuid guidInstance;
  std::string name;
};

struct DIDEVICEOBJECTINSTANCE {
  std::uint32_t dwType = 0;  // ObjectType bits
  std::uint32_t objectId = 0;
  std::string name;
};

struct DIDATAFORMAT {
  std::uint32_t kind;
  std::uint32_t size;  // bytes GetDeviceState fills
};

struct DIJOYSTATE2 {
  std::int32_t lX, lY, lZ, lRx, lRy, lRz;
  std::uint8_t rgbButtons[128];
};

inline constexpr DIDATAFORMAT c_dfDIKeyboard{1, 256};
inline constexpr DIDATAFORMAT c_dfDIJoystick2{2, sizeof(DIJOYSTATE2)};

struct DIPROPRANGE {
  std::uint32_t objectId = 0;
  std::int32_t lMin = 0, lMax = 0;
};

class DirectInputDevice8 {
 public:
  DirectInputDevice8(InputHost& host, DeviceGuid guid) : host_(host), guid_(guid) {}
  DirectInputDevice8(const DirectInputDevice8&) = delete;
  DirectInputDevice8& operator=(const DirectInputDevice8&) = delete;

  HRESULT SetDataFormat(const DIDATAFORMAT* format);
  HRESULT SetCooperativeLevel(WindowHandle window, std::uint32_t flags);
  using ObjectCallback = int (*)(const DIDEVICEOBJECTINSTANCE* object, void* reference);
  HRESULT EnumObjects(ObjectCallback callback, void* reference, std::uint32_t flags);
  HRESULT SetProperty(std::uint32_t property, const DIPROPRANGE& range);
  HRESULT Acquire();
  HRESULT Unacquire();
  HRESULT Poll();
  HRESULT GetDeviceState(std::uint32_t size, void* data);
  std::uint32_t Release();

 private:
  ~DirectInputDevice8();
  bool Readable() const;

  static constexpr int kAxes = 6;
  InputHost& host_;
  DeviceGuid guid_;
  const DIDATAFORMAT* format_ = nullptr;
  WindowHandle window_ = nullptr;
  std::uint32_t cooperative_ = 0;
  bool acquired_ = false;
  // Every axis starts at the full unsigned 16-bit range, as DirectInput's do.
  std::int32_t rangeMin_[kAxes] = {0, 0, 0, 0, 0, 0};
  std::int32_t rangeMax_[kAxes] = {65535, 65535, 65535, 65535, 65535, 65535};
};

class DirectInput8 {
 public:
  explicit DirectInput8(InputHost& host) : host_(host) {}
  using DeviceCallback = int (*)(const DIDEVICEINSTANCE* device, void* reference);
  HRESULT EnumDevices(std::uint32_t deviceClass, DeviceCallback callback, void* reference, std::uint32_t flags);
  HRESULT CreateDevice(const DeviceGuid& guid, DirectInputDevice8** device);
  std::uint32_t Release();

 private:
  InputHost& host_;
};

// Fails when the backend has no input at all.
HRESULT DirectInput8Create(void* instance, std::uint32_t version, DirectInput8** directInput);

}  // namespace platform
