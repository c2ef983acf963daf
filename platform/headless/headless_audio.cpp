/*
 * Plays a mixer against the backend's virtual clock: opening marks the clock's current tick as
 * frame zero, and CatchUp mixes until the frames taken reach the frames that time is worth.
 * Nothing is heard.
 */
#include "platform/headless/headless_audio.h"

#include <algorithm>

#include "platform/audio/dsound.h"
#include "platform/audio/mixer.h"
#include "platform/threads.h"

namespace platform {

bool HeadlessAudio::Open(Mixer& mixer) {
  if (refuseOpen || mixer_ != nullptr) return false;
  mixer.SetOutputRate(outputRate);
  mixer_ = &mixer;
  openedAt_ = now_;
  mixed_ = 0;
  ++opens;
  return true;
}

void HeadlessAudio::Close() { mixer_ = nullptr; }

std::int64_t HeadlessAudio::Target() const {
  if (frequency_ <= 0) return mixed_;
  // At 48000 frames and 1000000 ticks per second, 10000 ticks after opening give 480 frames.
  return (now_ - openedAt_) * static_cast<std::int64_t>(outputRate) / frequency_;
}

void HeadlessAudio::CatchUp() {
  // A call arriving while another is mixing returns at once.
  if (mixer_ == nullptr || mixing_) return;
  mixing_ = true;
  // Threads just started, or still reacting to what the caller did, settle
  // before any frame plays.
  WaitForThreadsIdle();
  constexpr int kChunk = 4096;
  scratch_.resize(2 * static_cast<std::size_t>(std::max(kChunk, callbackFrames)));
  std::vector<EventHandle> passed;
  // The target is fixed on entry, but the mixer is rechecked because Close may run during a wait.
  for (std::int64_t target = Target(); mixed_ < target && mixer_ != nullptr;) {
    passed.clear();
    if (callbackFrames > 0) {
      // Whole pulls can overshoot: a target of 1500 with 1024-frame pulls mixes 2048.
      mixed_ += mixer_->Mix(scratch_.data(), callbackFrames, &passed, false);
      WaitForThreadsIdle();
      continue;
    }
    const int want = static_cast<int>(std::min<std::int64_t>(target - mixed_, kChunk));
    mixed_ += mixer_->Mix(scratch_.data(), want, &passed, true);
    if (!passed.empty()) WaitForThreadsIdle();
  }
  mixing_ = false;
}

void HeadlessAudio::Capture(DirectSoundBuffer8* buffer) {
  std::vector<std::uint8_t>& into = heard_[buffer];
  into.clear();
  buffer->CaptureHeard(&into);
}

void HeadlessAudio::MarkLost(DirectSoundBuffer8* buffer) { buffer->LoseMemory(); }

}  // namespace platform
