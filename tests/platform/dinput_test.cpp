/*
 * Tests the DirectInput layer against simulated input: how controller axes are scaled, when a
 * device can be read as its window loses and regains the focus, and what creation does without an
 * input host. The backend supplies the raw input and the focus, and a device is taken through data
 * format, cooperative level, Acquire and GetDeviceState in that order. The tests change the
 * backend between reads and compare the results.
 */
#include "platform/input/dinput.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_backend.h"

using namespace platform;

namespace {

// A controller whose raw axes span SDL's signed 16-bit range.
class WideRangeInput : public HeadlessInput {
 public:
  std::int32_t raw[2] = {0, 0};
  bool ReadController(std::int32_t id, ControllerReading* reading) override {
    // The base class decides whether the controller can be read; only the range and the first two
    // axes are replaced afterwards.
    if (!HeadlessInput::ReadController(id, reading)) return false;
    reading->rawMin = -32768;
    reading->rawMax = 32767;
    reading->axes[0] = raw[0];
    reading->axes[1] = raw[1];
    return true;
  }
};

class WideRangeBackend : public HeadlessBackend {
 public:
  WideRangeInput wide;
  // Hands out wide instead of the base class's input, so a test has to set up its controllers on
  // wide.
  InputHost* Input() override { return &wide; }
};

std::int64_t Quiet(WindowHandle, MessageKind, std::uint64_t, std::int64_t) { return 0; }

WindowHandle MakeWindow() {
  WindowClass cls;
  cls.className = "dinputtest";
  cls.procedure = Quiet;
  RegisterClassEx(cls);
  return CreateWindowEx("dinputtest", "", WS_VISIBLE, 0, 0, 800, 600);
}

// Returns a configured device that is not yet acquired, or null when creation fails. The caller
// releases it.
DirectInputDevice8* OpenController(DirectInput8* di, WindowHandle window, std::uint32_t level) {
  DirectInputDevice8* pad = nullptr;
  if (Failed(di->CreateDevice(DeviceGuid{2, 0}, &pad))) return nullptr;
  pad->SetDataFormat(&c_dfDIJoystick2);
  pad->SetCooperativeLevel(window, level);
  return pad;
}

}  // namespace

TEST(DirectInputDevices, AxesScaleFromTheRawRangeToTheRangeEachAxisWasGiven) {
  WideRangeBackend backend;
  backend.wide.controllers.resize(1);
  WindowHandle window = MakeWindow();
  DirectInput8* di = nullptr;
  ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, &di), S_OK);
  DirectInputDevice8* pad = OpenController(di, window, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
  ASSERT_NE(pad, nullptr);
  ASSERT_EQ(pad->SetProperty(DIPROP_RANGE, DIPROPRANGE{0, -1000, 1000}), S_OK);  // x only
  // Both axes get the same raw value, so x and y differ only through their ranges. Raw -6554 is
  // 26214 above the minimum, two fifths of 65535: x is -1000 + 0.4 * 2000 = -200 and y is 26214.
  const struct {
    std::int32_t raw;
    std::int32_t x, y;  // y keeps the default 0..65535
  } cases[] = {{-32768, -1000, 0}, {32767, 1000, 65535}, {0, 0, 32768}, {-6554, -200, 26214}, {6587, 201, 39355}};
  ASSERT_EQ(pad->Acquire(), S_OK);
  for (const auto& c : cases) {
    backend.wide.raw[0] = backend.wide.raw[1] = c.raw;
    DIJOYSTATE2 state;
    ASSERT_EQ(pad->GetDeviceState(sizeof state, &state), S_OK);
    EXPECT_EQ(state.lX, c.x) << c.raw;
    EXPECT_EQ(state.lY, c.y) << c.raw;
  }
  pad->Release();
  EXPECT_FALSE(backend.wide.controllers[0].open);
  di->Release();
}

TEST(DirectInputDevices, AForegroundDeviceReadsOnlyWhileItsWindowHasTheFocus) {
  HeadlessBackend backend;
  backend.input.controllers.resize(1);
  backend.input.Press(DIK_SPACE);
  WindowHandle window = MakeWindow();
  DirectInput8* di = nullptr;
  ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, &di), S_OK);
  DirectInputDevice8* keyboard = nullptr;
  ASSERT_EQ(di->CreateDevice(GUID_SysKeyboard, &keyboard), S_OK);
  EXPECT_TRUE(Failed(keyboard->SetDataFormat(&c_dfDIJoystick2)));
  ASSERT_EQ(keyboard->SetDataFormat(&c_dfDIKeyboard), S_OK);
  EXPECT_TRUE(Failed(keyboard->SetCooperativeLevel(window, DISCL_FOREGROUND))) << "exclusivity not chosen";
  ASSERT_EQ(keyboard->SetCooperativeLevel(window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), S_OK);
  DirectInputDevice8* background = OpenController(di, window, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  ASSERT_NE(background, nullptr);

  std::uint8_t keys[256] = {};
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED);
  ASSERT_EQ(keyboard->Acquire(), S_OK);
  // A keyboard read needs the full 256 bytes; one byte less is refused.
  EXPECT_TRUE(Failed(keyboard->GetDeviceState(255, keys)));
  ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), S_OK);
  EXPECT_EQ(keys[DIK_SPACE], 0x80);
  EXPECT_EQ(keys[DIK_RETURN], 0);

  // The first read after losing the focus reports the loss, and the device is then no longer
  // acquired. Once the focus is back, a read gives DIERR_NOTACQUIRED until Acquire is called
  // again.
  backend.foreground = false;
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_INPUTLOST);
  EXPECT_TRUE(Failed(keyboard->Acquire()));
  ASSERT_EQ(background->Acquire(), S_OK) << "a background device ignores the focus";
  DIJOYSTATE2 state;
  EXPECT_EQ(background->GetDeviceState(sizeof state, &state), S_OK);

  backend.foreground = true;
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DIERR_NOTACQUIRED) << "lost focus needs a new Acquire";
  ASSERT_EQ(keyboard->Acquire(), S_OK);
  EXPECT_EQ(keyboard->GetDeviceState(sizeof keys, keys), S_OK);

  background->Release();
  keyboard->Release();
  di->Release();
}

TEST(DirectInputDevices, NoInputHostMeansNoDirectInput) {
  struct NoInput : HeadlessBackend {
    InputHost* Input() override { return nullptr; }
  } backend;
  // Starts as a non-null value, so the check below proves that a failed creation overwrites it
  // with null.
  DirectInput8* di = reinterpret_cast<DirectInput8*>(1);
  EXPECT_TRUE(Failed(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, &di)));
  EXPECT_EQ(di, nullptr);
}
