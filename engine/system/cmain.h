#pragma once
// The application frame: window, single-instance lock, message dispatch,
// close confirmation and the stopwatch that paces frames.
#include <cstdint>

#include "engine/system/cstopwatch.h"
#include "platform/process.h"
#include "platform/window.h"

namespace Kestrune::SYSTEM {

using platform::WindowHandle;

// The question box of the interface screens; returns IDYES (6) or IDNO (7).
int AskYesNo(WindowHandle window, const char* caption, const char* text);

// The registered window procedure: finds the frame through the window
// property named by WindowPropertyName.
std::int64_t WndProc(WindowHandle window, platform::MessageKind message, std::uint64_t wParam,
                     std::int64_t lParam);
extern char WindowPropertyName[64];

class CMAIN {
 public:
  CMAIN();
  virtual ~CMAIN();
  CMAIN(const CMAIN&) = delete;
  CMAIN& operator=(const CMAIN&) = delete;

  virtual void ClearWindowBlock();
  virtual void SetDefaults();
  virtual int Init();
  virtual platform::ClassAtom RegisterWindowClass();
  virtual int CreateMainWindow();
  virtual int Run(void* instance, void* previousInstance, const char* commandLine, int showCommand);
  virtual std::int64_t WindowProc(WindowHandle window, platform::MessageKind message, std::uint64_t wParam,
                                  std::int64_t lParam);
  virtual int DispatchWindowMessage(const platform::Message& message);
  virtual int MessageLoop();
  virtual int InitDisplay();
  virtual int InitApplication();
  virtual int ShowMainWindow(int showCommand, int update);
  virtual void OnIdle();
  virtual int Update();
  virtual int Render();
  virtual int Shutdown();
  virtual int SetMutexName(const char* name);
  virtual int SetNames(const char* className, const char* caption, const char* propertyName);
  virtual int SetWindowedStyle(std::uint32_t style);
  virtual int SetFullScreenStyle(std::uint32_t style);
  virtual int SetFullScreenFlag(int flag);
  virtual int SetAccelerator(platform::AcceleratorHandle table);
  virtual int SetWindowRect(int x, int y, int clientWidth, int clientHeight);
  virtual int SetPauseWhenInactive(int flag);
  virtual int SetCloseConfirm(unsigned state);

  // Window block.
  WindowHandle mainWindow = nullptr;
  void* instance = nullptr;
  platform::AcceleratorHandle accelerators = nullptr;
  platform::InstanceLock* mutex = nullptr;
  platform::WindowClass windowClass;
  char mutexName[64] = {};
  char propertyName[64] = {};
  char className[64] = {};
  char caption[64] = {};
  int pauseWhenInactive = 0;

  // Settings block.
  int windowX = 0, windowY = 0;
  int windowWidth = 0, windowHeight = 0;
  std::uint32_t windowedStyle = 0;
  std::uint32_t fullScreenStyle = 0;
  int fullScreen = 0;
  int displayModeChanged = 0;
  int closeConfirm = 0;
  int frameRate = 0;
  char confirmCaption[128] = {};
  char confirmText[256] = {};

  CSTOPWATCH stopwatch;
};

// Copies at most size-1 bytes and terminates, never cutting a two-byte
// character in half.
void CopyText(char* to, std::size_t size, const char* from);

}  // namespace Kestrune::SYSTEM
