#pragma once
// The application started up to its first frame inside a scratch game
// folder, on the headless backend: frames run through Update, the
// lost-device check and Render as the main loop runs them, the pointer and
// Enter reach it as the window procedure and the keyboard deliver them, and
// the back buffer and message boxes can be read. Header-only: the app and
// screen tests share it.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "engine/graphics/cdxlayer.h"
#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/motion_keywords.h"
#include "game/app/capp.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/test_images.h"
#include "platform/input/dinput.h"
#include "tests/support/scratch_dir.h"

class ScreenFixture : public ::testing::Test {
 protected:
  ScreenFixture() {
    ScratchDir::MakeDir("config");
    ScratchDir::MakeDir("save");
    Start();
  }
  ~ScreenFixture() override { app.Shutdown(); }

 public:
  // The next start of the game on the same folder: the application object
  // shuts down and goes with its backend, and new ones start as the first.
  void Restart() {
    app.Shutdown();
    app.~CAPP();
    backend.~HeadlessBackend();
    new (&backend) platform::HeadlessBackend;
    new (&app) CAPP;
    Start();
  }

 private:
  void Start() {
    app.Init();
    app.RegisterWindowClass();
    app.CreateMainWindow();
    platform::SetProp(app.mainWindow, app.propertyName, &app);
    Kestrune::SYSTEM::CopyText(Kestrune::SYSTEM::WindowPropertyName,
                               sizeof Kestrune::SYSTEM::WindowPropertyName, app.propertyName);
    app.InitDirect3D();
    app.InitDisplay();
    app.InitApplication();
    Drain();
  }

 public:

  // One frame as the main loop runs it, 16 ms after the last one; the
  // messages a frame posts are left queued.
  void Frame() {
    backend.AdvanceMs(16);
    ASSERT_EQ(app.Update(), 0);
    app.CheckDeviceLost();
    ASSERT_GE(app.Render(), 0);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Queues input as the window system delivers it; DeliveredFrame first
  // takes the queue as the main loop does, then runs one frame.
  void Post(platform::MessageKind kind, std::uint64_t wParam = 0, std::int64_t lParam = 0) {
    platform::PostMessage(app.mainWindow, kind, wParam, lParam);
  }
  void DeliveredFrame() {
    platform::Message m;
    while (platform::PeekMessage(&m, true))
      if (m.kind != platform::MessageKind::Quit) app.DispatchWindowMessage(m);
    Frame();
  }
  // The start frame and the boot: the next frame is the logo's set-up.
  void Boot() { Frames(2); }

  // Runs frames until the screen mode changes; returns the frames run.
  int FramesUntilModeLeaves(int mode, int limit = 2000) {
    int n = 0;
    while (app.ScreenMode == mode && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }

  std::int64_t Send(platform::MessageKind kind, std::uint64_t wParam = 0, std::int64_t lParam = 0) {
    return platform::SendMessage(app.mainWindow, kind, wParam, lParam);
  }
  static std::int64_t Point(int x, int y) {
    return (x & 0xFFFF) | (static_cast<std::int64_t>(y & 0xFFFF) << 16);
  }
  void MoveTo(int x, int y) { Send(platform::MessageKind::MouseMove, 0, Point(x, y)); }
  void LeftDown(int x, int y) { Send(platform::MessageKind::LButtonDown, 0, Point(x, y)); }
  void LeftUp(int x, int y) { Send(platform::MessageKind::LButtonUp, 0, Point(x, y)); }
  void RightUp(int x, int y) { Send(platform::MessageKind::RButtonUp, 0, Point(x, y)); }
  void PressKey(std::uint8_t scanCode) { backend.input.Press(scanCode); }
  void LiftKey(std::uint8_t scanCode) { backend.input.Lift(scanCode); }

  std::vector<platform::MessageKind> Drain() {
    std::vector<platform::MessageKind> kinds;
    platform::Message m;
    while (platform::PeekMessage(&m, true)) kinds.push_back(m.kind);
    return kinds;
  }

  // The picture last presented.
  std::uint32_t Pixel(int x, int y) const {
    return backend.graphics.lastFrame.at(static_cast<std::size_t>(y) * 800 + x);
  }
  static void WriteFlat(const std::string& path, int width, int height, std::uint32_t argb) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, argb);
    const std::vector<std::uint8_t> png = platform::EncodePng(pixels, width, height);
    ScratchDir::Write(path, std::string(png.begin(), png.end()));
  }

  // A short mono 16-bit RIFF WAVE file.
  static void WriteWave(const std::string& path) {
    const auto le = [](std::uint32_t v, int n) {
      std::string bytes;
      for (int i = 0; i < n; ++i) bytes += static_cast<char>(v >> (8 * i));
      return bytes;
    };
    const std::uint32_t size = 2000;
    ScratchDir::Write(path, "RIFF" + le(36 + size, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
                                le(22050, 4) + le(44100, 4) + le(2, 2) + le(16, 2) + "data" + le(size, 4) +
                                std::string(size, '\x10'));
  }
  // The system sound sets made again from files written by the test.
  void MakeSystemSounds() {
    WriteWave("data/sysse/sysover.wav");
    WriteWave("data/sysse/sysclick.wav");
    ASSERT_EQ(app.OverSound.Create(&app.soundDevice, "data/sysse/sysover.wav", 10), 1);
    ASSERT_EQ(app.ClickSound.Create(&app.soundDevice, "data/sysse/sysclick.wav", 10), 1);
  }

  static double X(const Kestrune::GRAPHICS::CDXLAYER& layer) { return layer.params[Kestrune::GRAPHICS::MP::X]; }
  static double Y(const Kestrune::GRAPHICS::CDXLAYER& layer) { return layer.params[Kestrune::GRAPHICS::MP::Y]; }
  static double A(const Kestrune::GRAPHICS::CDXLAYER& layer) { return layer.params[Kestrune::GRAPHICS::MP::A]; }
  static Kestrune::GRAPHICS::CDXLAYER* Named(Kestrune::GRAPHICS::CDXLAYERMANAGER* manager, const char* name) {
    return manager == nullptr ? nullptr : manager->Layer(manager->FindLayer(name));
  }

  ScratchDir scratch;
  platform::HeadlessBackend backend;
  CAPP app;
};
