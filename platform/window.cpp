/*
 * Keeps an emulated window system in one process-wide record: registered classes, the windows made
 * from them, a message queue and a pending quit. Native work goes to the current backend, which
 * hears of a change once the Window record holds it. Messages enter through PostQueued or
 * PostMessage, leave through PeekMessage or GetMessage, and reach a window procedure through
 * DispatchMessage, which finds the class by name. A class must therefore be registered before its
 * window is created and stay registered while messages are sent to it. FrameShown ends the span
 * over which PeekMessage keeps a button's press and release apart.
 */
#include "platform/window.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>

#include "platform/backend.h"

namespace platform {
namespace {

struct State {
  std::map<std::string, WindowClass> classes;
  // Held by pointer, so that a handle given out stays valid when the vector grows. Only
  // ResetWindowSystem removes entries; a Destroy message does not.
  std::vector<std::unique_ptr<Window>> windows;
  Window desktop;
  std::deque<Message> queue;
  // A flag, not a queue entry: two PostQuitMessage calls before it is taken give one Quit, with
  // the later exit code.
  bool quitPosted = false;
  int quitCode = 0;
  std::uint8_t pressedThisFrame = 0;  // bit i: a press of kButtons[i] taken since the last frame
  std::uint32_t lastError = 0;
};

// Never destroyed: the application object is a global whose destructor
// still removes its window property after static destruction has begun.
State& S() {
  static State* state = new State;
  return *state;
}

// Looks the name up afresh at each call. Null for a window whose class has been unregistered, and
// SendMessage then answers 0 without running a procedure.
const WindowClass* ClassOf(WindowHandle window) {
  if (window == nullptr) return nullptr;
  auto it = S().classes.find(window->className);
  return it == S().classes.end() ? nullptr : &it->second;
}

// WS_CAPTION is two bits, so a plain non-zero test would also accept a style that has just one of
// them.
bool HasCaption(std::uint32_t style) { return (style & WS_CAPTION) == WS_CAPTION; }

}  // namespace

void PostQueued(const Message& message) { S().queue.push_back(message); }

// Each metric sum is the whole frame on its axis, both sides together. With sums of 6 and 25, an
// outer 806 by 625 gives a client area of 800 by 600. Without a full caption the client area is
// the outer size.
Rect ClientRectOf(const Window& window) {
  int w = window.outer.Width(), h = window.outer.Height();
  if (HasCaption(window.style)) {
    Backend& b = CurrentBackend();
    w -= b.SystemMetric(SM_CXEDGE) + b.SystemMetric(SM_CXDLGFRAME) + b.SystemMetric(SM_CXBORDER);
    h -= b.SystemMetric(SM_CYEDGE) + b.SystemMetric(SM_CYDLGFRAME) + b.SystemMetric(SM_CYBORDER) +
         b.SystemMetric(SM_CYCAPTION);
  }
  return Rect{0, 0, std::max(0, w), std::max(0, h)};
}

// The size is not looked at: a small popup without a full caption answers true as well.
bool PresentsFullScreen(const Window& window) {
  return (window.style & WS_POPUP) != 0 && !HasCaption(window.style);
}

WindowHandle MainWindow() { return S().windows.empty() ? nullptr : S().windows.front().get(); }

ClassAtom RegisterClassEx(const WindowClass& windowClass) {
  if (windowClass.className.empty() || windowClass.procedure == nullptr) return 0;
  if (S().classes.count(windowClass.className)) return 0;
  S().classes[windowClass.className] = windowClass;
  // Counted after the insertion, so the first class gets 0xC001. Nothing here looks a class up by
  // this number; it serves as a non-zero sign of success.
  return static_cast<ClassAtom>(0xC000 + S().classes.size());
}

bool UnregisterClass(const std::string& className) { return S().classes.erase(className) > 0; }

WindowHandle CreateWindowEx(const std::string& className, const std::string& caption, std::uint32_t style,
                            int x, int y, int width, int height) {
  if (!S().classes.count(className) || !HasBackend()) return nullptr;
  auto window = std::make_unique<Window>();
  window->className = className;
  window->caption = caption;
  window->style = style;
  window->outer = Rect{x, y, x + width, y + height};
  window->visible = (style & WS_VISIBLE) != 0;
  // The record joins the list only once the backend has accepted it. On a refusal the unique_ptr
  // frees it and no handle gets out.
  if (!CurrentBackend().CreateNativeWindow(*window)) return nullptr;
  S().windows.push_back(std::move(window));
  return S().windows.back().get();
}

// Brings the screen size up to date on each call; without a backend the last one stays.
WindowHandle GetDesktopWindow() {
  Window& d = S().desktop;
  d.desktop = true;
  if (HasBackend())
    d.outer = Rect{0, 0, CurrentBackend().SystemMetric(SM_CXSCREEN), CurrentBackend().SystemMetric(SM_CYSCREEN)};
  return &d;
}

// Returns the former visibility, not success. Any command but SW_HIDE shows the window.
bool ShowWindow(WindowHandle window, int showCommand) {
  if (window == nullptr || window->desktop) return false;
  const bool was = window->visible;
  window->visible = showCommand != SW_HIDE;
  CurrentBackend().WindowChanged(*window);
  return was;
}

bool UpdateWindow(WindowHandle window) { return window != nullptr; }

WindowHandle GetForegroundWindow() {
  for (auto& w : S().windows)
    if (CurrentBackend().IsForeground(*w)) return w.get();
  return nullptr;
}

bool GetWindowRect(WindowHandle window, Rect* rect) {
  if (window == nullptr || rect == nullptr) return false;
  // Called for its side effect: it refreshes the desktop's rectangle before the copy.
  if (window->desktop) GetDesktopWindow();
  *rect = window->outer;
  return true;
}

bool GetClientRect(WindowHandle window, Rect* rect) {
  if (window == nullptr || rect == nullptr) return false;
  *rect = window->desktop ? Rect{0, 0, window->outer.Width(), window->outer.Height()} : ClientRectOf(*window);
  return true;
}

std::uint32_t SetWindowStyle(WindowHandle window, std::uint32_t style) {
  if (window == nullptr || window->desktop) return 0;
  const std::uint32_t old = window->style;
  window->style = style;
  // One way only: a style without WS_VISIBLE does not hide the window, which takes ShowWindow with
  // SW_HIDE.
  if (style & WS_VISIBLE) window->visible = true;
  CurrentBackend().WindowChanged(*window);
  return old;
}

bool SetWindowPos(WindowHandle window, int x, int y, int width, int height) {
  if (window == nullptr || window->desktop) return false;
  window->outer = Rect{x, y, x + width, y + height};
  // Moving a hidden window also shows it.
  window->visible = true;
  CurrentBackend().WindowChanged(*window);
  return true;
}

bool SetWindowText(WindowHandle window, const std::string& caption) {
  if (window == nullptr || window->desktop) return false;
  window->caption = caption;
  CurrentBackend().WindowChanged(*window);
  return true;
}

int GetSystemMetrics(int metric) { return HasBackend() ? CurrentBackend().SystemMetric(metric) : 0; }

// Replaces a value already stored under the name. The pointer is only stored: neither this nor
// RemoveProp frees what it points to.
bool SetProp(WindowHandle window, const std::string& name, void* value) {
  if (window == nullptr || name.empty()) return false;
  window->properties[name] = value;
  return true;
}

void* GetProp(WindowHandle window, const std::string& name) {
  if (window == nullptr) return nullptr;
  auto it = window->properties.find(name);
  return it == window->properties.end() ? nullptr : it->second;
}

void* RemoveProp(WindowHandle window, const std::string& name) {
  if (window == nullptr) return nullptr;
  auto it = window->properties.find(name);
  if (it == window->properties.end()) return nullptr;
  void* value = it->second;
  window->properties.erase(it);
  return value;
}

namespace {

struct ButtonMessages {
  MessageKind press, release;
};
// The order fixes the bits of pressedThisFrame: left 1, middle 2, right 4. Its byte has room for
// eight entries.
constexpr ButtonMessages kButtons[] = {{MessageKind::LButtonDown, MessageKind::LButtonUp},
                                       {MessageKind::MButtonDown, MessageKind::MButtonUp},
                                       {MessageKind::RButtonDown, MessageKind::RButtonUp}};

// A frame sees a button press as its changed and down bytes, which the
// release would undo before the frame runs: a release of a button whose
// press was taken since the last frame waits, with everything behind it,
// for the next frame.
bool WaitsForNextFrame(const Message& message) {
  // With a left press taken the mask is 1: a left release finds (1 >> 0) & 1 = 1 and waits, a
  // right release finds (1 >> 2) & 1 = 0 and passes.
  for (std::size_t i = 0; i < std::size(kButtons); ++i)
    if (message.kind == kButtons[i].release) return (S().pressedThisFrame >> i) & 1;
  return false;
}

void NoteTaken(const Message& message) {
  for (std::size_t i = 0; i < std::size(kButtons); ++i) {
    const auto bit = static_cast<std::uint8_t>(1u << i);
    if (message.kind == kButtons[i].press) S().pressedThisFrame |= bit;
    // GetMessage can take a release within the same frame as its press. Clearing the bit keeps a
    // later release from waiting for a press already matched.
    if (message.kind == kButtons[i].release) S().pressedThisFrame &= static_cast<std::uint8_t>(~bit);
  }
}

// The quit message comes last, once the queue holds nothing else. Only the
// frame loop's PeekMessage holds a release back; GetMessage waits while no
// frame runs.
bool TakeQueued(Message* message, bool remove, bool holdReleases) {
  State& s = S();
  if (!s.queue.empty()) {
    // Leaving here also keeps a pending Quit back, since the queue is not empty yet.
    if (holdReleases && WaitsForNextFrame(s.queue.front())) return false;
    *message = s.queue.front();
    if (remove) {
      // Noted on removal only: WaitMessage merely looks, and must leave the pressed bits as they
      // are.
      NoteTaken(*message);
      s.queue.pop_front();
    }
    return true;
  }
  // The exit code is sign-extended, so -1 fills all 64 bits of wParam and narrows back to -1.
  if (s.quitPosted) {
    *message = Message{nullptr, MessageKind::Quit, static_cast<std::uint64_t>(static_cast<std::int64_t>(s.quitCode)), 0};
    if (remove) s.quitPosted = false;
    return true;
  }
  return false;
}

}  // namespace

bool PeekMessage(Message* message, bool remove) {
  if (!HasBackend()) return false;
  CurrentBackend().PumpEvents(false);
  if (TakeQueued(message, remove, true)) return true;
  // Also reached with a held release still queued: there is nothing more to give in this frame.
  CurrentBackend().QueueEmpty();
  return false;
}

// Looks before it pumps, so a message already queued comes back without a wait. A pump may bring
// none, hence the loop. Quit is stored in the message too, with its exit code in wParam.
bool GetMessage(Message* message) {
  while (!TakeQueued(message, true, false)) CurrentBackend().PumpEvents(true);
  return message->kind != MessageKind::Quit;
}

void WaitMessage(double seconds) {
  // A release held back for the next frame does not end the wait.
  Message next;
  // Looks with the same holding rule as PeekMessage. Otherwise a held release would end each wait
  // at once and the frame loop would spin.
  if (HasBackend() && seconds > 0 && !TakeQueued(&next, false, true)) CurrentBackend().WaitForEvents(seconds);
}

bool PostMessage(WindowHandle window, MessageKind kind, std::uint64_t wParam, std::int64_t lParam) {
  PostQueued(Message{window, kind, wParam, lParam});
  return true;
}

void PostQuitMessage(int exitCode) {
  S().quitPosted = true;
  S().quitCode = exitCode;
}

std::int64_t SendMessage(WindowHandle window, MessageKind kind, std::uint64_t wParam, std::int64_t lParam) {
  const WindowClass* cls = ClassOf(window);
  if (cls == nullptr) return 0;
  // Runs on the caller's stack, ahead of everything queued.
  return cls->procedure(window, kind, wParam, lParam);
}

std::int64_t DispatchMessage(const Message& message) {
  return SendMessage(message.window, message.kind, message.wParam, message.lParam);
}

std::int64_t DefWindowProc(WindowHandle window, MessageKind kind, std::uint64_t wParam, std::int64_t) {
  switch (kind) {
    case MessageKind::Close:
      // The default for a close is to destroy the window.
      SendMessage(window, MessageKind::Destroy, 0, 0);
      return 0;
    case MessageKind::SysCommand:
      // Posted, not sent, so that the window's own procedure meets the Close in the message loop
      // and can handle it before this default does.
      if (wParam == SC_CLOSE) PostMessage(window, MessageKind::Close, 0, 0);
      if ((wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) && HasBackend()) CurrentBackend().AllowScreenSaver();
      return 0;
    default:
      return 0;
  }
}

struct AcceleratorTable {
  std::vector<Accelerator> entries;
};

// Copies the entries; the caller ends the table with DestroyAcceleratorTable. An empty list gives
// null, which TranslateAccelerator takes as no match.
AcceleratorHandle CreateAcceleratorTable(const std::vector<Accelerator>& entries) {
  if (entries.empty()) return nullptr;
  return new AcceleratorTable{entries};
}

void DestroyAcceleratorTable(AcceleratorHandle table) { delete table; }

bool TranslateAccelerator(WindowHandle window, AcceleratorHandle table, const Message& message) {
  if (window == nullptr || table == nullptr || message.kind != MessageKind::KeyDown) return false;
  // kKeyRepeat is not looked at, so a held key repeats its command.
  const bool shift = message.lParam & kKeyShift, ctrl = message.lParam & kKeyCtrl, alt = message.lParam & kKeyAlt;
  for (const Accelerator& a : table->entries) {
    if (a.key != message.wParam) continue;
    if (bool(a.flags & FSHIFT) != shift || bool(a.flags & FCONTROL) != ctrl || bool(a.flags & FALT) != alt)
      continue;
    // The high word 1 marks an accelerator, as in Win32: command 3 arrives as 0x10003. It is sent,
    // so the command has run before this returns.
    SendMessage(window, MessageKind::Command, (1u << 16) | a.command, 0);
    return true;
  }
  return false;
}

int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, std::uint32_t flags) {
  // With nobody to ask, a yes/no question is answered no.
  if (!HasBackend()) return (flags & MB_YESNO) ? IDNO : IDOK;
  return CurrentBackend().ShowMessageBox(owner, text, caption, flags);
}

void CloseInputMethod(WindowHandle window) {
  if (window != nullptr && !window->desktop && HasBackend()) CurrentBackend().CloseInputMethod(*window);
}

std::uint32_t GetLastError() { return S().lastError; }

}  // namespace platform

namespace platform {

// Does not pump, and is true even for a release that PeekMessage would still hold back.
bool MessageWaiting() { return !S().queue.empty() || S().quitPosted; }

// Lets the next PeekMessage give a held release. Without this call it would stay at the front and
// block everything behind it.
void FrameShown() { S().pressedThisFrame = 0; }

// Ends every handle CreateWindowEx gave out. The queue goes as well, since its messages carry such
// handles.
void ResetWindowSystem() {
  State& s = S();
  s.classes.clear();
  s.windows.clear();
  s.queue.clear();
  s.quitPosted = false;
  s.quitCode = 0;
  s.pressedThisFrame = 0;
}

}  // namespace platform
