#pragma once
// What a backend supplies. The engine never sees this: it calls the free
// functions of window.h, process.h and the device, which come here.
#include <cstdint>
#include <map>
#include <string>

#include "platform/types.h"
#include "platform/window.h"

namespace platform {

class AudioHost;
class GraphicsHost;
class InputHost;

// One window of the process. The platform layer owns it; the backend keeps
// its native window in `native`.
struct Window {
  std::string className;
  std::string caption;  // CP932
  std::uint32_t style = 0;
  Rect outer;           // screen pixels
  bool visible = false;
  bool desktop = false;
  std::map<std::string, void*> properties;
  void* native = nullptr;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Time; the real clock unless a backend keeps its own.
  virtual bool PerformanceFrequency(std::int64_t* frequency);
  virtual std::int64_t PerformanceCounter();
  virtual std::uint32_t Milliseconds();
  virtual void Sleep(std::uint32_t milliseconds);

  // Windows. The layer keeps the outer rectangle; the backend mirrors it.
  virtual bool CreateNativeWindow(Window& window) = 0;
  virtual void WindowChanged(Window& window) = 0;  // style, rectangle, visibility or caption
  virtual int SystemMetric(int metric) = 0;
  virtual bool IsForeground(const Window& window) = 0;
  virtual void CloseInputMethod(Window& window) = 0;

  // Moves whatever input the backend has into the queue (PostQueued).
  // With wait set it returns only once something was queued.
  virtual void PumpEvents(bool wait) = 0;
  // Called by PeekMessage when the queue is empty.
  virtual void QueueEmpty() {}
  // Sleeps until input arrives (and is queued) or `seconds` have passed. A
  // backend without it returns at once and leaves its caller to spin.
  virtual void WaitForEvents(double /*seconds*/) {}

  virtual int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                             std::uint32_t flags) = 0;

  // Null when there is no graphics device at all.
  virtual GraphicsHost* Graphics() = 0;
  // Null when there is no keyboard or controller input at all.
  virtual InputHost* Input() { return nullptr; }
  // Null when there is no sound output at all.
  virtual AudioHost* Audio() { return nullptr; }
  // The default processing of the screen-saver and monitor-power commands:
  // the screen may blank again (until the window next gains focus).
  virtual void AllowScreenSaver() {}
};

// The backend in use. Until one is installed, time comes from the real
// clock and nothing else is available.
void InstallBackend(Backend* backend);
Backend& CurrentBackend();
bool HasBackend();

// For backends: append a message to the queue, and the client rectangle the
// layer derives from a window's style and outer rectangle.
void PostQueued(const Message& message);
Rect ClientRectOf(const Window& window);
// A popup window without caption is presented full screen: desktop-sized,
// with the 800x600 picture scaled into it.
bool PresentsFullScreen(const Window& window);
// The window the game created (the first one), or null.
WindowHandle MainWindow();
// Forgets every class, window and queued message (a fresh process, for tests).
void ResetWindowSystem();
// True when the queue holds a message (or a posted quit).
bool MessageWaiting();
// A frame has been presented: button releases held back for it may come.
void FrameShown();

}  // namespace platform
