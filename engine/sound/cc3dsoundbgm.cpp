/*
 * Streams decoded 16-bit PCM through one circular sound buffer split into equal segments, so long
 * music need not be decoded whole. Creating it picks a decoder, the object's own or the caller's,
 * and sizes the buffer; playing fills every segment, arms a notification at each segment's end and
 * starts a worker thread. Each notification wakes the worker, which refills the segment just
 * heard, moves a running fade one step and stops the buffer when the queued data is used up.
 * Worker and control calls share buffer, decoder and fade state under `lock`.
 */
#include "engine/sound/cc3dsoundbgm.h"

#include <cmath>
#include <cstdio>
#include <cstring>

using namespace platform;

namespace Kestrune::SOUND {

namespace {

std::uint32_t WorkerStart(void* channel) { return static_cast<CC3DSoundBGM*>(channel)->ThreadProc(); }

}  // namespace

// Joins the worker while the members it uses still exist.
CC3DSoundBGM::~CC3DSoundBGM() { Release(); }

// Release ends any earlier stream and points `source` back at the own decoder, so callers set
// their source only afterwards. The result is false for a count or length below 1, which also
// keeps CreateBuffer from dividing by zero segments.
bool CC3DSoundBGM::Begin(CC3DSound* onDevice, int onCategory, int segmentCount, int bufferSeconds) {
  Release();
  segments = segmentCount;
  seconds = bufferSeconds;
  device = onDevice;
  category = onCategory;
  return segments >= 1 && seconds >= 1;
}

int CC3DSoundBGM::Create(CC3DSound* onDevice, const std::string& file, int onCategory, int segmentCount,
                         int bufferSeconds) {
  if (!Begin(onDevice, onCategory, segmentCount, bufferSeconds)) return 0;
  std::FILE* stream = std::fopen(file.c_str(), "rb");
  if (stream == nullptr || !decoder.Open(stream)) return 0;
  source = &decoder;
  if (!CreateBuffer()) return 0;
  path = file;
  return 1;
}

// The decoder stays the caller's and must outlive its use here: Release drops the pointer without
// closing it.
int CC3DSoundBGM::Create(CC3DSound* onDevice, CSoundDecorder* from, int onCategory, int segmentCount,
                         int bufferSeconds) {
  if (!Begin(onDevice, onCategory, segmentCount, bufferSeconds) || from == nullptr || !from->IsOpen()) return 0;
  source = from;
  return CreateBuffer();
}

int CC3DSoundBGM::CreateBuffer() {
  const int channels = source->Channels();
  if ((channels != 1 && channels != 2) || source->Rate() <= 0) return 0;
  if (device == nullptr || device->directSound == nullptr) return 0;
  waveFormat = WAVEFORMATEX{};
  waveFormat.wFormatTag = WAVE_FORMAT_PCM;
  waveFormat.nChannels = static_cast<std::uint16_t>(channels);
  waveFormat.nSamplesPerSec = static_cast<std::uint32_t>(source->Rate());
  waveFormat.wBitsPerSample = 16;
  waveFormat.nBlockAlign = static_cast<std::uint16_t>(channels * 2);
  waveFormat.nAvgBytesPerSec = waveFormat.nBlockAlign * waveFormat.nSamplesPerSec;
  const std::uint32_t n = static_cast<std::uint32_t>(segments);
  const std::uint32_t whole = static_cast<std::uint32_t>(seconds) * waveFormat.nAvgBytesPerSec;
  // Makes a segment a multiple of 4 bytes; the next line then rounds it down to whole frames. For
  // 2 seconds of 44100 Hz stereo in 16 segments, whole is 352800 and its share 22050; 22050 & 3 is
  // 2, so size becomes 352768 and a segment 22048 bytes, about an eighth of a second.
  const std::uint32_t size = whole - n * ((whole / n) & 3);
  const std::uint32_t segment = size / n / waveFormat.nBlockAlign * waveFormat.nBlockAlign;
  if (segment == 0) return 0;
  bufferDesc = DSBUFFERDESC{};
  bufferDesc.dwFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLPOSITIONNOTIFY |
                       DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_LOCSOFTWARE;
  // Whole segments only: bytes past the last one no refill would reach.
  bufferDesc.dwBufferBytes = n * segment;
  bufferDesc.lpwfxFormat = &waveFormat;
  DirectSoundBuffer8* first = nullptr;
  if (Failed(device->directSound->CreateSoundBuffer(&bufferDesc, &first, nullptr))) return 0;
  void* buffer8 = nullptr;
  const HRESULT hr = first->QueryInterface(SoundInterface::Buffer8, &buffer8);
  first->Release();
  if (Failed(hr)) return 0;
  soundBuffer = static_cast<DirectSoundBuffer8*>(buffer8);
  segmentBytes = segment;
  volume = pan = fadeFlags = volumeStep = volumeTarget = 0;
  // Registered last, so a creation that failed earlier adds nothing to the device's list.
  device->buffers.push_back(this);
  return 1;
}

// Both callers hold the lock. The locked range may wrap at the buffer's end, hence two regions. If
// the data ends after 50000 bytes with 22048-byte segments, `queued` grows by 3, whatever `count`
// is.
int CC3DSoundBGM::Refill(int count) {
  const std::uint32_t bytes = static_cast<std::uint32_t>(count) * segmentBytes;
  void* first = nullptr;
  void* second = nullptr;
  std::uint32_t firstBytes = 0, secondBytes = 0;
  HRESULT hr = soundBuffer->Lock(writeCursor, bytes, &first, &firstBytes, &second, &secondBytes, 0);
  if (hr == DSERR_BUFFERLOST) {
    soundBuffer->Restore();
    hr = soundBuffer->Lock(writeCursor, bytes, &first, &firstBytes, &second, &secondBytes, 0);
  }
  if (Failed(hr)) return 0;
  // Decoded whole frames first: the regions may split a frame.
  staging_.resize(bytes);
  std::uint32_t got = 0;
  const int ended = source->Read(bytes, staging_.data(), &got);
  // Zero is silence in 16-bit PCM, so a short read leaves no stale sound behind it.
  std::memset(staging_.data() + got, 0, bytes - got);
  std::memcpy(first, staging_.data(), firstBytes);
  if (second != nullptr) std::memcpy(second, staging_.data() + firstBytes, secondBytes);
  soundBuffer->Unlock(first, firstBytes, second, secondBytes);
  // After the end only the segments that received data count: the stream
  // stops once the segment holding the last sample has played.
  queued += ended ? static_cast<int>((got + segmentBytes - 1) / segmentBytes) : count;
  // Filling the whole buffer brings the cursor back to 0, so the worker's first refill lands on
  // segment 0, the one just played.
  writeCursor = (writeCursor + bytes) % bufferDesc.dwBufferBytes;
  return 1;
}

// Needs a stopped buffer: DirectSound refuses new notification positions while it plays.
int CC3DSoundBGM::Arm() {
  void* made = nullptr;
  if (Failed(soundBuffer->QueryInterface(SoundInterface::Notify, &made))) return 0;
  notify = static_cast<DirectSoundNotify*>(made);
  notifyEvent = CreateEvent(false, false);
  stopEvent = CreateEvent(false, false);
  // The order matters: ThreadProc reads index 0 as a played segment and index 1 as the stop
  // request.
  waitHandles = {notifyEvent, stopEvent};
  notifyPositions.clear();
  for (int i = 1; i <= segments; ++i)
    notifyPositions.push_back({static_cast<std::uint32_t>(i) * segmentBytes - 1, notifyEvent});
  if (notifyEvent == nullptr || stopEvent == nullptr ||
      Failed(notify->SetNotificationPositions(static_cast<std::uint32_t>(notifyPositions.size()),
                                              notifyPositions.data()))) {
    TearDown();
    return 0;
  }
  exitFlag = 0;
  thread = CreateThread(WorkerStart, this, &threadId);
  if (thread == nullptr) {
    TearDown();
    return 0;
  }
  return 1;
}

void CC3DSoundBGM::TearDown() {
  if (notify != nullptr) notify->Release();
  notify = nullptr;
  notifyPositions.clear();
  waitHandles.clear();
  CloseHandle(notifyEvent);
  CloseHandle(stopEvent);
  notifyEvent = stopEvent = nullptr;
}

// Runs on the worker, which cannot join itself, so the thread and its handles stay until the next
// Stop.
void CC3DSoundBGM::EndStream() {
  soundBuffer->Stop();
  playing = 0;
  exitFlag = 1;
}

std::uint32_t CC3DSoundBGM::ThreadProc() {
  while (!exitFlag) {
    const std::uint32_t woke = WaitForMultipleObjects(2, waitHandles.data(), INFINITE);
    if (woke == WAIT_OBJECT_0 + 1) return 0;
    if (woke != WAIT_OBJECT_0) continue;
    std::lock_guard<std::mutex> hold(lock);
    // With 4 segments and data for 2.5, Play queues 3. If later reads bring nothing, the third
    // wake-up reaches 0 and the stream ends.
    --queued;
    // A refill that fails ends the stream as its end of data would.
    if (!Refill(1)) {
      EndStream();
      return static_cast<std::uint32_t>(-1);
    }
    if (queued <= 0 || FadeStep()) EndStream();
    else if (segments == 1 && playing) {
      // It stopped by itself at its end; the refill brought more.
      soundBuffer->SetCurrentPosition(0);
      soundBuffer->Play(0, 0, 0);
    }
  }
  return 0;
}

// Moves the fade once per played segment, so longer segments fade more slowly. `before` lets the
// step that clears bit 1 still set the volume and report a fade-out that has reached silence.
bool CC3DSoundBGM::FadeStep() {
  const int before = fadeFlags;
  if (fadeFlags & 1) {
    volume += volumeStep;
    if ((volumeStep < 0 && volume <= volumeTarget) || (volumeStep > 0 && volume >= volumeTarget)) {
      volume = volumeTarget;
      fadeFlags &= ~1;
    }
  }
  if (!(before & 1)) return false;
  ApplyVolume(volume);
  return volume <= -9600 && (before & 4);
}

// `volume` keeps the unscaled value, so category factors do not compound over fade steps. At
// factor 0.5 and master 1, 0 reaches the device as -4800.
void CC3DSoundBGM::ApplyVolume(int value) {
  soundBuffer->SetVolume(device->DeviceVolume(value, static_cast<unsigned>(category)));
  volume = value;
}

int CC3DSoundBGM::Play(int startVolume, int startPan) {
  if (soundBuffer == nullptr) return 0;
  // Must come before the lock, which Stop takes itself and which is not recursive.
  Stop();
  std::lock_guard<std::mutex> hold(lock);
  // A fade-out stopped halfway must not stop this play.
  if (fadeFlags & 4) fadeFlags = 0;
  if (source->IsOpen()) source->Rewind();
  writeCursor = 0;
  queued = 0;
  if (!Refill(segments) || !Arm()) return 0;
  ApplyVolume(startVolume);
  soundBuffer->SetPan(startPan);
  pan = startPan;
  soundBuffer->SetCurrentPosition(0);
  // Looping one segment would wrap onto what was just heard before the
  // worker can stop it; such a buffer is started again by the worker.
  soundBuffer->Play(0, 0, segments > 1 ? DSBPLAY_LOOPING : 0);
  playing = 1;
  return 1;
}

int CC3DSoundBGM::Stop() {
  // A stream that ended by itself still has its thread and notify object, so it goes on to the
  // cleanup below.
  if (thread == nullptr && notify == nullptr) {
    playing = 0;
    return 1;
  }
  if (soundBuffer != nullptr) {
    // Under the worker's lock: it starts a one-segment buffer again only
    // while playing.
    std::lock_guard<std::mutex> hold(lock);
    soundBuffer->Stop();
    playing = 0;
  }
  if (thread != nullptr) {
    SetEvent(stopEvent);
    // Joined without the lock, because the worker may be waiting for it to finish a refill.
    JoinThread(thread);
    thread = nullptr;
  }
  std::lock_guard<std::mutex> hold(lock);
  TearDown();
  playing = 0;
  return 1;
}

void CC3DSoundBGM::Release() {
  // The worker uses the buffer and the decoder, so it has to be gone before either is let go.
  Stop();
  if (soundBuffer != nullptr) soundBuffer->Release();
  soundBuffer = nullptr;
  if (device != nullptr) device->RemoveBuffer(this);
  device = nullptr;
  decoder.Close();
  source = &decoder;
  path.clear();
}

int CC3DSoundBGM::SetVolume(int value) {
  if (soundBuffer == nullptr) return 0;
  std::lock_guard<std::mutex> hold(lock);
  ApplyVolume(value);
  return 1;
}

int CC3DSoundBGM::SetPan(int value) {
  if (soundBuffer == nullptr) return 0;
  std::lock_guard<std::mutex> hold(lock);
  pan = value;
  return Succeeded(soundBuffer->SetPan(value)) ? 1 : 0;
}

// Converts an amplitude to hundredths of a decibel: 0.5 gives 2000 x -0.30103, cut to -602. Levels
// above 1 stay at 0.
int CC3DSoundBGM::SetVolumeLinear(float level) {
  if (soundBuffer == nullptr) return 0;
  int value = -9600;
  // Not above 0 (or not a number) is silence.
  if (level > 0.0f) {
    const float logarithm = static_cast<float>(std::log10(static_cast<double>(level)));
    const float v = 2000.0f * logarithm;
    value = v < -9600.0f ? -9600 : v > 0.0f ? 0 : static_cast<int>(v);
  }
  std::lock_guard<std::mutex> hold(lock);
  ApplyVolume(value);
  return 1;
}

// Climbs from the current volume: -9600 takes 20 steps, the last clamped from 400 to 0. Clearing
// bit 4 cancels a pending stop. A fade set before Play survives it.
void CC3DSoundBGM::FadeIn() {
  if (soundBuffer == nullptr) return;
  std::lock_guard<std::mutex> hold(lock);
  fadeFlags = (fadeFlags | 1) & ~4;
  volumeStep = 500;
  volumeTarget = 0;
}

// From 0 it takes 32 steps of 300 to reach -9600, where bit 4 makes the worker end the stream.
int CC3DSoundBGM::FadeOut() {
  if (soundBuffer == nullptr) return 0;
  std::lock_guard<std::mutex> hold(lock);
  fadeFlags |= 1 | 4;
  volumeStep = -300;
  volumeTarget = -9600;
  return 1;
}

// The flag lives in the decoder, which the worker may be reading, hence the lock. Without a buffer
// the call is ignored.
void CC3DSoundBGM::SetLoop(int flag) {
  if (soundBuffer == nullptr) return;
  std::lock_guard<std::mutex> hold(lock);
  source->loop = flag;
}

}  // namespace Kestrune::SOUND
