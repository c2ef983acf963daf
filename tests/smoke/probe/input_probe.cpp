// The application object on the real backend with an input object, printing
// to standard output what the window procedure and the pad saw each frame,
// for the smoke test that drives the window with xdotool.
#include <cstdio>
#include <memory>

#include "engine/system/cdxinput.h"
#include "game/app/capp.h"
#include "platform/sdl/sdl_backend.h"

namespace {

class ProbeApp : public CAPP {
 public:
  int Update() override {
    if (!input_) {
      input_ = std::make_unique<Kestrune::SYSTEM::CDXINPUT>(mainWindow);
      std::printf("running\n");
    }
    input_->Update();
    MouseState& m = mouseState;
    if (m.leftChanged) std::printf("left %s %d %d\n", m.leftDown ? "down" : "up", m.x, m.y);
    if (m.rightChanged) std::printf("right %s %d %d\n", m.rightDown ? "down" : "up", m.x, m.y);
    if (m.wheel) std::printf("wheel %d %d %d\n", m.wheel, m.x, m.y);
    const Kestrune::SYSTEM::PadState& pad = input_->pad;
    for (int b = 0; b < 128; ++b)
      if (pad.buttonChanged[b] && (pad.buttonPressed[b] || pad.buttonReleased[b]))
        std::printf("button %d %s\n", b, pad.buttonPressed[b] ? "pressed" : "released");
    for (int d = 0; d < 4; ++d)
      if (pad.dirChanged[d] && (pad.dirPressed[d] || pad.dirReleased[d]))
        std::printf("direction %d %s\n", d, pad.dirPressed[d] ? "pressed" : "released");
    if (fullScreen != shownFullScreen_) std::printf("fullscreen %d\n", shownFullScreen_ = fullScreen);
    std::fflush(stdout);
    // The frame's mouse events last one frame.
    m.wheel = 0;
    m.leftChanged = m.middleChanged = m.rightChanged = m.moved = 0;
    return 0;
  }
  int Shutdown() override {
    if (input_) input_->Release();
    return CAPP::Shutdown();
  }

 private:
  std::unique_ptr<Kestrune::SYSTEM::CDXINPUT> input_;
  int shownFullScreen_ = 0;
};

platform::SdlBackend backend;
ProbeApp probe;

}  // namespace

int main() { return probe.Run(nullptr, nullptr, "", 10); }
