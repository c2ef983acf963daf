// The game's window procedure and the switch between window and full screen.
#include <cstdint>

#include "game/app/capp.h"

using namespace platform;

namespace {

std::uint16_t LowWord(std::uint64_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
std::uint16_t HighWord(std::uint64_t v) { return static_cast<std::uint16_t>((v >> 16) & 0xFFFF); }

// The quit question; closeConfirm is 2 while it is open, so a close request
// that arrives meanwhile quits without asking again.
bool AskToQuit(CAPP& app, WindowHandle window) {
  app.closeConfirm = 2;
  const bool yes = platform::MessageBox(window, app.confirmText, app.confirmCaption, MB_YESNO | MB_ICONQUESTION) ==
                   IDYES;
  app.closeConfirm = yes ? 3 : 1;
  return yes;
}

void OnClose(CAPP& app, WindowHandle window) {
  if (app.closeConfirm != 1) {
    PostQuitMessage(0);
    return;
  }
  if (AskToQuit(app, window)) PostQuitMessage(0);
}

// Escape: the posted close then finds closeConfirm past 1 and quits.
void QuitCommand(CAPP& app, WindowHandle window) {
  if (app.closeConfirm != 1 || AskToQuit(app, window)) PostMessage(window, MessageKind::Close, 0, 0);
}

void ShortMenuCommand(CAPP& app) {
  if (app.ShortMenuOpen == 0) {
    app.ShortMenuState = 1;
    app.ShortMenuOpen = 1;
  } else {
    app.ShortMenuState = 3;
  }
}

// A press or a release: the button changed, the new level set, the other cleared.
void ButtonEdge(unsigned char& changed, unsigned char& level, unsigned char& opposite) {
  level = 1;
  changed = 1;
  opposite = 0;
}

constexpr int kFullScreenButton = 11, kWindowButton = 12;

void SwitchPresentation(CAPP& app) {
  app.SetFullScreen(app.fullScreen ? 0 : 1);
  app.displayModeChanged = 1;
  app.ConfigValueTable[kFullScreenButton] = app.fullScreen ? 'c' : 'n';
  app.ConfigValueTable[kWindowButton] = app.fullScreen ? 'n' : 'c';
}

}  // namespace

std::int64_t CAPP::WindowProc(WindowHandle window, MessageKind message, std::uint64_t wParam,
                              std::int64_t lParam) {
  MouseState& mouse = mouseState;
  switch (message) {
    case MessageKind::Destroy:
      PostQuitMessage(0);
      return 0;
    case MessageKind::SetFocus:
    case MessageKind::KillFocus:
    case MessageKind::KeyDown:
      return 0;
    case MessageKind::Close:
      OnClose(*this, window);
      return 0;
    case MessageKind::NcLButtonDblClk:
      // Handled whole, so the window does not maximise.
      SwitchPresentation(*this);
      return 0;
    case MessageKind::Command:
      switch (LowWord(wParam)) {
        case 0: QuitCommand(*this, window); break;
        case 1: SwitchPresentation(*this); break;
        case 3: ShortMenuCommand(*this); break;
        default: break;  // 6, the Kanji key, is swallowed here
      }
      return 0;
    case MessageKind::SysCommand:
      if (wParam == SC_MAXIMIZE) {
        SwitchPresentation(*this);
        return DefWindowProc(window, message, wParam, lParam);
      }
      if (wParam == SC_SCREENSAVE || wParam == SC_MONITORPOWER) return 0;
      return DefWindowProc(window, message, wParam, lParam);
    case MessageKind::MouseMove:
      mouse.x = LowWord(static_cast<std::uint64_t>(lParam));
      mouse.y = HighWord(static_cast<std::uint64_t>(lParam));
      mouse.moved = 1;
      return 0;
    case MessageKind::LButtonDown:
      ButtonEdge(mouse.leftChanged, mouse.leftDown, mouse.leftUp);
      return 0;
    case MessageKind::LButtonUp:
      ButtonEdge(mouse.leftChanged, mouse.leftUp, mouse.leftDown);
      return 0;
    case MessageKind::MButtonDown:
      ButtonEdge(mouse.middleChanged, mouse.middleDown, mouse.middleUp);
      return 0;
    case MessageKind::MButtonUp:
      ButtonEdge(mouse.middleChanged, mouse.middleUp, mouse.middleDown);
      return 0;
    case MessageKind::RButtonDown:
      ButtonEdge(mouse.rightChanged, mouse.rightDown, mouse.rightUp);
      return 0;
    case MessageKind::RButtonUp:
      ButtonEdge(mouse.rightChanged, mouse.rightUp, mouse.rightDown);
      return 0;
    case MessageKind::MouseWheel:
      // The platform gives the pointer's client position here, so a click
      // after a wheel turn lands where the pointer is.
      mouse.wheel = static_cast<std::int16_t>(HighWord(wParam));
      mouse.x = static_cast<std::int16_t>(LowWord(static_cast<std::uint64_t>(lParam)));
      mouse.y = static_cast<std::int16_t>(HighWord(static_cast<std::uint64_t>(lParam)));
      return 0;
    case MessageKind::ImeNotify:
      CloseInputMethod(window);
      return 0;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

void CAPP::SetFullScreen(int on) {
  if (on == fullScreen) return;
  fullScreen = on;
  fullScreenDevice = on;
  // A failed reset shows its own box; the lost-device check recovers it.
  CreateDevice();
  if (on) {
    SetWindowStyle(mainWindow, fullScreenStyle);
    return;
  }
  SetWindowStyle(mainWindow, windowedStyle);
  const int width = windowedBackBufferWidth + frameExtraWidth;
  const int height = windowedBackBufferHeight + frameExtraHeight;
  Rect desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  SetWindowPos(mainWindow, (desktop.Width() - width) / 2, (desktop.Height() - height) / 2, width, height);
}
