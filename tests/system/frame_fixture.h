#pragma once
// A frame on the headless backend that records its hooks, for the tests of
// the application frame and the main loop.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/system/cdxmain.h"
#include "platform/headless/headless_backend.h"

class RecordingFrame : public Kestrune::SYSTEM::CDXMAIN {
 public:
  RecordingFrame() {
    ClearDeviceBlock();
    ClearDisplayBlock();
  }
  ~RecordingFrame() override = default;

  int initResult = 0;
  std::function<int(int frame)> onUpdate;  // result of Update; frame counts from 1
  int restoreResult = 0;

  std::vector<std::int64_t> frameStarts;  // virtual clock at each Update
  std::vector<platform::MessageKind> handled;
  int shutdowns = 0, renders = 0, releases = 0, restores = 0;

  int Init() override {
    SetNames("testclass", "test caption", "testprop");
    windowedStyle = platform::WS_VISIBLE | platform::WS_CAPTION;
    SetWindowRect(-1, -1, 800, 600);
    SetPauseWhenInactive(1);
    return initResult;
  }
  std::int64_t WindowProc(platform::WindowHandle window, platform::MessageKind message, std::uint64_t wParam,
                          std::int64_t lParam) override {
    handled.push_back(message);
    return CDXMAIN::WindowProc(window, message, wParam, lParam);
  }
  int Update() override;
  int Render() override;
  int Shutdown() override {
    ++shutdowns;
    return 0;
  }
  int ReleaseResources() override {
    ++releases;
    return 0;
  }
  int RestoreResources() override {
    ++restores;
    return restoreResult;
  }
};

// Runs frames until `frames` Updates have run, then posts a quit.
std::function<int(int)> QuitAfter(int frames, std::function<void(int)> each = {});

inline int RunFrame(RecordingFrame& frame) { return frame.Run(nullptr, nullptr, "", 10); }
