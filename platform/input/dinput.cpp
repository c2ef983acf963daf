/*
 * Implements keyboard and game controller devices on top of the backend's input host. A device is
 * created, given a data format and a cooperative level, then acquired; only after that does
 * GetDeviceState return data. Each set-up step first asks the host, which may refuse it, and
 * changes the device only on success. Losing the foreground or the host drops the acquisition, so
 * the caller has to acquire again.
 */
#include "platform/input/dinput.h"

#include <algorithm>
#include <cstring>

#include "platform/backend.h"
#include "platform/input/input_host.h"

namespace platform {
namespace {

constexpr std::uint32_t kKeyboardKind = 1, kControllerKind = 2;

bool IsKeyboard(const DeviceGuid& guid) { return guid.kind == kKeyboardKind; }

// Every keyboard guid maps to one fixed host id, whatever its own id field holds.
std::int32_t HostId(const DeviceGuid& guid) { return IsKeyboard(guid) ? InputHost::kKeyboard : guid.id; }

// The host still behind a device: a device may outlive the backend in a
// test that forgets to release it.
bool HostAlive(const InputHost& host) { return HasBackend() && CurrentBackend().Input() == &host; }

// Clamps the raw value, then maps it linearly. Raw 1 in -1000..1000 mapped to 0..1000 is 500.5 and
// gives 501. The 64-bit steps keep the subtractions and the product of two wide ranges from
// overflowing, and an empty raw range yields the minimum instead of dividing by zero.
std::int32_t Scale(std::int32_t raw, std::int32_t rawMin, std::int32_t rawMax, std::int32_t min, std::int32_t max) {
  if (rawMax <= rawMin) return min;
  if (raw < rawMin) raw = rawMin;
  if (raw > rawMax) raw = rawMax;
  const std::int64_t span = static_cast<std::int64_t>(rawMax) - rawMin;
  const std::int64_t offset = (static_cast<std::int64_t>(raw) - rawMin) * (static_cast<std::int64_t>(max) - min);
  return static_cast<std::int32_t>(min + (2 * offset + span) / (2 * span));  // rounded to nearest
}

}  // namespace

HRESULT DirectInput8Create(void*, std::uint32_t version, DirectInput8** directInput) {
  if (directInput == nullptr) return DIERR_INVALIDPARAM;
  *directInput = nullptr;
  if (version != DIRECTINPUT_VERSION) return DIERR_INVALIDPARAM;
  InputHost* host = HasBackend() ? CurrentBackend().Input() : nullptr;
  if (host == nullptr) return DIERR_NOTINITIALIZED;
  *directInput = new DirectInput8(*host);
  return S_OK;
}

HRESULT DirectInput8::EnumDevices(std::uint32_t deviceClass, DeviceCallback callback, void* reference,
                                  std::uint32_t) {
  if (callback == nullptr) return DIERR_INVALIDPARAM;
  // An unsupported class succeeds with no callbacks, just like having no controllers attached.
  if (deviceClass != DI8DEVCLASS_GAMECTRL && deviceClass != DI8DEVCLASS_ALL) return S_OK;
  // Only attached controllers are known, so both flag values list the same.
  for (const ControllerInfo& c : host_.AttachedControllers()) {
    const DIDEVICEINSTANCE instance{DeviceGuid{kControllerKind, c.id}, c.name};
    if (callback(&instance, reference) == DIENUM_STOP) break;
  }
  return S_OK;
}

HRESULT DirectInput8::CreateDevice(const DeviceGuid& guid, DirectInputDevice8** device) {
  if (device == nullptr) return DIERR_INVALIDPARAM;
  *device = nullptr;
  if (IsKeyboard(guid)) {
    if (!host_.HasKeyboard()) return DIERR_DEVICENOTREG;
  } else if (guid.kind != kControllerKind) {
    return DIERR_DEVICENOTREG;
  }
  // Asked before the controller is opened, so a refusal here leaves nothing to close.
  if (Failed(host_.SetUp(HostId(guid), InputSetUpStep::Create))) return E_FAIL;
  if (!IsKeyboard(guid) && !host_.OpenController(guid.id)) return DIERR_DEVICENOTREG;
  if (IsKeyboard(guid)) host_.KeyboardOpened();
  *device = new DirectInputDevice8(host_, guid);
  return S_OK;
}

std::uint32_t DirectInput8::Release() {
  delete this;
  return 0;
}

DirectInputDevice8::~DirectInputDevice8() {
  // The host reference may dangle once the backend is gone, so it is compared by address before
  // use.
  if (!IsKeyboard(guid_) && HostAlive(host_)) host_.CloseController(guid_.id);
}

std::uint32_t DirectInputDevice8::Release() {
  delete this;
  return 0;
}

HRESULT DirectInputDevice8::SetDataFormat(const DIDATAFORMAT* format) {
  // The format is fixed while the device is acquired; it takes an Unacquire to change it.
  if (format == nullptr || acquired_) return DIERR_INVALIDPARAM;
  const DIDATAFORMAT& expected = IsKeyboard(guid_) ? c_dfDIKeyboard : c_dfDIJoystick2;
  if (format->kind != expected.kind) return DIERR_INVALIDPARAM;
  if (Failed(host_.SetUp(HostId(guid_), InputSetUpStep::DataFormat))) return E_FAIL;
  // Only the pointer is kept, so the caller's format must outlive its use by the device.
  format_ = format;
  return S_OK;
}

HRESULT DirectInputDevice8::SetCooperativeLevel(WindowHandle window, std::uint32_t flags) {
  // Exactly one flag of each pair must be set; both or neither is refused.
  const bool oneExclusivity = bool(flags & DISCL_EXCLUSIVE) != bool(flags & DISCL_NONEXCLUSIVE);
  const bool oneGround = bool(flags & DISCL_FOREGROUND) != bool(flags & DISCL_BACKGROUND);
  if (window == nullptr || !oneExclusivity || !oneGround) return DIERR_INVALIDPARAM;
  if (Failed(host_.SetUp(HostId(guid_), InputSetUpStep::CooperativeLevel))) return E_FAIL;
  window_ = window;
  cooperative_ = flags;
  return S_OK;
}

// Reports axes before buttons, stopping early if the callback asks. A controller that is no longer
// attached has zero of both, so the call succeeds without a callback.
HRESULT DirectInputDevice8::EnumObjects(ObjectCallback callback, void* reference, std::uint32_t flags) {
  if (callback == nullptr) return DIERR_INVALIDPARAM;
  if (Failed(host_.SetUp(HostId(guid_), InputSetUpStep::Objects))) return E_FAIL;
  int axes = 0, buttons = 0;
  if (IsKeyboard(guid_)) {
    buttons = 256;
  } else {
    for (const ControllerInfo& c : host_.AttachedControllers()) {
      if (c.id != guid_.id) continue;
      axes = std::min(c.axes, kAxes);
      buttons = std::min(c.buttons, 128);
    }
  }
  const auto wanted = [flags](std::uint32_t type) { return flags == DIDFT_ALL || (flags & type) != 0; };
  for (int i = 0; i < axes; ++i) {
    // The axis id is the index SetProperty takes as objectId. Button ids start at 0x100, so button
    // 3 is 0x103 and cannot be mistaken for an axis.
    const DIDEVICEOBJECTINSTANCE object{DIDFT_AXIS, static_cast<std::uint32_t>(i), "axis " + std::to_string(i)};
    if (wanted(DIDFT_AXIS) && callback(&object, reference) == DIENUM_STOP) return S_OK;
  }
  for (int i = 0; i < buttons; ++i) {
    const DIDEVICEOBJECTINSTANCE object{DIDFT_BUTTON, static_cast<std::uint32_t>(0x100 + i),
                                        "button " + std::to_string(i)};
    if (wanted(DIDFT_BUTTON) && callback(&object, reference) == DIENUM_STOP) return S_OK;
  }
  return S_OK;
}

HRESULT DirectInputDevice8::SetProperty(std::uint32_t property, const DIPROPRANGE& range) {
  if (property != DIPROP_RANGE || IsKeyboard(guid_) || range.lMin >= range.lMax) return DIERR_INVALIDPARAM;
  if (range.objectId >= static_cast<std::uint32_t>(kAxes)) return DIERR_INVALIDPARAM;
  if (Failed(host_.SetUp(HostId(guid_), InputSetUpStep::Range))) return E_FAIL;
  // Stored per axis and applied when the state is read, so a new range affects the next
  // GetDeviceState.
  rangeMin_[range.objectId] = range.lMin;
  rangeMax_[range.objectId] = range.lMax;
  return S_OK;
}

bool DirectInputDevice8::Readable() const {
  // Without the foreground flag the device reads whichever window has the focus.
  if (!(cooperative_ & DISCL_FOREGROUND)) return true;
  return window_ != nullptr && HasBackend() && CurrentBackend().IsForeground(*window_);
}

HRESULT DirectInputDevice8::Acquire() {
  if (format_ == nullptr || window_ == nullptr) return DIERR_INVALIDPARAM;
  // Tested before the already-acquired case, so an acquired device that has lost the foreground is
  // dropped here too.
  if (!Readable()) {
    acquired_ = false;
    return DIERR_OTHERAPPHASPRIO;
  }
  if (acquired_) return DI_NOEFFECT;
  acquired_ = true;
  return S_OK;
}

HRESULT DirectInputDevice8::Unacquire() {
  if (!acquired_) return DI_NOEFFECT;
  acquired_ = false;
  return S_OK;
}

// Fetches nothing: GetDeviceState reads the host itself.
HRESULT DirectInputDevice8::Poll() { return acquired_ ? DI_NOEFFECT : DIERR_NOTACQUIRED; }

HRESULT DirectInputDevice8::GetDeviceState(std::uint32_t size, void* data) {
  if (data == nullptr || format_ == nullptr || size != format_->size) return DIERR_INVALIDPARAM;
  if (!acquired_) return DIERR_NOTACQUIRED;
  if (!Readable() || !HostAlive(host_)) {
    acquired_ = false;  // focus went away: the next read needs a new Acquire
    return DIERR_INPUTLOST;
  }
  if (IsKeyboard(guid_)) {
    std::uint8_t keys[256] = {};
    // A failed host read leaves the caller's buffer untouched and the device acquired, so a later
    // read can succeed without another Acquire.
    if (!host_.ReadKeyboardState(keys)) return DIERR_INPUTLOST;
    std::memcpy(data, keys, sizeof keys);
    return S_OK;
  }
  ControllerReading reading;
  if (!host_.ReadController(guid_.id, &reading)) return DIERR_INPUTLOST;
  DIJOYSTATE2 state{};
  // The order of this table ties each range index to a field: objectId 0 scales lX, 5 scales lRz.
  std::int32_t* axes[kAxes] = {&state.lX, &state.lY, &state.lZ, &state.lRx, &state.lRy, &state.lRz};
  for (int i = 0; i < kAxes; ++i)
    *axes[i] = Scale(reading.axes[i], reading.rawMin, reading.rawMax, rangeMin_[i], rangeMax_[i]);
  for (int i = 0; i < 128; ++i) state.rgbButtons[i] = reading.buttons[i] ? 0x80 : 0;
  std::memcpy(data, &state, sizeof state);
  return S_OK;
}

}  // namespace platform
