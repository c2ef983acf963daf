/*
 * Plays counting samples through the streaming channel on a test backend and checks what was
 * heard, down to the single sample. Time moves through AdvanceMs instead of real waiting, so
 * positions and volumes can be stated exactly per segment. FirstOutOfCount gives the index where
 * the count breaks, and so the end of the range when nothing was lost, repeated or reordered.
 * Create has to come before Capture, since the capture is tied to the channel's buffer.
 */
#include "engine/sound/cc3dsoundbgm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/sound/sound_fixture.h"

using namespace Kestrune::SOUND;

namespace {

// 8 kHz mono over 32 segments of 5 s: segments of 2,500 bytes, one
// notification every 156.25 ms.
constexpr double kSegmentMs = 156.25;

// The channel is declared last and so destroyed first, while the device and the source it was
// given still exist. With the defaults, 5 s of 16-bit mono is 80,000 bytes, and a thirty-second of
// that is 2,500 bytes or 1,250 samples.
struct Stream {
  SoundRig rig;
  PatternSource source;
  CC3DSoundBGM channel;
  explicit Stream(std::uint32_t frames, int segments = 32, int seconds = 5, int rate = 8000, int channels = 1)
      : source(channels, rate, frames) {
    EXPECT_EQ(channel.Create(&rig.device, &source, 2, segments, seconds), 1);
    rig.backend.audio.Capture(channel.soundBuffer);
  }
  std::vector<std::int16_t> Heard() { return Samples(rig.backend.audio.Heard(channel.soundBuffer)); }
  int DeviceVolume() {
    std::int32_t v = 0;
    channel.soundBuffer->GetVolume(&v);
    return v;
  }
  // Counts in segments of the default geometry only; a Stream made with other numbers has to use
  // AdvanceMs. Fractions stop between two notifications.
  void Segments(double n) { rig.backend.AdvanceMs(n * kSegmentMs); }
};

}  // namespace

TEST(StreamChannel, BufferGeometryFollowsTheSegmentsAndSeconds) {
  struct Case {
    int rate, channels, segments, seconds;
    std::uint32_t size, segment;
  } cases[] = {
      {44100, 2, 32, 5, 881920, 27560},
      {22050, 1, 30, 2, 88200, 2940},
      {44100, 2, 30, 2, 352800, 11760},
      {44100, 1, 1, 10, 882000, 882000},
      {22050, 2, 16, 10, 881984, 55124},
      {100, 1, 39, 1, 156, 4},
  };
  for (const Case& c : cases) {
    SoundRig rig;
    PatternSource source(c.channels, c.rate, 1000);
    CC3DSoundBGM channel;
    ASSERT_EQ(channel.Create(&rig.device, &source, 1, c.segments, c.seconds), 1) << c.rate;
    EXPECT_EQ(channel.bufferDesc.dwBufferBytes, c.size) << c.rate << " " << c.segments;
    EXPECT_EQ(channel.soundBuffer->Size(), c.size);
    EXPECT_EQ(channel.segmentBytes, c.segment) << c.rate << " " << c.segments;
    EXPECT_EQ(channel.bufferDesc.dwFlags, 0x181C8u);
    EXPECT_EQ(channel.waveFormat.nBlockAlign, c.channels * 2);
    ASSERT_EQ(channel.Play(0, 0), 1);
    ASSERT_EQ(channel.notifyPositions.size(), static_cast<std::size_t>(c.segments));
    // Each notification sits on the last byte of its segment: 27,559, then 55,119 in the first
    // case.
    for (int i = 0; i < c.segments; ++i)
      ASSERT_EQ(channel.notifyPositions[i].dwOffset, c.segment - 1 + c.segment * static_cast<std::uint32_t>(i));
  }
}

TEST(StreamChannel, CreateRefusesGeometriesItCannotStream) {
  // 200,000 segments over one second leave less than a byte for each. The last case would divide
  // evenly, 240,000 / 32 = 7,500 bytes, so there it is the three channels that are refused.
  struct Case {
    int channels, segments, seconds;
  } cases[] = {{2, 0, 5}, {2, 32, 0}, {2, -1, 5}, {1, 200000, 1}, {3, 32, 5}};
  for (const Case& c : cases) {
    SoundRig rig;
    PatternSource source(c.channels, 8000, 1000);
    CC3DSoundBGM channel;
    EXPECT_EQ(channel.Create(&rig.device, &source, 1, c.segments, c.seconds), 0) << c.segments;
    // A refusal must leave nothing half made: no buffer in the channel or on the device, and a
    // Play that fails.
    EXPECT_EQ(channel.soundBuffer, nullptr);
    EXPECT_TRUE(rig.device.buffers.empty());
    EXPECT_EQ(channel.Play(0, 0), 0);
  }
}

TEST(StreamChannel, HeardBytesAreTheSourceInOrderAcrossRefills) {
  // 44.1 kHz stereo resampled to 48 kHz, as in the game.
  SoundRig rig(48000);
  PatternSource source(2, 44100, 44100 * 30);
  CC3DSoundBGM channel;
  ASSERT_EQ(channel.Create(&rig.device, &source, 2, 32, 5), 1);
  rig.backend.audio.Capture(channel.soundBuffer);
  ASSERT_EQ(channel.Play(0, 0), 1);
  rig.backend.AdvanceMs(12000);  // more than two whole buffers
  const auto heard = Samples(rig.backend.audio.Heard(channel.soundBuffer));
  // The buffer holds 440,960 samples and 12 s of stereo is about 1,058,400, so each segment has
  // been refilled at least once.
  ASSERT_GT(heard.size(), 2u * 881920 / 2);
  EXPECT_EQ(FirstOutOfCount(heard, 0, heard.size()), heard.size());
  EXPECT_EQ(channel.playing, 1);
  EXPECT_EQ(channel.queued, 32);
  channel.Stop();
}

TEST(StreamChannel, ALoopingStreamStartsOverWithNoGapOrRepeat) {
  // 3,333 samples are two segments of 1,250 and 833 of a third, so the jump back to the start
  // falls in the middle of a fill.
  const std::uint32_t frames = 3333;  // ends inside a refill
  Stream s(frames);
  s.channel.SetLoop(1);  // before Play, as the effect channels do: the first fill loops too
  ASSERT_EQ(s.channel.Play(0, 0), 1);
  s.Segments(80);
  const auto heard = s.Heard();
  ASSERT_GT(heard.size(), 20u * frames);
  // 80 segments are 100,000 samples, or 30 whole passes. Each is checked by itself, so a gap or a
  // repeat shows in the pass where it happens.
  for (std::size_t at = 0; at + frames <= heard.size(); at += frames)
    ASSERT_EQ(FirstOutOfCount(heard, at, at + frames), at + frames) << at;
  EXPECT_EQ(s.channel.playing, 1);
}

// The stream runs to the end of the segment that holds its last sample, with silence after the
// data. 12,000 samples fill 9.6 segments of 1,250, so ten are heard, 12,500 samples in all.
TEST(StreamChannel, AOneShotSoundEndsWithTheSegmentOfItsLastSample) {
  struct Case {
    int segments, seconds;
    std::uint32_t frames;
    std::size_t heardSamples;  // the data and the silence after it, up to the stop
  } cases[] = {
      {32, 5, 12000, 10 * 1250},   // ends in the tenth segment
      {16, 10, 24000, 5 * 5000},   // a 3 s effect on 16 segments of 0.625 s
      {1, 10, 24000, 80000},       // a short voice: the whole buffer plays once
      {32, 5, 1250 * 40, 40 * 1250},  // longer than the buffer, ending on a segment's end
  };
  for (const Case& c : cases) {
    Stream s(c.frames, c.segments, c.seconds);
    ASSERT_EQ(s.channel.Play(0, 0), 1);
    // 8 kHz is 8 samples per millisecond, so this stops one millisecond before the expected end,
    // when the channel must still be playing.
    s.rig.backend.AdvanceMs(c.heardSamples / 8.0 - 1);
    EXPECT_EQ(s.channel.playing, 1) << c.frames;
    s.rig.backend.AdvanceMs(2000);
    EXPECT_EQ(s.channel.playing, 0) << c.frames;
    EXPECT_TRUE(platform::ThreadEnded(s.channel.thread));
    const auto heard = s.Heard();
    ASSERT_EQ(heard.size(), c.heardSamples) << c.frames;
    EXPECT_EQ(FirstOutOfCount(heard, 0, c.frames), c.frames);
    for (std::size_t i = c.frames; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << i;
    // The worker has ended by itself, but its handle stays in the channel until Stop clears it.
    EXPECT_EQ(s.channel.Stop(), 1);
    EXPECT_EQ(s.channel.thread, nullptr);
    EXPECT_EQ(s.channel.notify, nullptr);
  }
}

TEST(StreamChannel, AOneSegmentStreamIsFollowedOnlyBySilenceHoweverTheOutputPulls) {
  // 2,000 frames of 8 kHz mono in a buffer of 1 s or 10 s. A device callback
  // mixes on past the notification at the buffer's last byte before the
  // worker can react; 0 is the headless mixing that stops there.
  struct Case {
    int seconds, callbackFrames;
  } cases[] = {{1, 0}, {1, 1024}, {1, 3000}, {1, 10000}, {10, 0}, {10, 1024}};
  const std::uint32_t frames = 2000;
  for (const Case& c : cases) {
    Stream s(frames, 1, c.seconds);
    s.rig.backend.audio.callbackFrames = c.callbackFrames;
    ASSERT_EQ(s.channel.Play(0, 0), 1);
    s.rig.backend.AdvanceMs(1000.0 * c.seconds + 2000);
    EXPECT_EQ(s.channel.playing, 0) << c.callbackFrames;
    const auto heard = s.Heard();
    // Exactly one buffer's length is heard, even when a single pull of 10,000 frames is longer
    // than the 8,000 in the buffer.
    EXPECT_EQ(heard.size(), 8000u * c.seconds) << c.seconds << " " << c.callbackFrames;
    ASSERT_GE(heard.size(), frames);
    EXPECT_EQ(FirstOutOfCount(heard, 0, frames), frames);
    std::size_t sounding = 0;
    for (std::size_t i = frames; i < heard.size(); ++i) sounding += heard[i] != 0;
    EXPECT_EQ(sounding, 0u) << c.seconds << " " << c.callbackFrames;
  }
}

TEST(StreamChannel, AOneSegmentStreamLongerThanItsBufferPlaysAllItsDataInOrder) {
  // 2.5 buffers of data: the buffer is filled three times, the last half silent.
  const std::uint32_t frames = 20000;
  // A pull of 10,000 frames is longer than the whole buffer, so it runs across a refill.
  for (const int callbackFrames : {0, 1024, 10000}) {
    Stream s(frames, 1, 1);
    s.rig.backend.audio.callbackFrames = callbackFrames;
    ASSERT_EQ(s.channel.Play(0, 0), 1);
    s.rig.backend.AdvanceMs(5000);
    EXPECT_EQ(s.channel.playing, 0) << callbackFrames;
    const auto heard = s.Heard();
    // 20,000 samples need three fills of 8,000; the final 4,000 samples heard are the silence.
    ASSERT_EQ(heard.size(), 3u * 8000) << callbackFrames;
    EXPECT_EQ(FirstOutOfCount(heard, 0, frames), frames) << callbackFrames;
    for (std::size_t i = frames; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << i;
  }
}

// A buffer is 39 segments of 2 samples, 78 in all, and a minute at 100 Hz goes round it about 76
// times. An error of one sample in a refill would therefore break the count.
TEST(StreamChannel, ALoopingStreamStaysInStepForAMinuteOnSegmentsThatDoNotDivideItsSeconds) {
  // 100 Hz mono on 39 segments over 1 s: segments of 4 bytes, 200 / 39 not
  // whole. Pulls of 128 frames are shorter than a segment, as the game's are.
  const std::uint32_t frames = 333;
  for (const int callbackFrames : {0, 128}) {
    Stream s(frames, 39, 1, 100);
    s.rig.backend.audio.callbackFrames = callbackFrames;
    s.channel.SetLoop(1);
    ASSERT_EQ(s.channel.Play(0, 0), 1);
    s.rig.backend.AdvanceMs(60000);
    EXPECT_EQ(s.channel.playing, 1);
    const auto heard = s.Heard();
    ASSERT_GT(heard.size(), 5900u);
    for (std::size_t at = 0; at + frames <= heard.size(); at += frames)
      ASSERT_EQ(FirstOutOfCount(heard, at, at + frames), at + frames) << at << " " << callbackFrames;
    s.channel.Stop();
  }
}

TEST(StreamChannel, AFadeInRisesFiveHundredAPerSegmentToFull) {
  Stream s(8000 * 60);
  s.rig.device.SetCategoryVolume(2, 0.5f);
  // Asked for before Play, so the fade starts from the volume given to Play: -4000 + 7 * 500 =
  // -500, and the eighth step reaches 0.
  s.channel.FadeIn();
  ASSERT_EQ(s.channel.Play(-4000, 0), 1);
  // The category level scales the distance above the floor of -9600: (-4000 + 9600) * 0.5 - 9600 =
  // -6800. At full channel volume the same sum gives -4800.
  EXPECT_EQ(s.DeviceVolume(), -6800);
  s.Segments(7);
  EXPECT_EQ(s.channel.volume, -500);
  s.Segments(1);
  EXPECT_EQ(s.channel.volume, 0);
  EXPECT_EQ(s.DeviceVolume(), -4800);
  EXPECT_EQ(s.channel.fadeFlags & 1, 0);
  // Further segments must not push the volume past 0.
  s.Segments(5);
  EXPECT_EQ(s.channel.volume, 0);
  EXPECT_EQ(s.channel.playing, 1);
  s.channel.Stop();
}

TEST(StreamChannel, AFadeOutReachesSilenceInThirtyTwoSegmentsAndEndsTheStream) {
  Stream s(8000 * 60);
  ASSERT_EQ(s.channel.Play(0, 0), 1);
  // Looping rules out the end of the data as the cause, so it is the fade that ends the stream.
  s.channel.SetLoop(1);
  ASSERT_EQ(s.channel.FadeOut(), 1);
  // Each segment takes off 300: 31 of them give -9300, and the next reaches the floor of -9600.
  s.Segments(31);
  EXPECT_EQ(s.channel.volume, -9300);
  EXPECT_EQ(s.channel.playing, 1);
  s.Segments(1);
  EXPECT_EQ(s.channel.volume, -9600);
  EXPECT_EQ(s.channel.playing, 0);
  EXPECT_TRUE(platform::ThreadEnded(s.channel.thread));
  const std::size_t heard = s.Heard().size();
  s.Segments(4);
  EXPECT_EQ(s.Heard().size(), heard);  // the buffer stopped
}

TEST(StreamChannel, AFadeOutLeftBehindDoesNotStopTheNextPlayOrAFadeIn) {
  Stream s(8000 * 60);
  ASSERT_EQ(s.channel.Play(0, 0), 1);
  s.channel.FadeOut();
  s.Segments(3);
  s.channel.Stop();
  ASSERT_EQ(s.channel.Play(0, 0), 1);
  // More than the 32 segments a fade-out needs, so one that survived Stop would have silenced the
  // stream by now.
  s.Segments(40);
  EXPECT_EQ(s.channel.playing, 1);
  EXPECT_EQ(s.channel.volume, 0);

  s.channel.FadeOut();
  s.Segments(2);
  // Two steps down left the volume at -600; rising by 500 a segment, it is back at 0 after two
  // more.
  s.channel.FadeIn();  // turned round before silence
  s.Segments(40);
  EXPECT_EQ(s.channel.playing, 1);
  EXPECT_EQ(s.channel.volume, 0);
  s.channel.Stop();
}

TEST(StreamChannel, StopAndReleaseEndTheWorkerAtOnceWhateverItWasDoing) {
  Stream s(8000 * 60);
  ASSERT_EQ(s.channel.Play(0, 0), 1);
  // Half a segment past a notification, so the worker is stopped while it waits for the next one.
  s.Segments(3.5);
  EXPECT_EQ(s.channel.Stop(), 1);
  EXPECT_EQ(s.channel.thread, nullptr);
  EXPECT_EQ(s.channel.notify, nullptr);
  EXPECT_EQ(s.channel.playing, 0);
  const std::size_t heard = s.Heard().size();
  s.Segments(2);
  EXPECT_EQ(s.Heard().size(), heard);
  EXPECT_EQ(s.channel.Stop(), 1);  // again: nothing to stop

  ASSERT_EQ(s.channel.Play(0, 0), 1);
  s.channel.FadeOut();
  s.Segments(5);
  s.channel.Release();
  EXPECT_EQ(s.channel.thread, nullptr);
  EXPECT_EQ(s.channel.soundBuffer, nullptr);
  EXPECT_EQ(s.channel.device, nullptr);
  // Release gives the buffer back to the device as well as clearing the channel's pointer.
  EXPECT_TRUE(s.rig.device.buffers.empty());
  EXPECT_EQ(s.channel.Play(0, 0), 0);
  // A released channel must accept every call: these two do nothing harmful, and those that return
  // a result give 0.
  s.channel.SetLoop(1);
  s.channel.FadeIn();
  EXPECT_EQ(s.channel.FadeOut(), 0);
  EXPECT_EQ(s.channel.SetVolume(0), 0);
  EXPECT_EQ(s.channel.SetPan(0), 0);
}

// The volume is 2000 * log10(level), held between -9600 and 0: 0.5 gives -602, while 1e-9 would
// give -18,000 and stops at the floor. Not-a-number fails every comparison, so it has to end at
// silence explicitly.
TEST(StreamChannel, ALinearLevelBecomesHundredthsOfADecibel) {
  struct Case {
    float level;
    int volume;
  } cases[] = {{1.0f, 0},       {0.5f, -602},  {0.01f, -4000}, {0.0f, -9600},
               {2.0f, 0},       {-1.0f, -9600}, {1e-9f, -9600},
               {std::numeric_limits<float>::quiet_NaN(), -9600}};
  Stream s(8000);
  for (const Case& c : cases) {
    EXPECT_EQ(s.channel.SetVolumeLinear(c.level), 1);
    EXPECT_EQ(s.channel.volume, c.volume) << c.level;
  }
}

TEST(StreamChannel, PlayRestoresALostBufferAndStartsFromTheBeginning) {
  Stream s(8000 * 60);
  ASSERT_EQ(s.channel.Play(0, 0), 1);
  s.Segments(2);
  s.channel.Stop();
  s.rig.backend.audio.MarkLost(s.channel.soundBuffer);
  // Capturing anew drops the two segments of the first play, which is why exactly three are
  // expected below.
  s.rig.backend.audio.Capture(s.channel.soundBuffer);
  ASSERT_EQ(s.channel.Play(0, 0), 1);
  s.Segments(3);
  const auto heard = s.Heard();
  ASSERT_EQ(heard.size(), 3u * 1250);
  EXPECT_EQ(FirstOutOfCount(heard, 0, heard.size()), heard.size());
}

// Going back to the start of an empty source never yields a sample, so a fill that kept looping
// for data would not return. Nothing is queued, and the stream is over after one segment.
TEST(StreamChannel, ALoopingSourceThatYieldsNothingEndsLikeAOneShot) {
  Stream s(0);
  s.channel.SetLoop(1);
  ASSERT_EQ(s.channel.Play(0, 0), 1);
  EXPECT_EQ(s.channel.queued, 0);
  s.Segments(1);
  EXPECT_EQ(s.channel.playing, 0);
}
