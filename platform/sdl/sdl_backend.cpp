#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/cp932.h"
#include "platform/d3d/d3d8.h"
#include "platform/session_end.h"
#include "platform/sdl/display_loss.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_start.h"

namespace platform {
namespace {

constexpr int kLogicalWidth = 800, kLogicalHeight = 600;
constexpr int kSessionEndCheckMs = 100;

struct NativeWindow {
  SDL_Window* window = nullptr;
  bool focused = true;
};

std::uint64_t VirtualKeyOf(const SDL_Keysym& key) {
  const SDL_Scancode sc = key.scancode;
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return 0x70 + (sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_TAB: return 0x09;
    case SDL_SCANCODE_BACKSPACE: return 0x08;
    case SDL_SCANCODE_LSHIFT: case SDL_SCANCODE_RSHIFT: return 0x10;
    case SDL_SCANCODE_LCTRL: case SDL_SCANCODE_RCTRL: return 0x11;
    case SDL_SCANCODE_LALT: case SDL_SCANCODE_RALT: return 0x12;
    // The Zenkaku/Hankaku key and every other key of the Japanese input
    // method come as the Kanji key, whose accelerator swallows them.
    case SDL_SCANCODE_LANG1: case SDL_SCANCODE_LANG2: case SDL_SCANCODE_LANG3: case SDL_SCANCODE_LANG4:
    case SDL_SCANCODE_LANG5: case SDL_SCANCODE_INTERNATIONAL2: case SDL_SCANCODE_GRAVE:
    case SDL_SCANCODE_INTERNATIONAL4: case SDL_SCANCODE_INTERNATIONAL5:
      return VK_KANJI;
    default: return 0;
  }
}

}  // namespace

class SdlGraphics : public GraphicsHost {
 public:
  explicit SdlGraphics(SdlBackend::Impl& owner) : owner_(owner) {}
  bool GetDisplayMode(D3DDISPLAYMODE* mode) override;
  bool DeviceTypeUsable(D3DDEVTYPE) override { return true; }
  HRESULT CreateDevice(D3DDEVTYPE type, std::uint32_t flags, const D3DPRESENT_PARAMETERS& params) override;
  HRESULT Reset(const D3DPRESENT_PARAMETERS& params) override;
  HRESULT CooperativeLevel() override;
  bool IsLost() override { return lost_; }
  HRESULT Present(const std::uint32_t* pixels, int width, int height) override;
  HRESULT PresentAgain(const std::uint32_t* pixels, int width, int height) override;
  void ReleaseDevice() override;
  void MarkLost() { lost_ = true; }
  // The window lost what it showed (uncovered, resized, switched).
  void Expose() { exposed_ = true; }

 private:
  bool MakeRenderer(bool vsync);
  bool MakeTexture();
  HRESULT Show();
  SdlBackend::Impl& owner_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool lost_ = false;
  bool exposed_ = false;
};

struct SdlBackend::Impl {
  bool ok = false;
  NativeWindow* main = nullptr;
  std::vector<std::unique_ptr<NativeWindow>> windows;
  SdlGraphics graphics{*this};
  SdlAudio audio;
  std::unique_ptr<SdlInput> input;
  void Translate(const SDL_Event& e);
  std::int64_t ClientPosition(int x, int y) const;
};

bool SdlGraphics::GetDisplayMode(D3DDISPLAYMODE* mode) {
  SDL_DisplayMode dm;
  if (SDL_GetDesktopDisplayMode(0, &dm) != 0) return false;
  *mode = D3DDISPLAYMODE{static_cast<std::uint32_t>(dm.w), static_cast<std::uint32_t>(dm.h),
                         static_cast<std::uint32_t>(dm.refresh_rate), D3DFMT_X8R8G8B8};
  return true;
}

namespace {

// Whether the display's GL draws on the processor (Mesa without graphics
// hardware, as under Xvfb): showing a picture through it costs about 5 ms
// of processor time, through SDL's software renderer, which writes the
// window's pixels in shared memory, about 0.2 ms (bench/present_bench).
// Asked of a hidden window of its own, so that the game's window is never
// made again for a renderer it does not keep.
bool GlDrawsOnTheProcessor() {
  SDL_Window* probe = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return false;
  bool onProcessor = false;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    onProcessor = name != nullptr && (std::strstr(name, "llvmpipe") || std::strstr(name, "softpipe") ||
                                      std::strstr(name, "Software Rasterizer"));
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);
  return onProcessor;
}

}  // namespace

bool SdlGraphics::MakeRenderer(bool vsync) {
  if (owner_.main == nullptr) return false;
  SDL_Window* window = owner_.main->window;
  const Uint32 accelerated = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  const bool made = OnDisplay([&] {
    // A renderer named by the user is taken, whatever it costs.
    if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || !GlDrawsOnTheProcessor()) {
      renderer_ = SDL_CreateRenderer(window, -1, accelerated);
    }
    if (renderer_ == nullptr) {
      // The window's own pixels, not a GL texture standing in for them.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
      renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    // A Wayland window has no pixels of its own: GL it is, whatever it costs.
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window, -1, accelerated);
  });
  if (!made || renderer_ == nullptr) return false;
  return MakeTexture();
}

bool SdlGraphics::MakeTexture() {
  // The back buffer's words in the layout SDL calls RGB888: the top byte is
  // not shown, as a display shows an X8R8G8B8 buffer, and nothing blends
  // it into the black around the picture.
  const bool made = OnDisplay([&] {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kLogicalWidth,
                                 kLogicalHeight);
    if (texture_ != nullptr) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  });
  return made && texture_ != nullptr;
}

HRESULT SdlGraphics::CreateDevice(D3DDEVTYPE, std::uint32_t, const D3DPRESENT_PARAMETERS& params) {
  if (renderer_ != nullptr) return S_OK;
  if (!MakeRenderer(params.FullScreen_PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE)) {
    ReleaseDevice();
    return E_FAIL;
  }
  lost_ = false;
  return S_OK;
}

HRESULT SdlGraphics::Reset(const D3DPRESENT_PARAMETERS&) {
  // The game is ending; there is nothing left to reset onto.
  if (DisplayLost()) return S_OK;
  // The device's own resources live in memory; only SDL's texture may need
  // making again after SDL reported a reset.
  if (lost_ || texture_ == nullptr) {
    SDL_Texture* old = texture_;
    texture_ = nullptr;
    if (old != nullptr && !OnDisplay([&] { SDL_DestroyTexture(old); })) return S_OK;
    if (renderer_ == nullptr || !MakeTexture()) return DisplayLost() ? S_OK : D3DERR_DEVICELOST;
  }
  lost_ = false;
  return S_OK;
}

HRESULT SdlGraphics::CooperativeLevel() { return lost_ ? D3DERR_DEVICENOTRESET : S_OK; }

HRESULT SdlGraphics::Present(const std::uint32_t* pixels, int width, int height) {
  // Nothing to show on; the game quits at its next look at its messages.
  if (DisplayLost()) return S_OK;
  if (lost_) return D3DERR_DEVICELOST;
  if (renderer_ == nullptr || texture_ == nullptr) return E_FAIL;
  if (width != kLogicalWidth || height != kLogicalHeight) return D3DERR_INVALIDCALL;
  int updated = 0;
  if (!OnDisplay([&] { updated = SDL_UpdateTexture(texture_, nullptr, pixels, width * 4); })) return S_OK;
  if (updated != 0) return E_FAIL;
  return Show();
}

HRESULT SdlGraphics::PresentAgain(const std::uint32_t*, int width, int height) {
  if (DisplayLost()) return S_OK;
  if (lost_) return D3DERR_DEVICELOST;
  if (renderer_ == nullptr || texture_ == nullptr) return E_FAIL;
  if (width != kLogicalWidth || height != kLogicalHeight) return D3DERR_INVALIDCALL;
  // The texture still holds the picture; the window has it unless it lost it.
  return exposed_ ? Show() : S_OK;
}

HRESULT SdlGraphics::Show() {
  exposed_ = false;
  OnDisplay([&] {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Rect picture = LetterboxIn(outputWidth, outputHeight);
    const SDL_Rect target{picture.left, picture.top, picture.Width(), picture.Height()};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
  });
  return S_OK;
}

void SdlGraphics::ReleaseDevice() {
  OnDisplay([&] {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
  });
  texture_ = nullptr;
  renderer_ = nullptr;
}

SdlBackend::SdlBackend() : impl_(std::make_unique<Impl>()) {
  SDL_SetHint(SDL_HINT_IME_SHOW_UI, "0");
  // Closing the window asks the game; it must not also arrive as a quit.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  impl_->ok = StartSdlOnDesktop();
  if (impl_->ok) impl_->input = std::make_unique<SdlInput>();
  OnDisplay([] { SDL_StopTextInput(); });
  InstallBackend(this);
}

SdlBackend::~SdlBackend() {
  if (DisplayLost()) {
    // The last thing to run: whatever SDL or the libraries would still do
    // at exit reaches the dead connection, where SDL waits for good. What
    // the game had to keep it has written.
    std::fflush(nullptr);
    _exit(1);
  }
  impl_->graphics.ReleaseDevice();
  impl_->input.reset();
  impl_->audio.Close();
  for (auto& w : impl_->windows)
    if (w->window) SDL_DestroyWindow(w->window);
  InstallBackend(nullptr);
  SDL_Quit();
}

bool SdlBackend::Ok() const { return impl_->ok; }

bool SdlBackend::CreateNativeWindow(Window& window) {
  if (!impl_->ok) return false;
  const Rect client = ClientRectOf(window);
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
  if (!window.visible) flags |= SDL_WINDOW_HIDDEN;
  if ((window.style & WS_POPUP) && !(window.style & WS_CAPTION)) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  const std::string caption = Cp932ToUtf8(window.caption);
  SDL_Window* w = nullptr;
  OnDisplay([&] {
    w = SDL_CreateWindow(caption.c_str(), window.outer.left, window.outer.top, std::max(1, client.Width()),
                         std::max(1, client.Height()), flags);
  });
  if (w == nullptr) return false;
  auto native = std::make_unique<NativeWindow>();
  native->window = w;
  window.native = native.get();
  if (impl_->main == nullptr) impl_->main = native.get();
  impl_->windows.push_back(std::move(native));
  return true;
}

void SdlBackend::WindowChanged(Window& window) {
  auto* native = static_cast<NativeWindow*>(window.native);
  if (native == nullptr) return;
  const std::string caption = Cp932ToUtf8(window.caption);
  // Full screen is the desktop-sized window, no display mode change; the
  // picture is letterboxed into it when presented.
  const bool full = PresentsFullScreen(window);
  if (full) window.outer = Rect{0, 0, SystemMetric(SM_CXSCREEN), SystemMetric(SM_CYSCREEN)};
  const Rect client = ClientRectOf(window);
  OnDisplay([&] {
    SDL_SetWindowTitle(native->window, caption.c_str());
    SDL_SetWindowFullscreen(native->window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!full) {
      SDL_SetWindowSize(native->window, std::max(1, client.Width()), std::max(1, client.Height()));
      SDL_SetWindowPosition(native->window, window.outer.left, window.outer.top);
    }
    if (window.visible) {
      SDL_ShowWindow(native->window);
    } else {
      SDL_HideWindow(native->window);
    }
  });
}

int SdlBackend::SystemMetric(int metric) {
  SDL_DisplayMode dm{};
  switch (metric) {
    case SM_CXSCREEN: return SDL_GetDesktopDisplayMode(0, &dm) == 0 ? dm.w : 800;
    case SM_CYSCREEN: return SDL_GetDesktopDisplayMode(0, &dm) == 0 ? dm.h : 600;
    case SM_CXEDGE: case SM_CYEDGE: return 2;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CYCAPTION: return 19;
    default: return 0;
  }
}

bool SdlBackend::IsForeground(const Window& window) {
  auto* native = static_cast<NativeWindow*>(window.native);
  return native != nullptr && native->focused && window.visible;
}

void SdlBackend::CloseInputMethod(Window&) {
  OnDisplay([] { SDL_StopTextInput(); });
}

// A window position in client pixels of the 800x600 picture, packed as the
// pointer messages carry it.
std::int64_t SdlBackend::Impl::ClientPosition(int x, int y) const {
  int width = kPictureWidth, height = kPictureHeight;
  if (main != nullptr) SDL_GetWindowSize(main->window, &width, &height);
  const Point p = PictureFromOutput(LetterboxIn(width, height), x, y);
  return (p.x & 0xFFFF) | (static_cast<std::int64_t>(p.y & 0xFFFF) << 16);
}

void SdlBackend::Impl::Translate(const SDL_Event& e) {
  WindowHandle w = MainWindow();
  auto post = [w](MessageKind k, std::uint64_t wp = 0, std::int64_t lp = 0) { PostQueued(Message{w, k, wp, lp}); };
  switch (e.type) {
    case SDL_QUIT:
      // The desktop asks the program to end; a broken connection asks nothing.
      if (!CheckWaylandConnection(main != nullptr ? main->window : nullptr)) post(MessageKind::Close);
      break;
    case SDL_APP_TERMINATING: post(MessageKind::Destroy); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: post(MessageKind::Close); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (main) main->focused = true;
          post(MessageKind::Activate, 1);
          post(MessageKind::SetFocus);
          // The screen may blank only if the window procedure lets these
          // commands through to their default processing.
          OnDisplay([] { SDL_DisableScreenSaver(); });
          post(MessageKind::SysCommand, SC_SCREENSAVE);
          post(MessageKind::SysCommand, SC_MONITORPOWER, 2);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (main) main->focused = false;
          post(MessageKind::Activate, 0);
          post(MessageKind::KillFocus);
          break;
        case SDL_WINDOWEVENT_MAXIMIZED:
          // SDL reports no title-bar double click; maximising stands for it.
          if (main == nullptr || (SDL_GetWindowFlags(main->window) & SDL_WINDOW_FULLSCREEN)) break;
          OnDisplay([&] { SDL_RestoreWindow(main->window); });
          post(MessageKind::SysCommand, SC_MAXIMIZE);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          graphics.Expose();
          post(MessageKind::Paint);
          break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: graphics.Expose(); break;
        default: break;
      }
      break;
    case SDL_RENDER_DEVICE_RESET:
    case SDL_RENDER_TARGETS_RESET: graphics.MarkLost(); break;
    case SDL_KEYUP:
      if (input) input->KeyWent(e.key.keysym.scancode, false);
      break;
    case SDL_KEYDOWN: {
      // SDL's keyboard state already shows a key tapped within this pump as up.
      if (input && !e.key.repeat) input->KeyWent(e.key.keysym.scancode, true);
      const std::uint64_t vk = VirtualKeyOf(e.key.keysym);
      if (vk == 0) break;
      std::int64_t flags = 0;
      if (e.key.keysym.mod & KMOD_SHIFT) flags |= kKeyShift;
      if (e.key.keysym.mod & KMOD_CTRL) flags |= kKeyCtrl;
      if (e.key.keysym.mod & KMOD_ALT) flags |= kKeyAlt;
      if (e.key.repeat) flags |= kKeyRepeat;  // repeats still reach the accelerators
      post(MessageKind::KeyDown, vk, flags);
      break;
    }
    case SDL_MOUSEMOTION: post(MessageKind::MouseMove, 0, ClientPosition(e.motion.x, e.motion.y)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const std::int64_t pos = ClientPosition(e.button.x, e.button.y);
      if (e.button.button == SDL_BUTTON_LEFT) post(down ? MessageKind::LButtonDown : MessageKind::LButtonUp, 0, pos);
      if (e.button.button == SDL_BUTTON_MIDDLE) post(down ? MessageKind::MButtonDown : MessageKind::MButtonUp, 0, pos);
      if (e.button.button == SDL_BUTTON_RIGHT) post(down ? MessageKind::RButtonDown : MessageKind::RButtonUp, 0, pos);
      break;
    }
    case SDL_MOUSEWHEEL: {
      // Positive away from the user, 120 a notch.
      int notches = e.wheel.y;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      if (notches == 0) break;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      const std::uint64_t delta = static_cast<std::uint16_t>(static_cast<std::int16_t>(notches * 120));
      post(MessageKind::MouseWheel, delta << 16, ClientPosition(x, y));
      break;
    }
    case SDL_TEXTEDITING:
    case SDL_TEXTEDITING_EXT: post(MessageKind::ImeNotify); break;
    default: break;
  }
}

void SdlBackend::PumpEvents(bool wait) {
  if (!impl_->ok) {
    if (wait) PostQuitMessage(0);
    return;
  }
  SDL_Event e;
  bool got = false;
  for (;;) {
    // As at the end of a Windows session: the game quits without asking.
    if (TakeSessionEnd()) PostQuitMessage(0);
    // The same without a display to ask on, and said by the status.
    if (TakeDisplayLoss()) PostQuitMessage(1);
    if (!wait || MessageWaiting() || DisplayLost()) break;
    // A signal does not wake SDL's wait; look for one now and then.
    if (OnDisplay([&] { got = SDL_WaitEventTimeout(&e, kSessionEndCheckMs); }) && got) impl_->Translate(e);
  }
  while (OnDisplay([&] { got = SDL_PollEvent(&e); }) && got) impl_->Translate(e);
  if (TakeDisplayLoss()) PostQuitMessage(1);
}

void SdlBackend::WaitForEvents(double seconds) {
  if (!impl_->ok) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  SDL_Event e;
  bool got = false;
  if (const int ms = static_cast<int>(seconds * 1000);
      ms > 0 && OnDisplay([&] { got = SDL_WaitEventTimeout(&e, ms); }) && got) {
    impl_->Translate(e);
    return;
  }
  // SDL waits in whole milliseconds; the rest of one is slept precisely.
  std::this_thread::sleep_until(deadline);
}

int SdlBackend::ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                               std::uint32_t flags) {
  SDL_Window* parent = nullptr;
  if (owner != nullptr && owner->native != nullptr) parent = static_cast<NativeWindow*>(owner->native)->window;
  return ShowSdlMessageBox(parent, text, caption, flags);
}

GraphicsHost* SdlBackend::Graphics() { return impl_->ok ? &impl_->graphics : nullptr; }

InputHost* SdlBackend::Input() { return impl_->input.get(); }

AudioHost* SdlBackend::Audio() { return &impl_->audio; }

void SdlBackend::AllowScreenSaver() {
  if (impl_->ok) OnDisplay([] { SDL_EnableScreenSaver(); });
}

}  // namespace platform
