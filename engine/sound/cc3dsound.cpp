/*
 * Combines a caller's volume with a category factor and the master factor, and keeps the raw
 * pointers of registered buffers so that they can be released before the device they came from.
 * Buffers may take themselves out through RemoveBuffer while ReleaseAll is walking the same list.
 * Low category numbers are read without a lock, the rest through a mutex-guarded map.
 */
#include "engine/sound/cc3dsound.h"

#include <algorithm>

namespace Kestrune::SOUND {

int CC3DSound::CC3DSoundBuffer::Play(int, int) { return 1; }

CC3DSound::CC3DSound() {
  for (auto& slot : slots_) slot.store(1.0f);
}

CC3DSound::~CC3DSound() { ReleaseAll(); }

void CC3DSound::ReleaseAll() {
  std::size_t at = 0;
  while (at < buffers.size()) {
    CC3DSoundBuffer* buffer = buffers[at];
    buffer->Release();
    // A buffer that removed itself moved the rest up by one.
    if (at < buffers.size() && buffers[at] == buffer) ++at;
  }
  buffers.clear();
  if (directSound != nullptr) {
    directSound->Release();
    // The null leaves a second call nothing to release, as when the destructor follows an explicit
    // ReleaseAll.
    directSound = nullptr;
  }
}

int CC3DSound::SetCategoryVolume(unsigned category, float factor) {
  if (category < kSlots) {
    slots_[category].store(factor);
  } else {
    std::lock_guard<std::mutex> hold(othersLock_);
    others_[category] = factor;
  }
  return 1;
}

float CC3DSound::GetCategoryVolume(unsigned category) const {
  if (category < kSlots) return slots_[category].load();
  std::lock_guard<std::mutex> hold(othersLock_);
  const auto found = others_.find(category);
  return found == others_.end() ? 1.0f : found->second;
}

int CC3DSound::RemoveBuffer(CC3DSoundBuffer* buffer) {
  const auto found = std::find(buffers.begin(), buffers.end(), buffer);
  if (found == buffers.end()) return 0;
  buffers.erase(found);
  return 1;
}

int CC3DSound::DeviceVolume(int volume, unsigned category) const {
  constexpr long double kRange = 9600;
  // Shifting by 9600 makes silence zero, so the factors scale towards silence: volume -3000 at
  // factor 0.5 and master 1 gives 6600 x 0.5 = 3300, then -6300.
  const long double share = (static_cast<long double>(volume) + kRange) *
                            static_cast<long double>(GetCategoryVolume(category)) *
                            static_cast<long double>(master.load());
  // Whatever the volume and factors (not a number too), the device gets
  // silence to full.
  if (!(share > 0)) return -9600;
  if (share >= kRange) return 0;
  return static_cast<int>(share) - 9600;
}

}  // namespace Kestrune::SOUND
