#pragma once
// The real sound output: SDL's default audio device, mixing in its callback.
#include <cstdint>
#include <vector>

#include "platform/audio/audio_host.h"
#include "platform/threads.h"

namespace platform {

class SdlAudio : public AudioHost {
 public:
  ~SdlAudio() override { Close(); }
  // False when SDL has no audio driver or the default device does not open.
  bool Open(Mixer& mixer) override;
  void Close() override;

 private:
  static void Pull(void* self, std::uint8_t* stream, int length);
  Mixer* mixer_ = nullptr;
  std::uint32_t device_ = 0;
  std::vector<EventHandle> passed_;
};

}  // namespace platform
