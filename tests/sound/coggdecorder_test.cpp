/*
 * Encodes short sine tones as Ogg Vorbis files in a scratch folder and plays them back two ways:
 * straight through COggDecorder, and through a CC3DSoundBGM channel on a headless device. The
 * checks cover decoded byte counts, looping, and what a channel answers when its file or its
 * device is unusable. A ScratchDir is built first in each test because the files are written and
 * opened by relative name.
 */
#include "engine/sound/coggdecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/sound/cc3dsoundbgm.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/scratch_dir.h"
#include "tools/ogg_encoder.h"

using namespace Kestrune::SOUND;

namespace {

// Writes `frames` frames of a 440 Hz tone as an Ogg Vorbis file.
void WriteOgg(const char* name, int channels, int rate, int frames) {
  ScratchDir::Write(name, tools::EncodeOggVorbis(channels, rate, tools::SineFrames(channels, rate, frames), 0.4f));
}

}  // namespace

TEST(OggStream, DecodesEveryFrameAndStartsOverWhenLooping) {
  ScratchDir dir;
  WriteOgg("tone.ogg", 2, 22050, 11025);
  COggDecorder decoder;
  ASSERT_EQ(decoder.Open(std::fopen("tone.ogg", "rb")), 1);
  EXPECT_EQ(decoder.Channels(), 2);
  EXPECT_EQ(decoder.Rate(), 22050);
  // 11025 stereo frames of 16-bit samples are 44100 bytes. The 4000 spare bytes make the read run
  // into the end of the stream, so it returns 1 while got counts just the decoded bytes.
  std::vector<char> all(11025 * 4 + 4000);
  std::uint32_t got = 0;
  EXPECT_EQ(decoder.Read(static_cast<std::uint32_t>(all.size()), all.data(), &got), 1);
  EXPECT_EQ(got, 11025u * 4);
  std::int16_t peak = 0;
  for (std::int16_t v : Samples({all.begin(), all.begin() + got})) peak = std::max<std::int16_t>(peak, v);
  EXPECT_GT(peak, 12000);  // the tone is there

  decoder.loop = 1;
  ASSERT_EQ(decoder.Rewind(), 1);
  // Two passes take 88200 bytes and 400 more need a third start, so Read has to wrap twice in one
  // call. It returns 0 because a looping stream has no end.
  std::vector<char> twice(11025 * 4 * 2 + 400);
  EXPECT_EQ(decoder.Read(static_cast<std::uint32_t>(twice.size()), twice.data(), &got), 0);
  EXPECT_TRUE(std::equal(all.begin(), all.begin() + 11025 * 4, twice.begin() + 11025 * 4));
  decoder.Close();
  EXPECT_FALSE(decoder.IsOpen());
}

TEST(OggStream, AChannelPlaysLoopsAndStopsARealFile) {
  ScratchDir dir;
  WriteOgg("tone.ogg", 1, 8000, 4000);  // half a second
  SoundRig rig;
  CC3DSoundBGM channel;
  ASSERT_EQ(channel.Create(&rig.device, std::string("tone.ogg"), 2, 32, 5), 1);
  EXPECT_EQ(channel.path, "tone.ogg");
  rig.backend.audio.Capture(channel.soundBuffer);
  channel.SetLoop(1);
  ASSERT_EQ(channel.Play(0, 0), 1);
  rig.backend.AdvanceMs(2000);
  const auto heard = Samples(rig.backend.audio.Heard(channel.soundBuffer));
  // Two seconds of mono at the rig's 8000 Hz output. The file has the same rate, so each pass is
  // exactly 4000 samples and the passes can be compared sample by sample.
  ASSERT_EQ(heard.size(), 16000u);
  // Four passes of the same decoded half second.
  for (int pass = 1; pass < 4; ++pass)
    EXPECT_TRUE(std::equal(heard.begin(), heard.begin() + 4000, heard.begin() + 4000 * pass)) << pass;
  EXPECT_EQ(channel.Stop(), 1);
  EXPECT_EQ(channel.playing, 0);
  channel.Release();
  EXPECT_FALSE(channel.decoder.IsOpen());
}

TEST(OggStream, AFileThatIsNotOggGivesAChannelThatDoesNothing) {
  ScratchDir dir;
  ScratchDir::Write("fake.ogg", std::string(5000, 'x'));
  SoundRig rig;
  // One name opens but holds no Ogg data, the other has no file behind it. Both must leave the
  // channel in the same state.
  for (const char* name : {"fake.ogg", "missing.ogg"}) {
    CC3DSoundBGM channel;
    EXPECT_EQ(channel.Create(&rig.device, std::string(name), 2, 32, 5), 0) << name;
    EXPECT_FALSE(channel.decoder.IsOpen());
    EXPECT_TRUE(rig.device.buffers.empty());
    EXPECT_EQ(channel.Play(0, 0), 0);
    channel.SetLoop(1);
    EXPECT_EQ(channel.decoder.loop, 0);
    EXPECT_EQ(channel.SetVolume(-100), 0);
    EXPECT_EQ(channel.SetPan(100), 0);
    channel.FadeIn();
    EXPECT_EQ(channel.FadeOut(), 0);
    EXPECT_EQ(channel.fadeFlags, 0);
    // Stop answers 1 even here, unlike Play, SetVolume, SetPan and FadeOut, which answer 0.
    EXPECT_EQ(channel.Stop(), 1);
  }
}

TEST(OggStream, WithoutADeviceAGoodFileStillGivesNoChannel) {
  ScratchDir dir;
  WriteOgg("tone.ogg", 1, 8000, 800);
  platform::HeadlessBackend backend;
  // No DirectSoundCreate8 call fills this device, as SoundRig would do, so Create's 0 comes from
  // the device and not from the file.
  CC3DSound mute;
  CC3DSoundBGM channel;
  EXPECT_EQ(channel.Create(&mute, std::string("tone.ogg"), 3, 30, 2), 0);
  EXPECT_EQ(channel.Play(0, 0), 0);
  channel.Release();
  EXPECT_FALSE(channel.decoder.IsOpen());
}
