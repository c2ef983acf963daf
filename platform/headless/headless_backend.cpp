/*
 * Simulates a graphics device, a window system and a clock, so that a main loop runs without
 * waiting in real time. Scripted actions are kept in tick order; PumpEvents and WaitForEvents move
 * the clock towards the next one, and RunDue runs those that are due once the audio has caught up.
 * The graphics half keeps one lost flag, which steers Present and CooperativeLevel until Reset or
 * CreateDevice succeeds.
 */
#include "platform/headless/headless_backend.h"

#include <algorithm>

namespace platform {

bool HeadlessGraphics::GetDisplayMode(D3DDISPLAYMODE* mode) {
  if (failDisplayMode) return false;
  *mode = D3DDISPLAYMODE{1920, 1080, 60, D3DFMT_X8R8G8B8};
  return true;
}

bool HeadlessGraphics::DeviceTypeUsable(D3DDEVTYPE type) { return !unusableTypes.count(type); }

HRESULT HeadlessGraphics::CreateDevice(D3DDEVTYPE type, std::uint32_t flags, const D3DPRESENT_PARAMETERS&) {
  createAttempts.emplace_back(type, flags);
  if (failCreate.count({type, flags})) return createResult;
  deviceAlive = true;
  lost_ = false;
  return S_OK;
}

HRESULT HeadlessGraphics::Reset(const D3DPRESENT_PARAMETERS& params) {
  resets.push_back(params);
  if (Failed(resetResult)) return resetResult;
  lost_ = false;
  lostChecks_ = 0;
  return S_OK;
}

HRESULT HeadlessGraphics::CooperativeLevel() {
  if (!lost_) return S_OK;
  // With lostChecksBeforeNotReset at 2, two calls report the loss and the third says the device
  // can be reset. A successful Reset restarts the count.
  if (lostChecks_ < lostChecksBeforeNotReset) {
    ++lostChecks_;
    return D3DERR_DEVICELOST;
  }
  return D3DERR_DEVICENOTRESET;
}

HRESULT HeadlessGraphics::Fault(DeviceCall call) {
  // The call is counted whether or not it fails, and n is the count before it, so the first of a
  // kind is number 0.
  const int n = callCounts[call]++;
  return failCalls.count(call) || failNthCall.count({call, n}) ? faultResult : S_OK;
}

HRESULT HeadlessGraphics::Present(const std::uint32_t* pixels, int width, int height) {
  if (lost_) return D3DERR_DEVICELOST;
  if (Failed(presentResult)) return presentResult;
  ++presents;
  exposed_ = false;
  lastFrame.assign(pixels, pixels + static_cast<size_t>(width) * height);
  lastWidth = width;
  lastHeight = height;
  return S_OK;
}

HRESULT HeadlessGraphics::PresentAgain(const std::uint32_t* pixels, int width, int height) {
  // Present reports the failures too. It clears exposed_ only on success, so after a failed
  // attempt the picture is still due.
  if (exposed_ || lost_ || Failed(presentResult)) return Present(pixels, width, height);
  ++repeats;
  return S_OK;
}

HeadlessBackend::HeadlessBackend() {
  ResetWindowSystem();
  InstallBackend(this);
}

HeadlessBackend::~HeadlessBackend() {
  ResetWindowSystem();
  InstallBackend(nullptr);
}

bool HeadlessBackend::PerformanceFrequency(std::int64_t* f) {
  *f = hasPerformanceCounter ? frequency : 0;
  return hasPerformanceCounter;
}

void HeadlessBackend::Send(MessageKind kind, std::uint64_t wParam, std::int64_t lParam) {
  PostQueued(Message{MainWindow(), kind, wParam, lParam});
}

bool HeadlessBackend::CreateNativeWindow(Window&) { return !failCreateWindow; }

void HeadlessBackend::WindowChanged(Window& window) {
  ++windowChanges;
  if (&window != MainWindow()) return;
  // Set before the record below is taken, so that it holds the screen's rectangle.
  if (PresentsFullScreen(window)) window.outer = Rect{0, 0, screenWidth, screenHeight};
  presentation = Presentation{PresentsFullScreen(window), window.outer, ClientRectOf(window)};
}

void HeadlessBackend::SetForeground(bool on) {
  foreground = on;
  Send(MessageKind::Activate, on ? 1 : 0);
  Send(on ? MessageKind::SetFocus : MessageKind::KillFocus);
}

int HeadlessBackend::SystemMetric(int metric) {
  switch (metric) {
    case SM_CXSCREEN: return screenWidth;
    case SM_CYSCREEN: return screenHeight;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CYCAPTION: return 19;
    default: return 0;
  }
}

bool HeadlessBackend::IsForeground(const Window& window) { return foreground && &window == MainWindow(); }

bool HeadlessBackend::RunDue() {
  bool ran = false;
  while (!script_.empty() && script_.begin()->first <= now) {
    audio.CatchUp();  // the clock may have jumped to this moment
    auto action = std::move(script_.begin()->second);
    // Removed before it runs, since an action may add to the script or pump again; left in place,
    // it could run twice.
    script_.erase(script_.begin());
    action();
    ran = true;
  }
  return ran;
}

void HeadlessBackend::PumpEvents(bool wait) {
  RunDue();
  if (!wait) return;
  // Jump the clock to the next scripted moment until something is queued.
  while (!script_.empty()) {
    // An overdue action must not turn the clock back.
    if (now < script_.begin()->first) now = script_.begin()->first;
    RunDue();
    if (MessageWaiting()) return;
  }
  // With the script used up and no message queued, nothing could ever end the wait, so a quit is
  // posted.
  if (!MessageWaiting()) {
    starved = true;
    PostQuitMessage(0);
  }
}

void HeadlessBackend::WaitForEvents(double seconds) {
  if (!sleeping) return;
  ++sleeps;
  // Rounded to the nearest tick: 1/60 s at 1000000 ticks per second becomes 16667.
  std::int64_t until = now + static_cast<std::int64_t>(seconds * static_cast<double>(frequency) + 0.5);
  // An overdue action makes the wait zero rather than negative.
  if (!script_.empty()) until = std::min(until, std::max(now, script_.begin()->first));
  Advance(until - now);
  RunDue();
}

int HeadlessBackend::ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                                    std::uint32_t flags) {
  boxes.push_back(BoxRecord{owner, text, caption, flags});
  // Runs after the box is recorded and before an answer is taken, so it can still supply one.
  if (duringBox) duringBox(boxes.back());
  if (!boxAnswers.empty()) {
    const int answer = boxAnswers.front();
    boxAnswers.pop_front();
    return answer;
  }
  return (flags & MB_YESNO) ? IDNO : IDOK;
}

}  // namespace platform
