#pragma once
// The sound output for tests: no sound, a clock that is the backend's
// virtual clock. When the clock moves, the mixer consumes the frames of the
// elapsed time, stopping at every notification to let the threads that
// react to it finish first, so every run plays the same bytes.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/audio/audio_host.h"

namespace platform {

class DirectSoundBuffer8;

class HeadlessAudio : public AudioHost {
 public:
  HeadlessAudio(const std::int64_t& now, const std::int64_t& frequency) : now_(now), frequency_(frequency) {}
  ~HeadlessAudio() override { Close(); }

  bool refuseOpen = false;  // Open fails: a machine without sound
  bool noDevice = false;    // the backend has no output at all
  std::uint32_t outputRate = 48000;
  // Above 0: mixed as the device callback mixes, in whole pulls of this many
  // frames that run past notifications, the threads reacting only between
  // pulls. A pull starts while the frames mixed are behind the clock.
  int callbackFrames = 0;
  int opens = 0;

  bool Open(Mixer& mixer) override;
  void Close() override;
  bool IsOpen() const { return mixer_ != nullptr; }

  // Mixes up to the backend's clock.
  void CatchUp();
  std::int64_t FramesMixed() const { return mixed_; }

  // The bytes `buffer` has played since Capture, in order.
  void Capture(DirectSoundBuffer8* buffer);
  const std::vector<std::uint8_t>& Heard(DirectSoundBuffer8* buffer) { return heard_[buffer]; }
  void MarkLost(DirectSoundBuffer8* buffer);

 private:
  std::int64_t Target() const;

  const std::int64_t& now_;
  const std::int64_t& frequency_;
  Mixer* mixer_ = nullptr;
  std::int64_t openedAt_ = 0;
  std::int64_t mixed_ = 0;
  bool mixing_ = false;
  std::vector<float> scratch_;
  std::map<DirectSoundBuffer8*, std::vector<std::uint8_t>> heard_;
};

}  // namespace platform
