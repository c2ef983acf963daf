#pragma once
// Sound effects loaded whole from WAVE files: one static buffer per file
// (CC3DSoundBufferSE), and sets of buffers sharing one file's samples that
// are played in turn, so a sound can overlap itself (CC3DSoundSE).
#include <memory>
#include <string>

#include "engine/sound/cc3dsound.h"

namespace Kestrune::SOUND {

class CWaveDecorder;

class CC3DSoundBufferSE : public CC3DSound::CC3DSoundBuffer {
 public:
  CC3DSoundBufferSE() = default;
  ~CC3DSoundBufferSE() override { Release(); }
  CC3DSoundBufferSE(const CC3DSoundBufferSE&) = delete;
  CC3DSoundBufferSE& operator=(const CC3DSoundBufferSE&) = delete;

  // Loads the file into a new buffer registered with the device.
  int Create(const std::string& fileName, CC3DSound* device);
  void Release() override;
  // Plays the whole sound once from the start; a lost buffer is restored
  // and reloaded from its file first.
  int Play(int volume, int pan) override;

  platform::DirectSoundBuffer8* soundBuffer = nullptr;
  CC3DSound* device = nullptr;  // not owned
  std::string fileName;         // empty for duplicates
  int category = 0;

 private:
  friend class CC3DSoundSE;
  int Fill(CWaveDecorder& decoder);
};

class CC3DSoundSE : public CC3DSound::CC3DSoundBuffer {
 public:
  CC3DSoundSE() = default;
  ~CC3DSoundSE() override { Release(); }
  CC3DSoundSE(const CC3DSoundSE&) = delete;
  CC3DSoundSE& operator=(const CC3DSoundSE&) = delete;

  // `count` buffers: the file loaded once, the others duplicates of it.
  int Create(CC3DSound* device, const std::string& fileName, int count);
  void Release() override;
  // Plays the next buffer of the set.
  int Play(int volume, int pan) override;

  std::unique_ptr<CC3DSoundBufferSE[]> items;
  int next = 0;
  int count = 0;
};

}  // namespace Kestrune::SOUND
