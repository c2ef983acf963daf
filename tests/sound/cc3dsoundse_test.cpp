/*
 * Covers short sounds loaded whole from wave files: the parsing of the file, a single buffer, and
 * a set of copies that play in turn. The tests build wave images in memory, some of them damaged
 * on purpose, write them to a scratch directory and load them by name. Sample bytes count up from
 * 1, so a captured byte tells which position of the file it came from. Playback runs on the
 * headless backend, where time passes only when a test advances it, and the overlaps between plays
 * are exact.
 */
#include "engine/sound/cc3dsoundse.h"

#include <gtest/gtest.h>

#include "engine/sound/cwavedecorder.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/scratch_dir.h"

using namespace Kestrune::SOUND;
using platform::DirectSoundBuffer8;

namespace {

// Byte i holds from + i, so with the default start the value is the position plus one. No value
// repeats within 255 bytes, which is more than any sample data here needs.
std::string Bytes(std::size_t n, int from = 1) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(from + i);
  return s;
}

std::vector<std::uint8_t> AsVector(const std::string& s) { return {s.begin(), s.end()}; }

// Plays the buffer through and gives what was heard.
std::vector<std::uint8_t> HeardWhole(SoundRig& rig, DirectSoundBuffer8* buffer, CC3DSound::CC3DSoundBuffer& sound) {
  // The buffer is named apart from the sound because a set plays through its own Play while one
  // copy's buffer is recorded. One second is far longer than any sound passed in, so a buffer that
  // looped would give too many bytes.
  rig.backend.audio.Capture(buffer);
  EXPECT_EQ(sound.Play(0, 0), 1);
  rig.backend.AdvanceMs(1000);
  return rig.backend.audio.Heard(buffer);
}

}  // namespace

TEST(SoundEffect, WaveFilesOfTheUsualShapesLoadTheirDataChunk) {
  // RIFF chunks start on even offsets, so an odd chunk is followed by a pad byte. That byte is not
  // part of the sound: the odd case must load 63 bytes and not 64.
  const std::string data = Bytes(64), odd = Bytes(63);
  struct Case {
    const char* name;
    std::string file;
    std::string samples;
  } cases[] = {
      {"8-bit mono", Riff({{"fmt ", FmtBody(1, 1, 8000, 8)}, {"data", data}}), data},
      {"16-bit stereo", Riff({{"fmt ", FmtBody(1, 2, 8000, 16)}, {"data", data}}), data},
      {"16-bit mono", Riff({{"fmt ", FmtBody(1, 1, 22050, 16)}, {"data", data}}), data},
      {"8-bit stereo", Riff({{"fmt ", FmtBody(1, 2, 11025, 8)}, {"data", data}}), data},
      {"data before fmt", Riff({{"data", data}, {"fmt ", FmtBody(1, 1, 8000, 8)}}), data},
      {"chunks between", Riff({{"fmt ", FmtBody(1, 1, 8000, 8)}, {"LIST", Bytes(10)}, {"fact", Bytes(4)},
                               {"data", data}}), data},
      {"odd chunk with its pad", Riff({{"fmt ", FmtBody(1, 1, 8000, 8)}, {"junk", Bytes(3)}, {"data", data}}), data},
      {"odd data", Riff({{"fmt ", FmtBody(1, 1, 8000, 8)}, {"data", odd}}), odd},
      {"18-byte PCM fmt", Riff({{"fmt ", FmtBody(1, 1, 8000, 8, 0)}, {"data", data}}), data},
      {"PCM fmt with a stray extra size", Riff({{"fmt ", FmtBody(1, 1, 8000, 8, 6)}, {"data", data}}), data},
      {"RIFF size past the file", Riff({{"fmt ", FmtBody(1, 1, 8000, 8)}, {"data", data}}, "WAVE", 1 << 20), data},
  };
  // A RIFF size larger than the file is accepted here, although a data size larger than the file
  // is refused further down. Each case has its own directory, rig and sound, so nothing left from
  // the case before can make it pass.
  for (const Case& c : cases) {
    ScratchDir dir;
    ScratchDir::Write("s.wav", c.file);
    SoundRig rig;
    CC3DSoundBufferSE sound;
    ASSERT_EQ(sound.Create("s.wav", &rig.device), 1) << c.name;
    EXPECT_EQ(rig.device.buffers, (std::vector<CC3DSound::CC3DSoundBuffer*>{&sound})) << c.name;
    EXPECT_EQ(sound.fileName, "s.wav");
    EXPECT_EQ(sound.soundBuffer->Size(), c.samples.size()) << c.name;
    EXPECT_EQ(HeardWhole(rig, sound.soundBuffer, sound), AsVector(c.samples)) << c.name;
  }
}

TEST(SoundEffect, TheFormatRecordIsEighteenBytesPlusTheExtraOfOtherFormats) {
  struct Case {
    std::string fmt;
    std::size_t size;
    int extra;
  } cases[] = {
      {FmtBody(1, 1, 8000, 8), 18, 0},
      {FmtBody(1, 1, 8000, 8, 4), 18, 0},  // PCM: the extra size is not read
      {FmtBody(2, 1, 8000, 4, 2), 20, 2},
      {FmtBody(2, 1, 8000, 4), 18, 0},  // no extra-size field at all
  };
  // For PCM the record is 18 bytes with a zero extra size, whatever the file says. The third case
  // keeps its 2 extra bytes, 18 + 2 = 20, and the last one has a 16-byte body that is filled up to
  // 18.
  for (const Case& c : cases) {
    ScratchDir dir;
    ScratchDir::Write("s.wav", Riff({{"fmt ", c.fmt}, {"data", Bytes(8)}}));
    CWaveDecorder decoder;
    ASSERT_EQ(decoder.Open(std::fopen("s.wav", "rb")), 1);
    EXPECT_EQ(decoder.format.size(), c.size);
    // The low byte of the extra-size field, which follows the 16 bytes common to all formats.
    EXPECT_EQ(decoder.format[16], c.extra);
    char bytes[8];
    EXPECT_EQ(decoder.Read(3, bytes), 3);
    EXPECT_EQ(bytes[0], 1);
    // The request is larger than the array, so Read has to stop at the chunk's end: 8 - 3 = 5
    // bytes, the first of them the fourth sample byte.
    EXPECT_EQ(decoder.Read(100, bytes), 5);  // what the data chunk has left
    EXPECT_EQ(bytes[0], 4);
    EXPECT_EQ(decoder.Read(100, bytes), 0);
  }
}

TEST(SoundEffect, DamagedWaveFilesFailCleanly) {
  const std::string fmt = FmtBody(1, 1, 8000, 8), data = Bytes(32);
  // 12 bytes of RIFF header, 24 of fmt and 40 of data, 76 in all. Cutting at 20 therefore leaves
  // the fmt chunk's header without any of its body.
  const std::string whole = Riff({{"fmt ", fmt}, {"data", data}});
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"only the RIFF header", whole.substr(0, 12)},
      {"cut inside fmt", whole.substr(0, 20)},
      {"cut inside data", whole.substr(0, whole.size() - 5)},
      {"not WAVE", Riff({{"fmt ", fmt}, {"data", data}}, "AVI ")},
      {"not RIFF", "RIFX" + whole.substr(4)},
      {"no fmt", Riff({{"data", data}})},
      {"no data", Riff({{"fmt ", fmt}})},
      {"fmt shorter than 16", Riff({{"fmt ", fmt.substr(0, 14)}, {"data", data}})},
      {"empty data", Riff({{"fmt ", fmt}, {"data", ""}})},
      {"data size past the file", Riff({{"fmt ", fmt}, {"data", data, 1000}})},
      {"data size past the RIFF chunk", Riff({{"fmt ", fmt}, {"data", data}, {"junk", Bytes(100)}}, "WAVE", 40)},
      {"a chunk size that runs off", Riff({{"fmt ", fmt}, {"junk", Bytes(4), 0xFFFFFFF0}, {"data", data}})},
      {"extra bytes past fmt", Riff({{"fmt ", FmtBody(2, 1, 8000, 4, 2).substr(0, 18) + "\x20"}, {"data", data}})},
      {"a format the device does not play", Riff({{"fmt ", FmtBody(2, 1, 8000, 4, 0)}, {"data", data}})},
      {"three channels", Riff({{"fmt ", FmtBody(1, 3, 8000, 16)}, {"data", Bytes(36)}})},
  };
  // Some cases are wrong in one place only. The RIFF size of 40 ends 4 bytes into the data,
  // although the file goes on; the size 0xFFFFFFF0 would wrap a 32-bit position; the short fmt
  // promises two extra bytes and has one. The 36 bytes for three channels are six whole frames, so
  // the channel count alone is at fault.
  for (const Case& c : cases) {
    ScratchDir dir;
    ScratchDir::Write("s.wav", c.file);
    SoundRig rig;
    CC3DSoundBufferSE sound;
    EXPECT_EQ(sound.Create("s.wav", &rig.device), 0) << c.name;
    // A failed Create leaves the sound as if it had never been loaded: no buffer, no entry in the
    // device's list, and a Play that returns 0.
    EXPECT_EQ(sound.soundBuffer, nullptr) << c.name;
    EXPECT_TRUE(rig.device.buffers.empty()) << c.name;
    EXPECT_EQ(sound.Play(0, 0), 0) << c.name;
  }
  SoundRig rig;
  CC3DSoundBufferSE missing;
  EXPECT_EQ(missing.Create("nowhere/none.wav", &rig.device), 0);
}

TEST(SoundEffect, PlayAppliesTheSystemCategoryAndRestartsFromTheBeginning) {
  ScratchDir dir;
  ScratchDir::Write("s.wav", Riff({{"fmt ", FmtBody(1, 1, 8000, 8)}, {"data", Bytes(80)}}));
  SoundRig rig;
  rig.device.SetCategoryVolume(0, 0.9f);
  CC3DSoundBufferSE sound;
  ASSERT_EQ(sound.Create("s.wav", &rig.device), 1);
  rig.backend.audio.Capture(sound.soundBuffer);
  EXPECT_EQ(sound.Play(0, 300), 1);
  std::int32_t volume = 0, pan = 0;
  sound.soundBuffer->GetVolume(&volume);
  sound.soundBuffer->GetPan(&pan);
  // Effects use category 0: 9600 x 0.9f is cut to 8639, which is 961 below full. The pan goes
  // through unscaled.
  EXPECT_EQ(volume, -961);
  EXPECT_EQ(pan, 300);
  rig.backend.AdvanceMs(5);  // 40 of 80 bytes
  sound.Play(0, 0);
  rig.backend.AdvanceMs(20);
  const auto& heard = rig.backend.audio.Heard(sound.soundBuffer);
  // The 40 bytes before the restart and all 80 after it. The 20 ms are twice what the sound needs,
  // so the exact count also shows that it stopped at its end.
  ASSERT_EQ(heard.size(), 120u);
  EXPECT_EQ(heard[39], 40);
  EXPECT_EQ(heard[40], 1);
  EXPECT_EQ(heard[119], 80);
}

TEST(SoundEffect, ALostBufferIsReloadedFromItsFileBeforeItPlays) {
  ScratchDir dir;
  ScratchDir::Write("s.wav", Riff({{"fmt ", FmtBody(1, 1, 8000, 8)}, {"data", Bytes(40)}}));
  SoundRig rig;
  CC3DSoundSE set;
  ASSERT_EQ(set.Create(&rig.device, "s.wav", 2), 1);
  rig.backend.audio.MarkLost(set.items[0].soundBuffer);
  // Only the first item has a file name, so it is the one that can be loaded again. This play also
  // moves the set on to item 1.
  EXPECT_EQ(HeardWhole(rig, set.items[0].soundBuffer, set), AsVector(Bytes(40)));
  // A duplicate has no file to reload from; the set still moves on.
  rig.backend.audio.MarkLost(set.items[1].soundBuffer);
  EXPECT_EQ(set.next, 1);
  EXPECT_EQ(set.Play(0, 0), 0);
  // The turn passes on even when Play fails; otherwise a copy that cannot be restored would
  // silence the whole set. With two items, 1 wraps to 0.
  EXPECT_EQ(set.next, 0);
  EXPECT_EQ(set.Play(0, 0), 1);
}

TEST(SoundEffect, ASetOfTenPlaysInTurnAndTheEleventhRestartsTheFirst) {
  ScratchDir dir;
  ScratchDir::Write("s.wav", Riff({{"fmt ", FmtBody(1, 1, 8000, 8)}, {"data", Bytes(160)}}));  // 20 ms
  SoundRig rig;
  CC3DSoundSE set;
  ASSERT_EQ(set.Create(&rig.device, "s.wav", 10), 1);
  EXPECT_EQ(set.count, 10);
  ASSERT_EQ(rig.device.buffers.size(), 10u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(rig.device.buffers[i], &set.items[i]);
    // One item loads the file and the others are duplicates of it, which is why they have no name.
    EXPECT_EQ(set.items[i].fileName, i == 0 ? "s.wav" : "");
    rig.backend.audio.Capture(set.items[i].soundBuffer);
  }
  std::vector<int> used;
  for (int play = 0; play < 12; ++play) {
    // Read before Play, which moves it on.
    used.push_back(set.next);
    EXPECT_EQ(set.Play(0, 0), 1);
    rig.backend.AdvanceMs(1);  // 8 bytes of each playing copy
  }
  EXPECT_EQ(used, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1}));
  // Buffer 0 was cut after 80 bytes by the eleventh play and started over;
  // every copy plays the shared samples.
  rig.backend.AdvanceMs(20);
  const auto& first = rig.backend.audio.Heard(set.items[0].soundBuffer);
  // The eleventh play comes 10 ms after the first, halfway through a 20 ms sound, so item 0 gives
  // 80 bytes and then all 160. Item 5 had one turn and was never cut.
  ASSERT_EQ(first.size(), 240u);
  EXPECT_EQ(std::vector<std::uint8_t>(first.begin(), first.begin() + 80), AsVector(Bytes(80)));
  EXPECT_EQ(std::vector<std::uint8_t>(first.begin() + 80, first.end()), AsVector(Bytes(160)));
  EXPECT_EQ(rig.backend.audio.Heard(set.items[5].soundBuffer), AsVector(Bytes(160)));
}

TEST(SoundEffect, SetsNeedABufferAndADeviceAndASecondCreateReplacesTheFirst) {
  ScratchDir dir;
  ScratchDir::Write("s.wav", Riff({{"fmt ", FmtBody(1, 1, 8000, 8)}, {"data", Bytes(8)}}));
  SoundRig rig;
  CC3DSoundSE set;
  EXPECT_EQ(set.Create(&rig.device, "s.wav", 0), 0);
  EXPECT_EQ(set.Play(0, 0), 0);
  ASSERT_EQ(set.Create(&rig.device, "s.wav", 4), 1);
  ASSERT_EQ(set.Create(&rig.device, "s.wav", 3), 1);
  // Three and not seven: the second Create took the first four buffers out of the device's list.
  EXPECT_EQ(rig.device.buffers.size(), 3u);
  set.Release();
  EXPECT_TRUE(rig.device.buffers.empty());
  EXPECT_EQ(set.Play(0, 0), 0);

  CC3DSound mute;  // no DirectSound device
  // The set worked before with another device, so a count of 0 afterwards shows that a failed
  // Create leaves nothing of the earlier set to play.
  EXPECT_EQ(set.Create(&mute, "s.wav", 10), 0);
  EXPECT_EQ(set.count, 0);
  EXPECT_EQ(set.Play(0, 0), 0);
  EXPECT_TRUE(mute.buffers.empty());
}
