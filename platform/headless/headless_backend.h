#pragma once
// The backend for tests: no window, a virtual clock, scripted input and
// message-box answers, readable pixels and injectable faults. Constructing
// one installs it and starts a fresh window system; destroying it uninstalls.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/d3d/d3d8.h"
#include "platform/headless/headless_audio.h"
#include "platform/headless/headless_input.h"

namespace platform {

class HeadlessGraphics : public GraphicsHost {
 public:
  // Faults.
  bool failDisplayMode = false;
  std::set<D3DDEVTYPE> unusableTypes;
  std::set<std::pair<D3DDEVTYPE, std::uint32_t>> failCreate;  // (type, flags)
  HRESULT createResult = E_FAIL;      // what a failing creation returns
  HRESULT presentResult = S_OK;       // a failure other than loss
  HRESULT resetResult = S_OK;         // returned by Reset while set
  int lostChecksBeforeNotReset = 0;   // after LoseDevice: cooperative-level tests that still say lost
  bool noGraphics = false;
  // Device calls that fail with faultResult: every one of a kind, or the
  // nth (counted from 0 in callCounts) of a kind.
  std::set<DeviceCall> failCalls;
  std::set<std::pair<DeviceCall, int>> failNthCall;
  HRESULT faultResult = E_OUTOFMEMORY;
  std::map<DeviceCall, int> callCounts;

  // Makes the device lost: Present reports it until a reset succeeds.
  void LoseDevice() { lost_ = true; }
  bool Lost() const { return lost_; }

  // The window needs its picture again, as after being uncovered: the next
  // repeated picture is shown anew.
  void Expose() { exposed_ = true; }

  // Records.
  std::vector<std::pair<D3DDEVTYPE, std::uint32_t>> createAttempts;
  std::vector<D3DPRESENT_PARAMETERS> resets;
  int presents = 0;         // pictures shown
  int repeats = 0;          // presents of the picture already shown, which showed nothing
  std::vector<std::uint32_t> lastFrame;  // the picture last presented
  int lastWidth = 0, lastHeight = 0;
  bool deviceAlive = false;

  bool GetDisplayMode(D3DDISPLAYMODE* mode) override;
  bool DeviceTypeUsable(D3DDEVTYPE type) override;
  HRESULT CreateDevice(D3DDEVTYPE type, std::uint32_t flags, const D3DPRESENT_PARAMETERS& params) override;
  HRESULT Reset(const D3DPRESENT_PARAMETERS& params) override;
  HRESULT CooperativeLevel() override;
  bool IsLost() override { return lost_; }
  HRESULT Present(const std::uint32_t* pixels, int width, int height) override;
  HRESULT PresentAgain(const std::uint32_t* pixels, int width, int height) override;
  void ReleaseDevice() override { deviceAlive = false; }
  HRESULT Fault(DeviceCall call) override;

 private:
  bool lost_ = false;
  bool exposed_ = false;
  int lostChecks_ = 0;
};

struct BoxRecord {
  WindowHandle owner;
  std::string text, caption;  // CP932
  std::uint32_t flags;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  // The virtual clock, in ticks of `frequency` per second.
  std::int64_t frequency = 1000000;
  std::int64_t now = 0;
  std::int64_t idleStep = 1000;  // ticks an empty PeekMessage advances
  bool hasPerformanceCounter = true;
  // Moving the clock also plays the sound of the time passed.
  void Advance(std::int64_t ticks) {
    now += ticks;
    audio.CatchUp();
  }
  void AdvanceMs(double ms) { Advance(static_cast<std::int64_t>(ms * frequency / 1000.0)); }

  // Runs `action` once the clock reaches `tick` (on the next pump).
  void At(std::int64_t tick, std::function<void()> action) { script_.emplace(tick, std::move(action)); }
  void AtMs(double ms, std::function<void()> action) {
    At(static_cast<std::int64_t>(ms * frequency / 1000.0), std::move(action));
  }
  // Queues a message for the main window at once.
  void Send(MessageKind kind, std::uint64_t wParam = 0, std::int64_t lParam = 0);
  // True once GetMessage had nothing left to wait for and posted a quit.
  bool starved = false;
  // With sleeping set, waiting for input between frames moves the clock on
  // to the end of the wait or the next scripted moment, whichever is first;
  // otherwise the wait returns at once and the loop spins as it always has.
  bool sleeping = false;
  int sleeps = 0;

  bool foreground = true;
  // Gains or loses the keyboard focus, with the messages a real window gets.
  void SetForeground(bool on);
  int screenWidth = 1920, screenHeight = 1080;
  bool failCreateWindow = false;
  int inputMethodClosed = 0;

  // Message boxes: answers are taken in order; without one, MB_YESNO
  // answers No and others OK. `duringBox` runs while a box is open.
  std::deque<int> boxAnswers;
  std::vector<BoxRecord> boxes;
  std::function<void(const BoxRecord&)> duringBox;

  HeadlessGraphics graphics;
  HeadlessInput input;
  HeadlessAudio audio{now, frequency};

  // How the main window was last presented, as WindowChanged saw it.
  struct Presentation {
    bool fullScreen = false;
    Rect outer, client;
  } presentation;
  int screenSaverAllowed = 0;

  bool PerformanceFrequency(std::int64_t* f) override;
  std::int64_t PerformanceCounter() override { return now; }
  std::uint32_t Milliseconds() override { return static_cast<std::uint32_t>(now * 1000 / frequency); }
  void Sleep(std::uint32_t ms) override { Advance(static_cast<std::int64_t>(ms) * frequency / 1000); }
  bool CreateNativeWindow(Window& window) override;
  void WindowChanged(Window& window) override;
  int SystemMetric(int metric) override;
  bool IsForeground(const Window& window) override;
  void CloseInputMethod(Window&) override { ++inputMethodClosed; }
  void PumpEvents(bool wait) override;
  void QueueEmpty() override { Advance(idleStep); }
  void WaitForEvents(double seconds) override;
  int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                     std::uint32_t flags) override;
  GraphicsHost* Graphics() override { return graphics.noGraphics ? nullptr : &graphics; }
  InputHost* Input() override { return &input; }
  AudioHost* Audio() override { return audio.noDevice ? nullptr : &audio; }
  void AllowScreenSaver() override { ++screenSaverAllowed; }

  int windowChanges = 0;

 private:
  bool RunDue();
  std::multimap<std::int64_t, std::function<void()>> script_;
};

}  // namespace platform
