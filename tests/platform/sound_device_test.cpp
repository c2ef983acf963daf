/*
 * Drives the DirectSound-style device and the mixer on a headless backend, whose clock the tests
 * move with AdvanceMs. Device creates the backend and the sound object, Make creates buffers on
 * it, and Write fills them through Lock and Unlock. Capturing a buffer before it plays records the
 * bytes that reach the output, which are then compared with those written. The Mixer tests leave
 * the device out: they hand Voice records straight to a Mixer and read its float output.
 */
#include "platform/audio/dsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/headless/headless_backend.h"

using namespace platform;

namespace {

// A frame is channels * bits / 8 bytes, so stereo 16-bit gives 4, and 32000 bytes a second at 8000
// Hz. Nothing is checked here, which lets the refusal cases build formats the device must turn
// down.
WAVEFORMATEX Pcm(int channels, int bits, std::uint32_t rate) {
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = static_cast<std::uint16_t>(channels);
  f.wBitsPerSample = static_cast<std::uint16_t>(bits);
  f.nSamplesPerSec = rate;
  f.nBlockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  f.nAvgBytesPerSec = f.nBlockAlign * rate;
  return f;
}

// A device on the headless backend, whose output runs at the buffers' rate
// unless a test says otherwise.
struct Device {
  // Members are destroyed after the destructor's body, so the backend is still there when sound is
  // released.
  HeadlessBackend backend;
  DirectSound8* sound = nullptr;
  explicit Device(std::uint32_t outputRate = 8000) {
    // Set before the device is created. At the default 8000 Hz one millisecond is 8 frames, the
    // sum behind the AdvanceMs calls below.
    backend.audio.outputRate = outputRate;
    EXPECT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DS_OK);
  }
  ~Device() {
    if (sound) sound->Release();
  }
  DirectSoundBuffer8* Make(std::uint32_t bytes, const WAVEFORMATEX& format, std::uint32_t flags = 0) {
    DSBUFFERDESC desc;
    desc.dwFlags = flags;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = &format;
    DirectSoundBuffer8* buffer = nullptr;
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(sound->CreateSoundBuffer(&desc, &buffer, nullptr), DS_OK);
    return buffer;
  }
};

// A write that passes the end of the buffer goes on from its start, so Lock may return two
// regions. With 100 bytes, 30 written at offset 90 split into na = 10 and nb = 20. A failed
// assertion leaves only this helper, and the calling test runs on.
void Write(DirectSoundBuffer8* buffer, std::uint32_t offset, const std::vector<std::uint8_t>& bytes) {
  void *a = nullptr, *b = nullptr;
  std::uint32_t na = 0, nb = 0;
  ASSERT_EQ(buffer->Lock(offset, static_cast<std::uint32_t>(bytes.size()), &a, &na, &b, &nb, 0), DS_OK);
  std::memcpy(a, bytes.data(), na);
  if (nb) std::memcpy(b, bytes.data() + na, nb);
  ASSERT_EQ(buffer->Unlock(a, na, b, nb), DS_OK);
}

// Each byte tells its own place in the data, as long as from + n stays within 256; beyond that the
// values wrap.
std::vector<std::uint8_t> Counting(std::size_t n, int from = 0) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(from + i);
  return v;
}

}  // namespace

TEST(SoundDevice, NoOutputOrARefusedOneMeansNoDevice) {
  for (const bool refuse : {false, true}) {
    HeadlessBackend backend;
    backend.audio.noDevice = !refuse;
    backend.audio.refuseOpen = refuse;
    // The pointer starts as something other than null, to show that a failed create clears it. It
    // is never dereferenced.
    DirectSound8* sound = reinterpret_cast<DirectSound8*>(1);
    EXPECT_EQ(DirectSoundCreate8(nullptr, &sound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(sound, nullptr);
    EXPECT_FALSE(backend.audio.IsOpen());
  }
}

TEST(SoundDevice, AcceptsThePcmShapesAndRefusesOthers) {
  Device d;
  // A bad rate, channel count or sample size gives DSERR_BADFORMAT, while a good format with no
  // bytes gives DSERR_INVALIDPARAM. The sizes are whole frames in each case, such as 600 bytes at
  // 6 a frame, so they cannot be the reason for a format refusal.
  struct Case {
    WAVEFORMATEX format;
    std::uint32_t bytes;
    HRESULT result;
  } cases[] = {
      {Pcm(1, 8, 11025), 100, DS_OK},
      {Pcm(2, 16, 44100), 400, DS_OK},
      {Pcm(2, 16, 200000), 400, DS_OK},
      {Pcm(2, 16, 99), 400, DSERR_BADFORMAT},
      {Pcm(3, 16, 44100), 600, DSERR_BADFORMAT},
      {Pcm(1, 24, 44100), 300, DSERR_BADFORMAT},
      {Pcm(2, 16, 44100), 0, DSERR_INVALIDPARAM},
  };
  cases[4].format.nBlockAlign = 6;
  for (const Case& c : cases) {
    DSBUFFERDESC desc;
    desc.dwBufferBytes = c.bytes;
    desc.lpwfxFormat = &c.format;
    DirectSoundBuffer8* buffer = nullptr;
    EXPECT_EQ(d.sound->CreateSoundBuffer(&desc, &buffer, nullptr), c.result) << c.format.nSamplesPerSec;
    if (buffer) buffer->Release();
  }
  WAVEFORMATEX adpcm = Pcm(1, 16, 22050);
  // Only the tag differs from a valid format, so the tag alone must cause the refusal.
  adpcm.wFormatTag = 2;
  DSBUFFERDESC desc;
  desc.dwBufferBytes = 100;
  desc.lpwfxFormat = &adpcm;
  DirectSoundBuffer8* buffer = nullptr;
  EXPECT_EQ(d.sound->CreateSoundBuffer(&desc, &buffer, nullptr), DSERR_BADFORMAT);
}

TEST(SoundDevice, LockWrapsIntoTwoRegionsAndUnlockPublishesThem) {
  Device d;
  DirectSoundBuffer8* buffer = d.Make(100, Pcm(1, 8, 8000));
  Write(buffer, 90, Counting(30));  // 10 at the end, 20 from the start
  void *a = nullptr, *b = nullptr;
  std::uint32_t na = 0, nb = 0;
  ASSERT_EQ(buffer->Lock(0, 100, &a, &na, &b, &nb, 0), DS_OK);
  EXPECT_EQ(na, 100u);
  EXPECT_EQ(nb, 0u);
  EXPECT_EQ(b, nullptr);
  const auto* bytes = static_cast<const std::uint8_t*>(a);
  EXPECT_EQ(bytes[90], 0);
  EXPECT_EQ(bytes[99], 9);
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[19], 29);
  EXPECT_EQ(bytes[20], 0x80);  // 8-bit silence where nothing was written
  EXPECT_EQ(buffer->Unlock(a, 0, nullptr, 0), DS_OK);  // nothing written back
  // The offset must lie below the buffer's size and the length must not exceed it, so 100 and 101
  // each fail by one.
  EXPECT_EQ(buffer->Lock(100, 1, &a, &na, &b, &nb, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->Lock(0, 101, &a, &na, &b, &nb, 0), DSERR_INVALIDPARAM);
  buffer->Release();
}

TEST(SoundDevice, PlaysEachByteOnceInOrderLoopingOrOnce) {
  Device d;
  DirectSoundBuffer8* buffer = d.Make(100, Pcm(1, 8, 8000));
  Write(buffer, 0, Counting(100));
  d.backend.audio.Capture(buffer);
  ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  d.backend.AdvanceMs(30);  // 240 frames
  // A reference, so the later checks see the recording grow.
  const auto& heard = d.backend.audio.Heard(buffer);
  ASSERT_EQ(heard.size(), 240u);
  for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], i % 100) << i;
  std::uint32_t play = 0, status = 0;
  buffer->GetCurrentPosition(&play, nullptr);
  // 240 bytes through a loop of 100 are two full turns and 40 more.
  EXPECT_EQ(play, 40u);
  buffer->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);

  // Stop keeps the position; a one-shot play runs to the end and stops.
  buffer->Stop();
  d.backend.AdvanceMs(10);
  EXPECT_EQ(heard.size(), 240u);
  // Play goes on from byte 40, this time without looping. Only 60 bytes are left although 30 ms
  // would take 240, so the recording ends at 240 + 60 = 300.
  buffer->Play(0, 0, 0);
  d.backend.AdvanceMs(30);
  EXPECT_EQ(heard.size(), 300u);
  EXPECT_EQ(heard.back(), 99);
  buffer->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  buffer->Release();
}

TEST(SoundDevice, NotificationsFireInOrderEachTimeThePositionPassesAnOffset) {
  Device d;
  DirectSoundBuffer8* buffer = d.Make(400, Pcm(2, 16, 8000));  // 100 frames
  void* made = nullptr;
  ASSERT_EQ(buffer->QueryInterface(SoundInterface::Notify, &made), DS_OK);
  auto* notify = static_cast<DirectSoundNotify*>(made);
  EventHandle first = CreateEvent(false, false), second = CreateEvent(false, false);
  // At 4 bytes a frame, 199 is the last byte of frame 49 and 399 the last of frame 99, half a
  // buffer apart.
  const DSBPOSITIONNOTIFY positions[] = {{199, first}, {399, second}};
  ASSERT_EQ(notify->SetNotificationPositions(2, positions), DS_OK);
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  const EventHandle both[] = {first, second};
  d.backend.AdvanceMs(6);  // 48 frames: byte 199 ends frame 49
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0), WAIT_TIMEOUT);
  // Four more frames bring the position to byte 208, past 199.
  d.backend.AdvanceMs(0.5);
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0), WAIT_TIMEOUT);  // auto-reset
  // 50 more frames reach 102, two into the next turn: byte 399 has been passed but 199 not yet
  // again, so only the second event is set.
  d.backend.AdvanceMs(6.25);
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0), WAIT_TIMEOUT);
  d.backend.AdvanceMs(6.25);  // around the loop
  EXPECT_EQ(WaitForMultipleObjects(2, both, 0), WAIT_OBJECT_0);
  // Positions are refused while playing and outside the buffer.
  EXPECT_EQ(notify->SetNotificationPositions(2, positions), DSERR_INVALIDCALL);
  buffer->Stop();
  // Valid offsets end at 399. The buffer is stopped first, or the call would be refused for
  // playing instead.
  const DSBPOSITIONNOTIFY outside[] = {{400, first}};
  EXPECT_EQ(notify->SetNotificationPositions(1, outside), DSERR_INVALIDPARAM);
  notify->Release();
  buffer->Release();
  // The events are closed after the buffer that signals them has been released.
  CloseHandle(first);
  CloseHandle(second);
}

TEST(SoundDevice, DuplicatesShareTheSamplesButPlayOnTheirOwn) {
  Device d;
  DirectSoundBuffer8* original = d.Make(50, Pcm(1, 8, 8000));
  DirectSoundBuffer8* copy = nullptr;
  ASSERT_EQ(d.sound->DuplicateSoundBuffer(original, &copy), DS_OK);
  // Written after the copy was made, so the copy can only play these bytes if both use the same
  // storage.
  Write(original, 0, Counting(50, 1));
  d.backend.audio.Capture(copy);
  copy->Play(0, 0, 0);
  // 80 frames, more than the 50 in the buffer, so the one-shot play reaches its end.
  d.backend.AdvanceMs(10);
  EXPECT_EQ(d.backend.audio.Heard(copy), Counting(50, 1));
  std::uint32_t status = 1;
  original->GetStatus(&status);
  EXPECT_EQ(status, 0u);
  // The samples outlive the original.
  original->Release();
  copy->SetCurrentPosition(0);
  copy->Play(0, 0, 0);
  d.backend.AdvanceMs(10);
  // The recording adds up over both plays, 50 bytes each.
  EXPECT_EQ(d.backend.audio.Heard(copy).size(), 100u);
  copy->Release();
}

TEST(SoundDevice, ALostBufferRefusesUntilRestoredToSilence) {
  Device d;
  DirectSoundBuffer8* buffer = d.Make(50, Pcm(1, 8, 8000));
  // The values 1 to 50 never equal 0x80, so the check after Restore shows that they were replaced.
  Write(buffer, 0, Counting(50, 1));
  buffer->Play(0, 0, DSBPLAY_LOOPING);
  d.backend.audio.MarkLost(buffer);
  std::uint32_t status = 0;
  buffer->GetStatus(&status);
  // The lost flag stands alone: the playing and looping flags are gone although the buffer was
  // looping.
  EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
  void *a = nullptr, *b = nullptr;
  std::uint32_t na = 0, nb = 0;
  EXPECT_EQ(buffer->Lock(0, 10, &a, &na, &b, &nb, 0), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Play(0, 0, 0), DSERR_BUFFERLOST);
  DirectSoundBuffer8* copy = nullptr;
  EXPECT_EQ(d.sound->DuplicateSoundBuffer(buffer, &copy), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Restore(), DS_OK);
  ASSERT_EQ(buffer->Lock(0, 50, &a, &na, &b, &nb, 0), DS_OK);
  EXPECT_EQ(std::vector<std::uint8_t>(static_cast<std::uint8_t*>(a), static_cast<std::uint8_t*>(a) + 50),
            std::vector<std::uint8_t>(50, 0x80));
  buffer->Unlock(a, 0, b, 0);
  buffer->Release();
}

TEST(SoundDevice, VolumeAndPanRangesAreDirectSounds) {
  Device d;
  DirectSoundBuffer8* buffer = d.Make(100, Pcm(1, 8, 8000));
  EXPECT_EQ(buffer->SetVolume(-10000), DS_OK);
  EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetVolume(-10001), DSERR_INVALIDPARAM);
  EXPECT_EQ(buffer->SetPan(10000), DS_OK);
  EXPECT_EQ(buffer->SetPan(-10001), DSERR_INVALIDPARAM);
  // The refused values came after the accepted ones, so reading back also shows that a refusal
  // changes nothing.
  std::int32_t volume = 0, pan = 0;
  buffer->GetVolume(&volume);
  buffer->GetPan(&pan);
  EXPECT_EQ(volume, -10000);
  EXPECT_EQ(pan, 10000);
  buffer->Release();
}

// The mixer on its own: gains, pan and resampling of what reaches the output.
namespace {

// The voice starts out playing and looping, so a few bytes can feed an output of any length. Tests
// that need gains, an end or a recording set them afterwards.
Voice ConstantVoice(std::vector<std::uint8_t> bytes, PcmFormat format) {
  Voice v;
  v.samples = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
  v.format = format;
  v.playing = true;
  v.looping = true;
  return v;
}

}  // namespace

TEST(Mixer, VolumeAndPanScaleTheChannelsByTenToTheHundredthsOverTwoThousand) {
  struct Case {
    int volume, pan;
    float left, right;
  } cases[] = {
      {0, 0, 0.5f, 0.5f},       {-2000, 0, 0.05f, 0.05f}, {-9600, 0, 0.0f, 0.0f},
      {0, 2000, 0.05f, 0.5f},   {0, -4000, 0.5f, 0.005f}, {-2000, 10000, 0.0f, 0.05f},
  };
  for (const Case& c : cases) {
    // Mono 16-bit at half scale.
    Voice v = ConstantVoice({0x00, 0x40, 0x00, 0x40}, PcmFormat{1, 16, 8000});
    // Pan only lowers the far side: a positive pan reduces the left, a negative one the right. For
    // {0, -4000} the right gain is 10^(-4000/2000) = 0.01, so 0.5 becomes 0.005.
    float left = GainOf(c.volume), right = left;
    if (c.pan > 0) left *= GainOf(-c.pan);
    if (c.pan < 0) right *= GainOf(c.pan);
    v.gainLeft = left;
    v.gainRight = right;
    Mixer mixer(8000);
    mixer.Add(&v);
    float out[8];
    ASSERT_EQ(mixer.Mix(out, 4, nullptr, false), 4);
    // Indexes 6 and 7 are the left and right samples of the fourth and last stereo frame.
    EXPECT_NEAR(out[6], c.left, 1e-4) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[7], c.right, 1e-4) << c.volume << " " << c.pan;
  }
}

TEST(Mixer, ResamplesByInterpolatingBetweenFrames) {
  // Stereo 8-bit: left climbs 0, 64 (in 1/128), right stays at -1.
  Voice v = ConstantVoice({128, 0, 192, 0}, PcmFormat{2, 8, 24000});
  v.looping = false;
  std::vector<std::uint8_t> heard;
  v.heard = &heard;
  Mixer mixer(48000);
  mixer.Add(&v);
  float out[8] = {};
  // At 24000 Hz into 48000 each output frame moves half a source frame, so the four outputs read
  // positions 0, 0.5, 1 and 1.5 and use up both source frames. Each source frame is still recorded
  // once.
  EXPECT_EQ(mixer.Mix(out, 4, nullptr, false), 4);
  EXPECT_NEAR(out[0], 0.0f, 1e-6);
  EXPECT_NEAR(out[2], 0.25f, 1e-6);  // halfway to the second frame
  EXPECT_NEAR(out[3], -1.0f, 1e-6);
  EXPECT_NEAR(out[4], 0.5f, 1e-6);
  EXPECT_EQ(heard, (std::vector<std::uint8_t>{128, 0, 192, 0}));
  EXPECT_FALSE(v.playing);  // a one-shot voice ends with its last frame
}

TEST(Mixer, EightStreamsSumAndClipAtFullScale) {
  std::vector<Voice> voices;
  // The mixer is given pointers to the elements, so the vector must not reallocate while voices
  // are added.
  voices.reserve(8);
  Mixer mixer(48000);
  for (int i = 0; i < 8; ++i) {
    // 0x2000 is a quarter of full scale and 0xE000 minus a quarter, so eight voices sum to 2 and
    // -2 before clipping.
    voices.push_back(ConstantVoice({0x00, 0x20, 0x00, 0xE0}, PcmFormat{2, 16, 44100}));
    mixer.Add(&voices.back());
  }
  float out[2];
  mixer.Mix(out, 1, nullptr, false);
  EXPECT_FLOAT_EQ(out[0], 1.0f);
  EXPECT_FLOAT_EQ(out[1], -1.0f);
}
