#pragma once
// The sound device the engine uses, in the shape of DirectSound 8: a device
// that makes PCM buffers (played once or looping, with volume, pan,
// position notifications and duplicates sharing the samples) and mixes them
// in software into the backend's output. No three-dimensional sound.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/threads.h"
#include "platform/types.h"
#include "platform/window.h"

namespace platform {

inline constexpr HRESULT DS_OK = 0;
inline constexpr HRESULT DSERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DSERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT DSERR_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
inline constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
inline constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
inline constexpr HRESULT DSERR_BUFFERLOST = static_cast<HRESULT>(0x88780096u);

inline constexpr std::uint16_t WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX {
  std::uint16_t wFormatTag = 0;
  std::uint16_t nChannels = 0;
  std::uint32_t nSamplesPerSec = 0;
  std::uint32_t nAvgBytesPerSec = 0;
  std::uint16_t nBlockAlign = 0;
  std::uint16_t wBitsPerSample = 0;
  std::uint16_t cbSize = 0;
};

enum BufferCaps : std::uint32_t {
  DSBCAPS_STATIC = 0x2,
  DSBCAPS_LOCSOFTWARE = 0x8,
  DSBCAPS_CTRLFREQUENCY = 0x20,
  DSBCAPS_CTRLPAN = 0x40,
  DSBCAPS_CTRLVOLUME = 0x80,
  DSBCAPS_CTRLPOSITIONNOTIFY = 0x100,
  DSBCAPS_GLOBALFOCUS = 0x8000,
  DSBCAPS_GETCURRENTPOSITION2 = 0x10000,
};

struct DSBUFFERDESC {
  std::uint32_t dwSize = sizeof(DSBUFFERDESC);
  std::uint32_t dwFlags = 0;
  std::uint32_t dwBufferBytes = 0;
  std::uint32_t dwReserved = 0;
  const WAVEFORMATEX* lpwfxFormat = nullptr;
};

// What the start-up reads back; our device fills the sizes it knows.
struct DSCAPS {
  std::uint32_t dwSize = 96;
  std::uint32_t dwFlags = 0;
  std::uint32_t dwMinSecondarySampleRate = 0, dwMaxSecondarySampleRate = 0;
  std::uint32_t dwMaxHwMixingAllBuffers = 0;
  std::uint32_t reserved[19] = {};
};

struct DSBPOSITIONNOTIFY {
  std::uint32_t dwOffset = 0;
  EventHandle hEventNotify = nullptr;
};

inline constexpr std::uint32_t DSSCL_NORMAL = 1;
inline constexpr std::uint32_t DSSCL_PRIORITY = 2;
inline constexpr std::uint32_t DSBPLAY_LOOPING = 1;
inline constexpr std::uint32_t DSBSTATUS_PLAYING = 0x1;
inline constexpr std::uint32_t DSBSTATUS_BUFFERLOST = 0x2;
inline constexpr std::uint32_t DSBSTATUS_LOOPING = 0x4;
inline constexpr std::uint32_t DSBLOCK_ENTIREBUFFER = 0x2;
inline constexpr std::int32_t DSBVOLUME_MIN = -10000, DSBVOLUME_MAX = 0;
inline constexpr std::int32_t DSBPAN_LEFT = -10000, DSBPAN_RIGHT = 10000;
inline constexpr std::uint32_t DSBFREQUENCY_MIN = 100, DSBFREQUENCY_MAX = 200000;

// Interfaces a buffer hands out.
enum class SoundInterface { Buffer8, Notify };

class AudioHost;
class DirectSound8;

// Reference-counted: created with one reference, freed by the Release that
// drops the last.
class DirectSoundBuffer8 {
 public:
  DirectSoundBuffer8(const DirectSoundBuffer8&) = delete;
  DirectSoundBuffer8& operator=(const DirectSoundBuffer8&) = delete;
  std::uint32_t AddRef();
  std::uint32_t Release();
  HRESULT QueryInterface(SoundInterface which, void** out);

  HRESULT GetStatus(std::uint32_t* status);
  HRESULT Restore();
  // Hands out the bytes [offset, offset + bytes) as up to two regions (the
  // second from the buffer's start when the range wraps); what is written
  // there reaches the samples at Unlock.
  HRESULT Lock(std::uint32_t offset, std::uint32_t bytes, void** first, std::uint32_t* firstBytes, void** second,
               std::uint32_t* secondBytes, std::uint32_t flags);
  HRESULT Unlock(void* first, std::uint32_t firstBytes, void* second, std::uint32_t secondBytes);
  HRESULT SetVolume(std::int32_t volume);  // hundredths of a decibel, -10000 to 0
  HRESULT GetVolume(std::int32_t* volume);
  HRESULT SetPan(std::int32_t pan);        // -10000 left to 10000 right
  HRESULT GetPan(std::int32_t* pan);
  HRESULT SetCurrentPosition(std::uint32_t offset);
  HRESULT GetCurrentPosition(std::uint32_t* play, std::uint32_t* write);
  HRESULT Play(std::uint32_t reserved, std::uint32_t priority, std::uint32_t flags);
  HRESULT Stop();  // keeps the position

  // For backends and tests: the sample memory is gone until Restore, and
  // each frame played is appended to `into` (null stops that).
  void LoseMemory();
  void CaptureHeard(std::vector<std::uint8_t>* into);

  std::uint32_t Size() const { return size_; }
  const PcmFormat& Format() const { return voice_.format; }

 private:
  friend class DirectSound8;
  friend class DirectSoundNotify;
  DirectSoundBuffer8(DirectSound8& device, const PcmFormat& format,
                     std::shared_ptr<std::vector<std::uint8_t>> samples);
  ~DirectSoundBuffer8();
  void ApplyGains();
  HRESULT SetNotifications(std::uint32_t count, const DSBPOSITIONNOTIFY* positions);

  DirectSound8& device_;
  Voice voice_;
  std::uint32_t size_ = 0;
  std::int32_t volume_ = 0, pan_ = 0;
  std::uint32_t refs_ = 1;
  std::vector<std::uint8_t> staging_;  // the locked range
  std::uint32_t lockedAt_ = 0;
  bool locked_ = false;
};

class DirectSoundNotify {
 public:
  std::uint32_t AddRef();
  std::uint32_t Release();
  // Sets an event each time the play position passes one of the offsets
  // (within the buffer); replaces the earlier set. Not while playing.
  HRESULT SetNotificationPositions(std::uint32_t count, const DSBPOSITIONNOTIFY* positions);

 private:
  friend class DirectSoundBuffer8;
  explicit DirectSoundNotify(DirectSoundBuffer8& buffer) : buffer_(buffer) {}
  DirectSoundBuffer8& buffer_;
  std::uint32_t refs_ = 1;
};

class DirectSound8 {
 public:
  DirectSound8(const DirectSound8&) = delete;
  DirectSound8& operator=(const DirectSound8&) = delete;
  std::uint32_t AddRef();
  std::uint32_t Release();
  HRESULT SetCooperativeLevel(WindowHandle window, std::uint32_t level);
  HRESULT GetCaps(DSCAPS* caps);
  HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, DirectSoundBuffer8** buffer, void* outer);
  HRESULT DuplicateSoundBuffer(DirectSoundBuffer8* original, DirectSoundBuffer8** duplicate);

  Mixer& GetMixer() { return mixer_; }

 private:
  friend HRESULT DirectSoundCreate8(const void*, DirectSound8**, void*);
  friend class DirectSoundBuffer8;
  explicit DirectSound8(AudioHost& host) : host_(host) {}
  ~DirectSound8() = default;
  AudioHost& host_;
  Mixer mixer_;
  std::uint32_t refs_ = 1;  // the caller's and one per live buffer
};

// The default output device (`device` null); DSERR_NODRIVER when the
// backend has none or it cannot be opened.
HRESULT DirectSoundCreate8(const void* device, DirectSound8** sound, void* outer);

}  // namespace platform
