#pragma once
// Windows, message queue, accelerators and message boxes. Texts handed in
// here are CP932 bytes; backends convert them at their edge.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform {

struct Window;  // opaque; owned by the platform layer for the process's life
using WindowHandle = Window*;

enum class MessageKind : std::uint32_t {
  None,
  Quit,
  Destroy,
  Activate,          // wParam 1 = gained focus, 0 = lost
  SetFocus,
  KillFocus,
  Close,
  Paint,
  NcLButtonDblClk,   // double click on the title bar
  KeyDown,           // wParam = virtual key, lParam = KeyFlags
  KeyUp,
  Command,           // low 16 bits of wParam = command id
  SysCommand,        // wParam = SysCommandId
  MouseMove,         // lParam = x | y << 16 (client pixels)
  LButtonDown,
  LButtonUp,
  MButtonDown,
  MButtonUp,
  RButtonDown,
  RButtonUp,
  MouseWheel,        // wParam high 16 bits = delta (120 a notch, positive away from the user);
                     // lParam = the pointer's client position, as MouseMove
  ImeNotify,
  ImeStartComposition,
  User,
};

// Bits of the lParam of KeyDown.
enum KeyFlags : std::int64_t {
  kKeyShift = 1 << 0,
  kKeyCtrl = 1 << 1,
  kKeyAlt = 1 << 2,
  kKeyRepeat = 1 << 30,
};

enum SysCommandId : std::uint64_t {
  SC_MAXIMIZE = 0xF030,
  SC_MINIMIZE = 0xF020,
  SC_RESTORE = 0xF120,
  SC_CLOSE = 0xF060,
  SC_SCREENSAVE = 0xF140,
  SC_MONITORPOWER = 0xF170,
};

// Virtual key codes the game names.
enum VirtualKey : std::uint64_t {
  VK_RETURN = 0x0D,
  VK_ESCAPE = 0x1B,
  VK_KANJI = 0x19,
  VK_CONVERT = 0x1C,
  VK_NONCONVERT = 0x1D,
  VK_SPACE = 0x20,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
};

struct Message {
  WindowHandle window = nullptr;
  MessageKind kind = MessageKind::None;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
};

using WindowProcedure = std::int64_t (*)(WindowHandle, MessageKind, std::uint64_t, std::int64_t);

// Window styles, kept as flags the backends interpret.
enum WindowStyle : std::uint32_t {
  WS_POPUP = 0x80000000u,
  WS_VISIBLE = 0x10000000u,
  WS_CAPTION = 0x00C00000u,
  WS_SYSMENU = 0x00080000u,
  WS_MINIMIZEBOX = 0x00020000u,
  WS_MAXIMIZEBOX = 0x00010000u,
};

enum ShowCommand : int { SW_HIDE = 0, SW_SHOW = 5 };

enum SystemMetric : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CYCAPTION = 4,
  SM_CXEDGE = 45,
  SM_CYEDGE = 46,
};

struct WindowClass {
  WindowProcedure procedure = nullptr;
  std::string className;
  std::uint32_t style = 0;
  int largeIcon = 0, smallIcon = 0;
};

using ClassAtom = std::uint16_t;

ClassAtom RegisterClassEx(const WindowClass& windowClass);
bool UnregisterClass(const std::string& className);
WindowHandle CreateWindowEx(const std::string& className, const std::string& caption, std::uint32_t style,
                            int x, int y, int width, int height);
WindowHandle GetDesktopWindow();
bool ShowWindow(WindowHandle window, int showCommand);
bool UpdateWindow(WindowHandle window);
WindowHandle GetForegroundWindow();
bool GetWindowRect(WindowHandle window, Rect* rect);
bool GetClientRect(WindowHandle window, Rect* rect);
std::uint32_t SetWindowStyle(WindowHandle window, std::uint32_t style);
bool SetWindowPos(WindowHandle window, int x, int y, int width, int height);
bool SetWindowText(WindowHandle window, const std::string& caption);
int GetSystemMetrics(int metric);

// Window properties map a name to a pointer, as the frame finds its object.
bool SetProp(WindowHandle window, const std::string& name, void* value);
void* GetProp(WindowHandle window, const std::string& name);
void* RemoveProp(WindowHandle window, const std::string& name);

// The queue. PeekMessage with remove = true takes the message out. It
// holds back the release of a button whose press it gave since the last
// presented frame, and all behind it, until the next: each frame then sees
// a press and a release apart however quickly they came.
bool PeekMessage(Message* message, bool remove);
// Waits for a message, holding nothing back; returns false for Quit.
bool GetMessage(Message* message);
// Returns once PeekMessage has a message to give or `seconds` have passed,
// whichever comes first (at once when it has one already).
void WaitMessage(double seconds);
bool PostMessage(WindowHandle window, MessageKind kind, std::uint64_t wParam, std::int64_t lParam);
void PostQuitMessage(int exitCode);
std::int64_t DispatchMessage(const Message& message);
std::int64_t SendMessage(WindowHandle window, MessageKind kind, std::uint64_t wParam, std::int64_t lParam);
std::int64_t DefWindowProc(WindowHandle window, MessageKind kind, std::uint64_t wParam, std::int64_t lParam);

// Accelerators: a key-down that matches an entry, modifiers exactly, becomes
// a Command to the window and is not dispatched as a key.
enum AcceleratorFlags : std::uint8_t { FVIRTKEY = 0x01, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };
struct Accelerator {
  std::uint8_t flags = FVIRTKEY;
  std::uint64_t key = 0;
  std::uint16_t command = 0;
};
struct AcceleratorTable;
using AcceleratorHandle = AcceleratorTable*;
AcceleratorHandle CreateAcceleratorTable(const std::vector<Accelerator>& entries);
void DestroyAcceleratorTable(AcceleratorHandle table);
bool TranslateAccelerator(WindowHandle window, AcceleratorHandle table, const Message& message);

// Message boxes.
enum MessageBoxFlags : std::uint32_t {
  MB_OK = 0x0,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum MessageBoxResult : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };
int MessageBox(WindowHandle owner, const std::string& text, const std::string& caption, std::uint32_t flags);

// Input method: the game keeps it closed.
void CloseInputMethod(WindowHandle window);

// Thread's last error code, for the captions that show it.
std::uint32_t GetLastError();

}  // namespace platform
