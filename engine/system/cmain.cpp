/*
 * Carries a windowed application from start to exit code. Run takes the instance lock, calls Init,
 * registers the class, creates the window, attaches the object to it and enters the message loop;
 * subclasses change steps by overriding the virtual methods. The setters mostly just store values,
 * so names, styles and sizes must be in place before Run reads them. The free WndProc finds the
 * object through a window property and passes messages to its WindowProc.
 */
#include "engine/system/cmain.h"

#include <cstring>

#include "platform/cp932.h"

namespace Kestrune::SYSTEM {

using namespace platform;

// Key of the property that links a window to its frame. It is global because WndProc receives only
// a window handle; Run fills it once the window exists.
char WindowPropertyName[64] = {};

namespace {

void ErrorBox(const char* text) { platform::MessageBox(nullptr, text, "エラー", MB_ICONERROR); }

}  // namespace

// With size 4 and two letters before a two-byte character, i stops at 2 because 2 + 2 exceeds 3,
// so only the two letters are copied. Size 0 has no room for the terminator and writes nothing.
void CopyText(char* to, std::size_t size, const char* from) {
  if (size == 0) return;
  std::size_t i = 0;
  while (from[i] != '\0') {
    // A lead byte directly before the terminator counts as one byte, so the scan cannot step over
    // the end of the text.
    const std::size_t len = platform::IsSjisLeadByte(static_cast<unsigned char>(from[i])) && from[i + 1] != '\0' ? 2 : 1;
    if (i + len > size - 1) break;
    i += len;
  }
  std::memcpy(to, from, i);
  to[i] = '\0';
}

int AskYesNo(WindowHandle window, const char* caption, const char* text) {
  return platform::MessageBox(window, text, caption, MB_ICONQUESTION | MB_YESNO);
}

// Messages sent while CreateMainWindow is still running find no frame, as Run attaches it
// afterwards, and get the default handling.
std::int64_t WndProc(WindowHandle window, MessageKind message, std::uint64_t wParam, std::int64_t lParam) {
  auto* frame = static_cast<CMAIN*>(GetProp(window, WindowPropertyName));
  if (frame != nullptr) return frame->WindowProc(window, message, wParam, lParam);
  return DefWindowProc(window, message, wParam, lParam);
}

CMAIN::CMAIN() {
  ClearWindowBlock();
  SetDefaults();
}

CMAIN::~CMAIN() {
  if (mutex != nullptr) ReleaseInstanceLock(mutex);
  mutex = nullptr;
  if (mainWindow != nullptr) RemoveProp(mainWindow, propertyName);
  // A set procedure marks a registered class: RegisterWindowClass clears the block when
  // registration fails.
  if (windowClass.procedure != nullptr) UnregisterClass(className);
  if (accelerators != nullptr) DestroyAcceleratorTable(accelerators);
}

// Forgets the handles without releasing them, so it belongs before they are acquired.
void CMAIN::ClearWindowBlock() {
  mainWindow = nullptr;
  instance = nullptr;
  accelerators = nullptr;
  mutex = nullptr;
  windowClass = WindowClass{};
  mutexName[0] = propertyName[0] = className[0] = caption[0] = '\0';
  pauseWhenInactive = 0;
}

void CMAIN::SetDefaults() {
  windowX = windowY = windowWidth = windowHeight = 0;
  windowedStyle = fullScreenStyle = 0;
  fullScreen = displayModeChanged = 0;
  std::memset(confirmCaption, 0, sizeof confirmCaption);
  std::memset(confirmText, 0, sizeof confirmText);
  frameRate = 60;
  closeConfirm = 1;
  CopyText(confirmCaption, sizeof confirmCaption, "終了確認");
  CopyText(confirmText, sizeof confirmText, "終了しますか？");
}

int CMAIN::Init() { return 0; }

ClassAtom CMAIN::RegisterWindowClass() {
  windowClass = WindowClass{};
  windowClass.procedure = WndProc;
  windowClass.className = className;
  windowClass.style = 0x3;  // redraw on horizontal and vertical size changes
  windowClass.largeIcon = 101;
  windowClass.smallIcon = 102;
  const ClassAtom atom = RegisterClassEx(windowClass);
  if (atom == 0) windowClass = WindowClass{};
  return atom;
}

int CMAIN::CreateMainWindow() {
  mainWindow = CreateWindowEx(className, caption, windowedStyle, windowX, windowY, windowWidth, windowHeight);
  return mainWindow != nullptr ? 1 : 0;
}

int CMAIN::Run(void* inst, void*, const char*, int) {
  instance = inst;
  if (mutexName[0] != '\0') {
    InstanceLock* lock = nullptr;
    // One atomic test-and-take: two starts at the same moment cannot both pass.
    if (AcquireInstanceLock(mutexName, &lock) == InstanceLockResult::HeldElsewhere) {
      ErrorBox("二重起動できません");
      return -1;
    }
    mutex = lock;
  }
  // 1 is a failure to report, 2 a quiet exit; other values go on. Init runs before registration,
  // so it can still set the class name, styles and size.
  const int init = Init();
  if (init == 1) {
    ErrorBox("初期化に失敗しました");
    return 0;
  }
  if (init == 2) return 0;
  if (RegisterWindowClass() == 0) {
    ErrorBox("ウィンドウの登録に失敗しました");
    return 0;
  }
  if (CreateMainWindow() == 0) {
    ErrorBox("ウィンドウの作成に失敗しました");
    return 0;
  }
  SetProp(mainWindow, propertyName, this);
  CopyText(WindowPropertyName, sizeof WindowPropertyName, propertyName);
  stopwatch.Start();
  stopwatch.Resume();
  return MessageLoop();
}

std::int64_t CMAIN::WindowProc(WindowHandle window, MessageKind message, std::uint64_t wParam,
                               std::int64_t lParam) {
  return DefWindowProc(window, message, wParam, lParam);
}

int CMAIN::DispatchWindowMessage(const Message& message) {
  // A key taken as an accelerator has already become a command and must not be dispatched as well.
  if (TranslateAccelerator(mainWindow, accelerators, message)) return 0;
  DispatchMessage(message);
  return 0;
}

int CMAIN::MessageLoop() {
  Message message;
  while (GetMessage(&message)) DispatchWindowMessage(message);
  return static_cast<int>(message.wParam);
}

int CMAIN::InitDisplay() { return 0; }
int CMAIN::InitApplication() { return 0; }

int CMAIN::ShowMainWindow(int showCommand, int update) {
  ShowWindow(mainWindow, showCommand);
  if (update == 1) UpdateWindow(mainWindow);
  return 0;
}

void CMAIN::OnIdle() {}
int CMAIN::Update() { return 0; }
int CMAIN::Render() { return 0; }
int CMAIN::Shutdown() { return 0; }

int CMAIN::SetMutexName(const char* name) {
  if (name != nullptr && name[0] != '\0') CopyText(mutexName, sizeof mutexName, name);
  return 0;
}

int CMAIN::SetNames(const char* cls, const char* cap, const char* prop) {
  if (cls != nullptr && cls[0] != '\0') CopyText(className, sizeof className, cls);
  if (cap != nullptr && cap[0] != '\0') CopyText(caption, sizeof caption, cap);
  // The first property name stays, so a later call cannot change the key the window is attached
  // under.
  if (prop != nullptr && prop[0] != '\0' && propertyName[0] == '\0')
    CopyText(propertyName, sizeof propertyName, prop);
  return 0;
}

int CMAIN::SetWindowedStyle(std::uint32_t style) {
  windowedStyle = style;
  return 0;
}

int CMAIN::SetFullScreenStyle(std::uint32_t style) {
  fullScreenStyle = style;
  return 0;
}

int CMAIN::SetFullScreenFlag(int flag) {
  fullScreen = flag;
  return 0;
}

int CMAIN::SetAccelerator(AcceleratorHandle table) {
  if (table == nullptr) return 1;
  accelerators = table;
  return 0;
}

// Adds the frame metrics to the client size, and the caption to the height. A negative coordinate
// centres the window: an outer width of 816 on a 1920-pixel screen gives x = 960 - 408 = 552.
int CMAIN::SetWindowRect(int x, int y, int clientWidth, int clientHeight) {
  windowWidth = GetSystemMetrics(SM_CXEDGE) + GetSystemMetrics(SM_CXDLGFRAME) + GetSystemMetrics(SM_CXBORDER) +
                clientWidth;
  windowHeight = GetSystemMetrics(SM_CYEDGE) + GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYBORDER) +
                 GetSystemMetrics(SM_CYCAPTION) + clientHeight;
  windowX = x < 0 ? GetSystemMetrics(SM_CXSCREEN) / 2 - windowWidth / 2 : x;
  windowY = y < 0 ? GetSystemMetrics(SM_CYSCREEN) / 2 - windowHeight / 2 : y;
  return 0;
}

int CMAIN::SetPauseWhenInactive(int flag) {
  pauseWhenInactive = flag != 0 ? 1 : 0;
  return 0;
}

int CMAIN::SetCloseConfirm(unsigned state) {
  closeConfirm = state > 2 ? 3 : static_cast<int>(state);
  return 0;
}

}  // namespace Kestrune::SYSTEM
