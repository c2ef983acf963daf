#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include "platform/audio/mixer.h"

namespace platform {

bool SdlAudio::Open(Mixer& mixer) {
  if (device_ != 0) return false;
  // Without a device the game runs mute, and says nothing of it.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = [](void* self, Uint8* stream, int length) { Pull(self, stream, length); };
  want.userdata = this;
  // SDL converts our float stereo to whatever the device takes; only the
  // rate is the device's, so the mixer resamples once.
  mixer_ = &mixer;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    mixer_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  mixer.SetOutputRate(static_cast<std::uint32_t>(have.freq));
  passed_.reserve(64);
  // Plays whether or not the window has the focus.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // returns once the callback has finished
  device_ = 0;
  mixer_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Pull(void* self, std::uint8_t* stream, int length) {
  auto* audio = static_cast<SdlAudio*>(self);
  float* out = reinterpret_cast<float*>(stream);
  int frames = length / static_cast<int>(2 * sizeof(float));
  while (frames > 0) {
    audio->passed_.clear();
    const int mixed = audio->mixer_->Mix(out, frames, &audio->passed_, false);
    if (mixed <= 0) break;
    out += 2 * mixed;
    frames -= mixed;
  }
}

}  // namespace platform
