#pragma once
// The sound device: the DirectSound device, the volume-category factors, a
// master factor and the list of live buffers. Without a device every
// buffer's creation fails and the game is silent.
#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "platform/audio/dsound.h"

namespace Kestrune::SOUND {

class CC3DSound {
 public:
  // The common base of every sound buffer. Operations return 1 for
  // success, 0 for failure.
  class CC3DSoundBuffer {
   public:
    virtual ~CC3DSoundBuffer() = default;
    virtual void Release() {}
    virtual int Play(int volume, int pan);
    virtual int Stop() { return 1; }
    virtual int SetVolume(int) { return 1; }
    virtual int SetPan(int) { return 1; }
  };

  CC3DSound();
  virtual ~CC3DSound();
  CC3DSound(const CC3DSound&) = delete;
  CC3DSound& operator=(const CC3DSound&) = delete;

  // Releases every registered buffer, then the device.
  void ReleaseAll();
  int SetCategoryVolume(unsigned category, float factor);
  // 1.0 for a category never set. Safe from any thread.
  float GetCategoryVolume(unsigned category) const;
  int RemoveBuffer(CC3DSoundBuffer* buffer);
  // trunc((volume + 9600) x factor x master) - 9600 within -9600 to 0, the
  // volume a buffer of `category` hands the device.
  int DeviceVolume(int volume, unsigned category) const;

  platform::DirectSound8* directSound = nullptr;
  platform::DSCAPS caps{};
  std::atomic<float> master{1.0f};
  std::vector<CC3DSoundBuffer*> buffers;  // registration order; not owned

 private:
  // The stream workers read the factors of the four categories in use
  // while the interface thread changes them, so those live in atomics.
  static constexpr unsigned kSlots = 4;
  std::atomic<float> slots_[kSlots];
  mutable std::mutex othersLock_;
  std::map<unsigned, float> others_;
};

}  // namespace Kestrune::SOUND
