/*
 * Stamps the clock at each Update, returns Present's result from Render, and builds hooks that end
 * a run after a set frame.
 */
#include "frame_fixture.h"

#include "platform/process.h"

int RecordingFrame::Update() {
  std::int64_t now = 0;
  platform::QueryPerformanceCounter(&now);
  frameStarts.push_back(now);
  // The start is already stored, so the size is this frame's number, from 1.
  return onUpdate ? onUpdate(static_cast<int>(frameStarts.size())) : 0;
}

int RecordingFrame::Render() {
  ++renders;
  direct3DDevice->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  if (platform::Succeeded(direct3DDevice->BeginScene())) direct3DDevice->EndScene();
  return direct3DDevice->Present(nullptr, nullptr, nullptr, nullptr);
}

std::function<int(int)> QuitAfter(int frames, std::function<void(int)> each) {
  return [frames, each](int frame) {
    if (each) each(frame);
    if (frame == frames) platform::PostQuitMessage(0);
    return 0;
  };
}
