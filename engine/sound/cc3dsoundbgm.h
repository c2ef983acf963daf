#pragma once
// A stream channel: a looping buffer cut into equal segments, refilled by
// its own worker thread one segment each time the play position passes a
// segment's end, with looping, volume, pan and fades. A buffer of one
// segment plays once and is started again after each refill with data. It
// stops by itself when its data has played out or a fade-out has reached
// silence.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/sound/cc3dsound.h"
#include "engine/sound/coggdecorder.h"
#include "platform/threads.h"

namespace Kestrune::SOUND {

class CC3DSoundBGM : public CC3DSound::CC3DSoundBuffer {
 public:
  CC3DSoundBGM() = default;
  ~CC3DSoundBGM() override;
  CC3DSoundBGM(const CC3DSoundBGM&) = delete;
  CC3DSoundBGM& operator=(const CC3DSoundBGM&) = delete;

  // Opens the Ogg Vorbis file and makes the buffer: `segments` segments over
  // `seconds` seconds. 1, or 0 (the channel then plays nothing).
  int Create(CC3DSound* device, const std::string& path, int category, int segments, int seconds);
  // The same on a source that is already open (not owned).
  int Create(CC3DSound* device, CSoundDecorder* source, int category, int segments, int seconds);
  // From the beginning; 0 without a buffer.
  int Play(int volume, int pan) override;
  int Stop() override;
  void Release() override;
  int SetVolume(int volume) override;
  int SetPan(int pan) override;
  int SetVolumeLinear(float level);
  void FadeIn();
  int FadeOut();
  void SetLoop(int flag);

  // The worker's body.
  std::uint32_t ThreadProc();

  std::string path;
  COggDecorder decoder;
  CSoundDecorder* source = &decoder;  // what is streamed: the decoder, or a caller's
  CC3DSound* device = nullptr;        // not owned
  platform::DirectSoundBuffer8* soundBuffer = nullptr;
  platform::DSBUFFERDESC bufferDesc{};
  platform::WAVEFORMATEX waveFormat{};
  platform::DirectSoundNotify* notify = nullptr;  // set while a worker is armed
  platform::ThreadHandle thread = nullptr;
  platform::EventHandle notifyEvent = nullptr, stopEvent = nullptr;
  std::uint32_t threadId = 0;
  std::uint32_t writeCursor = 0;
  std::vector<platform::DSBPOSITIONNOTIFY> notifyPositions;
  std::uint32_t segmentBytes = 0;
  int queued = 0;  // segments with data not yet played
  unsigned char exitFlag = 0;
  std::mutex lock;
  std::vector<platform::EventHandle> waitHandles;
  int segments = 0;
  int seconds = 0;
  int category = 0;
  std::atomic<unsigned char> playing{0};
  int volume = 0;
  int pan = 0;
  int fadeFlags = 0;  // bit 0 a volume fade runs, bit 2 stop once it reaches silence
  int volumeStep = 0, volumeTarget = 0;

 private:
  // Release, then the geometry and device of the next Create.
  bool Begin(CC3DSound* onDevice, int onCategory, int segmentCount, int bufferSeconds);
  int CreateBuffer();
  int Refill(int count);
  int Arm();
  void TearDown();
  bool FadeStep();
  void ApplyVolume(int value);
  void EndStream();
  std::vector<char> staging_;
};

}  // namespace Kestrune::SOUND
