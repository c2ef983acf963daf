#pragma once
// The software mixer behind every sound buffer: voices over PCM sample
// memory (shared by duplicates), played once or looping, resampled to the
// output rate with linear interpolation, with volume and pan gains and
// position notifications. Interleaved float stereo out. Thread-safe: the
// buffers call it from any thread, the output pulls from its own.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/threads.h"

namespace platform {

struct PcmFormat {
  int channels = 2;       // 1 or 2
  int bits = 16;          // 8 (unsigned) or 16 (signed little-endian)
  std::uint32_t rate = 44100;
  int BlockAlign() const { return channels * bits / 8; }
};

struct Voice {
  std::shared_ptr<std::vector<std::uint8_t>> samples;
  PcmFormat format;
  std::uint32_t position = 0;  // byte offset of the frame now playing
  std::uint32_t fraction = 0;  // of the way to the next frame, in 1/2^32
  bool playing = false, looping = false, lost = false;
  float gainLeft = 1.0f, gainRight = 1.0f;
  struct Notification {
    std::uint32_t offset;
    EventHandle event;
  };
  std::vector<Notification> notifications;  // by offset
  std::vector<std::uint8_t>* heard = nullptr;  // receives each frame as it plays
};

class Mixer {
 public:
  explicit Mixer(std::uint32_t outputRate = 48000) : outputRate_(outputRate) {}
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  std::uint32_t OutputRate() const { return outputRate_; }
  void SetOutputRate(std::uint32_t rate) { outputRate_ = rate; }

  // Voices belong to their buffers; the mixer only plays the added ones.
  void Add(Voice* voice);
  void Remove(Voice* voice);
  // Every change to a voice, and every touch of its samples, under this.
  std::mutex& Lock() { return lock_; }

  // Mixes up to `frames` stereo frames into `out` (overwritten). The events
  // of the notification offsets passed are set, and appended to `passed`.
  // With `stopAtNotification` mixing stops after the frame in which the
  // first offset was passed. Returns the frames mixed.
  int Mix(float* out, int frames, std::vector<EventHandle>* passed, bool stopAtNotification);

 private:
  int Frames(Voice& v, float* out, int frames, std::vector<EventHandle>* passed);

  std::uint32_t outputRate_;
  std::mutex lock_;
  std::vector<Voice*> voices_;
};

// 10^(volume/2000): volume in hundredths of a decibel, -9600 and below silent.
float GainOf(int volume);

}  // namespace platform
