#pragma once
// The real backend: an SDL2 window, its events and a streaming texture that
// shows the device's back buffer.
#include <memory>

#include "platform/backend.h"

namespace platform {

class SdlBackend : public Backend {
 public:
  // Installs itself; Ok() is false when no display opened (said on stderr).
  SdlBackend();
  ~SdlBackend() override;
  bool Ok() const;

  bool CreateNativeWindow(Window& window) override;
  void WindowChanged(Window& window) override;
  int SystemMetric(int metric) override;
  bool IsForeground(const Window& window) override;
  void CloseInputMethod(Window& window) override;
  void PumpEvents(bool wait) override;
  void WaitForEvents(double seconds) override;
  int ShowMessageBox(WindowHandle owner, const std::string& text, const std::string& caption,
                     std::uint32_t flags) override;
  GraphicsHost* Graphics() override;
  InputHost* Input() override;
  AudioHost* Audio() override;
  void AllowScreenSaver() override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
