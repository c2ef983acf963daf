/*
 * Offers the DirectSound device, buffer and notify objects on top of a software mixer that the
 * backend's audio host pulls from. Each buffer registers one voice with the device's mixer, and
 * the mixer's lock guards the voice state both sides use. Samples go in through Lock and Unlock by
 * way of a staging copy, while Play and Stop merely set flags for the mixer. References chain
 * upward, from notify object to buffer to device, so the mixer outlives the voices registered with
 * it.
 */
#include "platform/audio/dsound.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/audio/audio_host.h"
#include "platform/backend.h"

namespace platform {

namespace {

// The block size must agree with the other fields: 16-bit stereo needs 2 * 16 / 8 = 4 bytes.
bool UsablePcm(const WAVEFORMATEX& f) {
  if (f.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (f.nChannels != 1 && f.nChannels != 2) return false;
  if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
  if (f.nSamplesPerSec < DSBFREQUENCY_MIN || f.nSamplesPerSec > DSBFREQUENCY_MAX) return false;
  return f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

// 8-bit PCM is unsigned with its midpoint at 0x80; 16-bit PCM is signed and rests at zero.
std::uint8_t SilenceOf(const PcmFormat& f) { return f.bits == 8 ? 0x80 : 0x00; }

}  // namespace

HRESULT DirectSoundCreate8(const void* device, DirectSound8** sound, void* outer) {
  if (sound == nullptr || device != nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
  *sound = nullptr;
  AudioHost* host = HasBackend() ? CurrentBackend().Audio() : nullptr;
  if (host == nullptr) return DSERR_NODRIVER;
  auto* made = new (std::nothrow) DirectSound8(*host);
  if (made == nullptr) return DSERR_OUTOFMEMORY;
  // A device whose output did not open is deleted directly, because Release would also close the
  // host.
  if (!host->Open(made->mixer_)) {
    delete made;
    return DSERR_NODRIVER;
  }
  *sound = made;
  return DS_OK;
}

std::uint32_t DirectSound8::AddRef() { return ++refs_; }

std::uint32_t DirectSound8::Release() {
  if (--refs_ > 0) return refs_;
  // The host pulls from the mixer inside this object, so it has to stop before the object goes.
  host_.Close();
  delete this;
  return 0;
}

// The level is checked but not stored; it has no effect on mixing.
HRESULT DirectSound8::SetCooperativeLevel(WindowHandle, std::uint32_t level) {
  return level == DSSCL_NORMAL || level == DSSCL_PRIORITY ? DS_OK : DSERR_INVALIDPARAM;
}

HRESULT DirectSound8::GetCaps(DSCAPS* caps) {
  // The caller must fill in dwSize before the call.
  if (caps == nullptr || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
  *caps = DSCAPS{};
  caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
  caps->dwMaxSecondarySampleRate = DSBFREQUENCY_MAX;
  return DS_OK;
}

HRESULT DirectSound8::CreateSoundBuffer(const DSBUFFERDESC* desc, DirectSoundBuffer8** buffer, void* outer) {
  if (buffer == nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
  *buffer = nullptr;
  if (desc == nullptr || desc->lpwfxFormat == nullptr || desc->dwBufferBytes == 0) return DSERR_INVALIDPARAM;
  if (!UsablePcm(*desc->lpwfxFormat)) return DSERR_BADFORMAT;
  const WAVEFORMATEX& w = *desc->lpwfxFormat;
  // A buffer has to hold at least one whole frame.
  if (desc->dwBufferBytes < w.nBlockAlign) return DSERR_INVALIDPARAM;
  PcmFormat format{w.nChannels, w.wBitsPerSample, w.nSamplesPerSec};
  std::shared_ptr<std::vector<std::uint8_t>> samples;
  // The vector reports lack of memory by throwing, unlike the nothrow allocations around it; the
  // catch turns that into a result code.
  try {
    samples = std::make_shared<std::vector<std::uint8_t>>(desc->dwBufferBytes, SilenceOf(format));
  } catch (const std::bad_alloc&) {
    return DSERR_OUTOFMEMORY;
  }
  *buffer = new (std::nothrow) DirectSoundBuffer8(*this, format, std::move(samples));
  return *buffer ? DS_OK : DSERR_OUTOFMEMORY;
}

// The duplicate shares the original's sample memory, so bytes written through one are heard in
// both, while each has a voice of its own with separate position and play state.
HRESULT DirectSound8::DuplicateSoundBuffer(DirectSoundBuffer8* original, DirectSoundBuffer8** duplicate) {
  if (original == nullptr || duplicate == nullptr) return DSERR_INVALIDPARAM;
  *duplicate = nullptr;
  std::shared_ptr<std::vector<std::uint8_t>> samples;
  {
    std::lock_guard<std::mutex> hold(mixer_.Lock());
    if (original->voice_.lost) return DSERR_BUFFERLOST;
    samples = original->voice_.samples;
  }
  *duplicate = new (std::nothrow) DirectSoundBuffer8(*this, original->voice_.format, std::move(samples));
  return *duplicate ? DS_OK : DSERR_OUTOFMEMORY;
}

DirectSoundBuffer8::DirectSoundBuffer8(DirectSound8& device, const PcmFormat& format,
                                       std::shared_ptr<std::vector<std::uint8_t>> samples)
    : device_(device) {
  voice_.format = format;
  // The size is taken before the move on the next line empties `samples`.
  size_ = static_cast<std::uint32_t>(samples->size());
  voice_.samples = std::move(samples);
  // The reference keeps the device, and with it the mixer, alive for as long as this voice is
  // registered.
  device_.AddRef();
  device_.mixer_.Add(&voice_);
}

DirectSoundBuffer8::~DirectSoundBuffer8() {
  // The voice leaves the mixer before the device is released, since that release may be the last
  // and destroy the mixer.
  device_.mixer_.Remove(&voice_);
  device_.Release();
}

std::uint32_t DirectSoundBuffer8::AddRef() { return ++refs_; }

std::uint32_t DirectSoundBuffer8::Release() {
  if (--refs_ > 0) return refs_;
  delete this;
  return 0;
}

HRESULT DirectSoundBuffer8::QueryInterface(SoundInterface which, void** out) {
  if (out == nullptr) return DSERR_INVALIDPARAM;
  *out = nullptr;
  if (which == SoundInterface::Buffer8) {
    AddRef();
    *out = this;
    return DS_OK;
  }
  // Every request other than Buffer8 gets a new notify object, which takes a reference to this
  // buffer and gives it back in its own last Release.
  auto* notify = new (std::nothrow) DirectSoundNotify(*this);
  if (notify == nullptr) return DSERR_OUTOFMEMORY;
  AddRef();
  *out = notify;
  return DS_OK;
}

HRESULT DirectSoundBuffer8::GetStatus(std::uint32_t* status) {
  if (status == nullptr) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  *status = 0;
  if (voice_.lost) *status |= DSBSTATUS_BUFFERLOST;
  // Looping is reported only together with playing, so a stopped buffer shows neither flag.
  if (voice_.playing) *status |= DSBSTATUS_PLAYING | (voice_.looping ? DSBSTATUS_LOOPING : 0);
  return DS_OK;
}

HRESULT DirectSoundBuffer8::Restore() {
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  if (voice_.lost) {
    // The old sound does not come back: the memory returns as silence for the caller to refill,
    // and playback stays off until the next Play.
    std::fill(voice_.samples->begin(), voice_.samples->end(), SilenceOf(voice_.format));
    voice_.lost = false;
  }
  return DS_OK;
}

// From here on Lock and Play answer DSERR_BUFFERLOST until Restore is called.
void DirectSoundBuffer8::LoseMemory() {
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  voice_.lost = true;
  voice_.playing = false;
}

void DirectSoundBuffer8::CaptureHeard(std::vector<std::uint8_t>* into) {
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  // The pointer itself is kept, so the vector must stay alive until another call replaces it.
  voice_.heard = into;
}

// Hands out a staging copy instead of the live samples, so the mixer can go on reading while the
// caller writes. In a buffer of 1000 bytes, locking 300 at offset 900 gives a first part of 100
// bytes and a second of 200 that belongs at the buffer's start.
HRESULT DirectSoundBuffer8::Lock(std::uint32_t offset, std::uint32_t bytes, void** first, std::uint32_t* firstBytes,
                                 void** second, std::uint32_t* secondBytes, std::uint32_t flags) {
  if (first == nullptr || firstBytes == nullptr) return DSERR_INVALIDPARAM;
  if (flags & DSBLOCK_ENTIREBUFFER) {
    offset = 0;
    bytes = size_;
  }
  // One lock at a time: a second call is refused until Unlock succeeds.
  if (offset >= size_ || bytes == 0 || bytes > size_ || locked_) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  if (voice_.lost) return DSERR_BUFFERLOST;
  const std::uint32_t head = std::min(bytes, size_ - offset);
  // A range that wraps needs both second pointers; it is refused here, before any lock state
  // changes.
  if (head < bytes && (second == nullptr || secondBytes == nullptr)) return DSERR_INVALIDPARAM;
  staging_.resize(bytes);
  const std::vector<std::uint8_t>& s = *voice_.samples;
  // The current samples are copied in, so bytes the caller leaves untouched are written back
  // unchanged.
  std::memcpy(staging_.data(), s.data() + offset, head);
  std::memcpy(staging_.data() + head, s.data(), bytes - head);
  *first = staging_.data();
  *firstBytes = head;
  if (second != nullptr) *second = head < bytes ? staging_.data() + head : nullptr;
  if (secondBytes != nullptr) *secondBytes = bytes - head;
  lockedAt_ = offset;
  locked_ = true;
  return DS_OK;
}

HRESULT DirectSoundBuffer8::Unlock(void* first, std::uint32_t firstBytes, void* second, std::uint32_t secondBytes) {
  if (!locked_ || first != staging_.data()) return DSERR_INVALIDPARAM;
  // The split is worked out again from the staging size, which is the locked length, and must
  // match the one Lock reported.
  const std::uint32_t head = std::min<std::uint32_t>(static_cast<std::uint32_t>(staging_.size()), size_ - lockedAt_);
  const std::uint32_t tail = static_cast<std::uint32_t>(staging_.size()) - head;
  // The caller may commit fewer bytes than it locked, but not more; after a refusal the lock is
  // still held and Unlock can be tried again.
  if (firstBytes > head || secondBytes > tail || (secondBytes > 0 && second != staging_.data() + head))
    return DSERR_INVALIDPARAM;
  locked_ = false;
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  if (voice_.lost) return DS_OK;  // written into memory that is gone
  std::vector<std::uint8_t>& s = *voice_.samples;
  std::memcpy(s.data() + lockedAt_, staging_.data(), firstBytes);
  std::memcpy(s.data(), staging_.data() + head, secondBytes);
  return DS_OK;
}

// Call with the mixer lock held, as SetVolume and SetPan do, so that the mixer does not see one
// side updated without the other.
void DirectSoundBuffer8::ApplyGains() {
  float left = GainOf(volume_), right = left;
  // Panning only attenuates the far side: a pan of 600 multiplies the left gain by GainOf(-600)
  // and leaves the right at the volume's gain.
  if (pan_ > 0) left *= GainOf(-pan_);
  if (pan_ < 0) right *= GainOf(pan_);
  voice_.gainLeft = left;
  voice_.gainRight = right;
}

HRESULT DirectSoundBuffer8::SetVolume(std::int32_t volume) {
  if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  volume_ = volume;
  ApplyGains();
  return DS_OK;
}

HRESULT DirectSoundBuffer8::GetVolume(std::int32_t* volume) {
  if (volume == nullptr) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  *volume = volume_;
  return DS_OK;
}

HRESULT DirectSoundBuffer8::SetPan(std::int32_t pan) {
  if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  pan_ = pan;
  ApplyGains();
  return DS_OK;
}

HRESULT DirectSoundBuffer8::GetPan(std::int32_t* pan) {
  if (pan == nullptr) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  *pan = pan_;
  return DS_OK;
}

HRESULT DirectSoundBuffer8::SetCurrentPosition(std::uint32_t offset) {
  if (offset >= size_) return DSERR_INVALIDPARAM;
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  const std::uint32_t ba = static_cast<std::uint32_t>(voice_.format.BlockAlign());
  // Rounds down to a frame start, so samples and channels stay aligned: with 4-byte frames, offset
  // 10 becomes 8.
  voice_.position = offset - offset % ba;
  voice_.fraction = 0;
  return DS_OK;
}

HRESULT DirectSoundBuffer8::GetCurrentPosition(std::uint32_t* play, std::uint32_t* write) {
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  if (play != nullptr) *play = voice_.position;
  // Software mixing reads one frame ahead at most.
  if (write != nullptr) *write = (voice_.position + voice_.format.BlockAlign()) % size_;
  return DS_OK;
}

// The position is not touched, so a stopped buffer resumes where it was; on one already playing,
// only the loop flag can change. The first two parameters are ignored.
HRESULT DirectSoundBuffer8::Play(std::uint32_t, std::uint32_t, std::uint32_t flags) {
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  if (voice_.lost) return DSERR_BUFFERLOST;
  voice_.looping = (flags & DSBPLAY_LOOPING) != 0;
  voice_.playing = true;
  return DS_OK;
}

HRESULT DirectSoundBuffer8::Stop() {
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  voice_.playing = false;
  return DS_OK;
}

HRESULT DirectSoundBuffer8::SetNotifications(std::uint32_t count, const DSBPOSITIONNOTIFY* positions) {
  if (count > 0 && positions == nullptr) return DSERR_INVALIDPARAM;
  // The list is checked and built completely before the voice is touched, so one bad entry leaves
  // the old notifications in place. A count of 0 clears them.
  std::vector<Voice::Notification> list;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (positions[i].dwOffset >= size_ || positions[i].hEventNotify == nullptr) return DSERR_INVALIDPARAM;
    list.push_back({positions[i].dwOffset, positions[i].hEventNotify});
  }
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
  std::lock_guard<std::mutex> hold(device_.mixer_.Lock());
  // Positions can be changed only while the buffer is stopped.
  if (voice_.playing) return DSERR_INVALIDCALL;
  voice_.notifications = std::move(list);
  return DS_OK;
}

std::uint32_t DirectSoundNotify::AddRef() { return ++refs_; }

std::uint32_t DirectSoundNotify::Release() {
  if (--refs_ > 0) return refs_;
  // The reference is copied out because the member goes with this object; the buffer is released
  // last, as that may destroy it too.
  DirectSoundBuffer8& buffer = buffer_;
  delete this;
  buffer.Release();
  return 0;
}

HRESULT DirectSoundNotify::SetNotificationPositions(std::uint32_t count, const DSBPOSITIONNOTIFY* positions) {
  return buffer_.SetNotifications(count, positions);
}

}  // namespace platform
