/*
 * Runs BGMLoad, BGMDraw, SELoad and SEDraw lines in one Execute step and compares what they leave
 * in the stream channel, the file holder and the saved record. A load line puts a temporary copy
 * of the file in the holder and opens the channel on it, and a draw line then plays, loops, fades
 * or stops that channel. The record follows the script's commands, so it can say playing while the
 * channel is silent. Where sound itself matters, a test captures the channel's buffer, advances
 * the simulated clock and looks at the samples. Channels, holders and records carry over from one
 * Run to the next within a test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sound/cc3dsoundbgm.h"
#include "game/script/voice.h"
#include "platform/file_system.h"
#include "tests/script/ogg_fixture.h"
#include "tests/script/script_fixture.h"
#include "tools/pack_writer.h"

using Kestrune::SOUND::CC3DSoundBGM;

namespace {

// Samples per second of both the tones and the simulated output, so one second of mono tone is
// heard as 8000 samples.
constexpr int kRate = 8000;

// One script stream as the tests address it: how its lines begin, its
// channel, its holder and its record.
struct StreamCase {
  const char* name;
  const char* load;  // the line up to the file name
  const char* draw;  // the line up to the operation word
  // Index into app.StreamChannels.
  int channel;
  // Index into app.SoundFileHolders, which is numbered differently from the channels.
  int holder;
  // A pointer to member rather than a reference, so the table can be constant and still pick the
  // record out of whatever app.saveState holds at the time.
  SoundRecord SaveState::*record;
};

// Channel 1 is left out because voices play there.
const StreamCase kStreams[] = {
    {"music", "#BGMLoad,\"BGM\",", "#BGMDraw,\"BGM\",", 0, 2, &SaveState::musicRecord},
    {"effect 1", "#SELoad,\"SE1Lay\",", "#SEDraw,\"SE1Lay\",", 2, 3, &SaveState::se1Record},
    {"effect 2", "#SELoad,\"SE2Lay\",", "#SEDraw,\"SE2Lay\",", 3, 4, &SaveState::se2Record},
};

// Adds both quotes and the closing semicolon, which is why the load and draw beginnings in the
// table stop at a comma.
std::string Quoted(const std::string& text) { return "\"" + text + "\";"; }
std::string LoadLine(const StreamCase& s, const std::string& file) { return s.load + Quoted(file); }
std::string DrawLine(const StreamCase& s, const std::string& word) { return s.draw + Quoted(word); }

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the bytes as they are, so a temporary copy can be compared with its source.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundCommandTest : public ScriptTest {
 protected:
  SoundCommandTest() {
    // The scripts name their files relative to the working folder, so it has to be the test's
    // folder before any of them runs.
    std::filesystem::current_path(folder);
    // With the output at the tone's own rate, heard samples can be compared with tone lengths
    // directly.
    backend.audio.outputRate = kRate;
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_EQ(platform::DirectSoundCreate8(nullptr, &app.soundDevice.directSound, nullptr), platform::DS_OK);
    // The two lengths serve different tests: three seconds outlast short checks, while one second
    // fits well inside a single music buffer.
    WriteFile("data/bgm/tone.ogg", OggTone(1, kRate, 3 * kRate));
    WriteFile("data/se/short.ogg", OggTone(1, kRate, kRate));
  }

  // One step over the lines, which must all run in it: the step reaches
  // the closing ExitScp.
  void Run(const std::vector<std::string>& lines, int skip = 0) {
    std::vector<std::string> all = lines;
    // The added ExitScp sets exitRequest, which tells a step that got through all lines apart from
    // one that halted earlier.
    all.push_back("#ExitScp;");
    auto script = FromLines(all);
    script->skipFlag = skip;
    EXPECT_EQ(script->Execute(), 0);
    EXPECT_EQ(script->exitRequest, kExitRequested);
  }

  CC3DSoundBGM& Channel(const StreamCase& s) { return app.StreamChannels[s.channel]; }
  SoundRecord& Record(const StreamCase& s) { return app.saveState.*s.record; }
  // The flag belongs to the channel's source, not to the channel, so this may be called only once
  // a stream has been opened.
  int LoopFlag(const StreamCase& s) { return Channel(s).source->loop; }

  // Heard samples of the channel's buffer whose size shows the tone.
  int LoudSamples(const StreamCase& s) { return LoudSamples(s.channel); }
  int LoudSamples(int channel) {
    int loud = 0;
    // Samples of the tone that lie near zero fall under the limit too, so tests compare this count
    // with a margin instead of an exact number.
    for (std::int16_t v : Heard(channel)) loud += std::abs(v) > 1000;
    return loud;
  }
  std::vector<std::int16_t> Heard(const StreamCase& s) { return Heard(s.channel); }
  std::vector<std::int16_t> Heard(int channel) {
    const std::vector<std::uint8_t>& bytes = backend.audio.Heard(app.StreamChannels[channel].soundBuffer);
    // Two bytes make one sample; an odd byte at the end would be dropped.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    // The low byte comes first: 0x18 followed by 0xFC gives 0xFC18, which is -1000 as a signed
    // value.
    for (std::size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return samples;
  }
};

}  // namespace

TEST_F(SoundCommandTest, OperationWordsDriveTheStreamAndItsRecord) {
  struct Case {
    // Run in order within one step after a load. The expected values describe the state after the
    // last word.
    std::vector<std::string> words;
    int playing, loop;    // the record
    int channelPlaying;   // the stream
    // Volume 0 is full. fadeFlags is 1 while a fade-in runs, 5 while a fade-out runs and 0 without
    // a fade.
    int loopFlag, volume, fadeFlags;
  } cases[] = {
      // A word that is not an operation plays once.
      {{"Sound_Play"}, 1, 0, 1, 0, 0, 0},
      {{""}, 1, 0, 1, 0, 0, 0},
      {{"sound_play_loop"}, 1, 0, 1, 0, 0, 0},
      {{"Sound_Play_Loop"}, 1, 1, 1, 1, 0, 0},
      {{"Sound_Play_Fade"}, 1, 0, 1, 0, -4000, 1},
      {{"Sound_Play_Loop_Fade"}, 1, 1, 1, 1, -4000, 1},
      {{"Sound_Play_Loop", "Sound_Stop"}, 0, 0, 0, 0, 0, 0},
      // The fade-out runs on; the record already says stopped.
      {{"Sound_Play_Loop", "Sound_Stop_Fade"}, 0, 0, 1, 0, 0, 5},
      {{"Sound_Play_Loop", "Sound_Play"}, 1, 0, 1, 0, 0, 0},
  };
  for (const StreamCase& s : kStreams) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(s.name) + " " + c.words.back());
      // Loading again for every case stops what the case before left playing.
      std::vector<std::string> lines = {LoadLine(s, "data/bgm/tone.ogg")};
      for (const std::string& word : c.words) lines.push_back(DrawLine(s, word));
      // No clock time passes during the step, so a fade-in still stands at its starting volume of
      // -4000 and a fade-out at 0.
      Run(lines);
      EXPECT_STREQ(Record(s).file, "data/bgm/tone.ogg");
      EXPECT_EQ(Record(s).playing, c.playing);
      EXPECT_EQ(Record(s).loop, c.loop);
      EXPECT_EQ(Channel(s).playing, c.channelPlaying);
      EXPECT_EQ(LoopFlag(s), c.loopFlag);
      EXPECT_EQ(Channel(s).volume, c.volume);
      EXPECT_EQ(Channel(s).fadeFlags, c.fadeFlags);
    }
  }
}

TEST_F(SoundCommandTest, LoadOpensTheStreamWithItsGeometryWithoutPlaying) {
  struct Geometry {
    // Buffer length divided by segments gives the time of one segment: 5 s / 32 = 156.25 ms for
    // music, 20 s / 4 = 5 s for effect 1 and 10 s / 16 = 625 ms for effect 2.
    int category, segments, seconds, loopFlag;
  } geometry[] = {{2, 32, 5, 1}, {1, 4, 20, 1}, {1, 16, 10, 1}};
  for (int i = 0; i < 3; ++i) {
    const StreamCase& s = kStreams[i];
    SCOPED_TRACE(s.name);
    // A stream that was playing is stopped by the load.
    Run({LoadLine(s, "data/se/short.ogg"), DrawLine(s, "Sound_Play_Loop"), LoadLine(s, "data/bgm/tone.ogg")});
    const CC3DSoundBGM& channel = Channel(s);
    EXPECT_EQ(channel.playing, 0);
    EXPECT_EQ(channel.notify, nullptr);
    EXPECT_EQ(channel.category, geometry[i].category);
    EXPECT_EQ(channel.segments, geometry[i].segments);
    EXPECT_EQ(channel.seconds, geometry[i].seconds);
    // Music loops after its load; the effect streams keep the flag of the
    // earlier loop.
    EXPECT_EQ(LoopFlag(s), geometry[i].loopFlag);
    EXPECT_EQ(Record(s).playing, 0);
    EXPECT_EQ(Record(s).loop, 0);
    // The record keeps the script's name; the stream reads the holder's
    // temporary copy.
    EXPECT_STREQ(Record(s).file, "data/bgm/tone.ogg");
    const Kestrune::SYSTEM::CFILE& holder = app.SoundFileHolders[s.holder];
    EXPECT_TRUE(holder.DeletesOnClose());
    EXPECT_EQ(channel.path, holder.FileName());
    EXPECT_TRUE(platform::IsTemporaryCopy(holder.FileName()));
    // The copy must hold the same bytes as the named file, since the stream reads nothing but the
    // copy.
    EXPECT_EQ(ReadAll(holder.FileName()), ReadAll("data/bgm/tone.ogg"));
  }
  // Each stream has its own holder.
  EXPECT_NE(app.SoundFileHolders[2].FileName(), app.SoundFileHolders[3].FileName());
  EXPECT_NE(app.SoundFileHolders[3].FileName(), app.SoundFileHolders[4].FileName());
}

TEST_F(SoundCommandTest, ASecondLoadDeletesTheEarlierTemporaryCopy) {
  const StreamCase& music = kStreams[0];
  Run({LoadLine(music, "data/bgm/tone.ogg"), DrawLine(music, "Sound_Play_Loop")});
  // Kept as a string of its own, because the second load gives the holder another file name.
  const std::string first = app.SoundFileHolders[2].FileName();
  ASSERT_TRUE(std::filesystem::exists(first));
  // The stream is looping on the first copy at this point, so the load has to stop it as well as
  // replace the file.
  Run({LoadLine(music, "data/se/short.ogg")});
  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_TRUE(std::filesystem::exists(app.SoundFileHolders[2].FileName()));
  EXPECT_EQ(Channel(music).playing, 0);
  EXPECT_STREQ(Record(music).file, "data/se/short.ogg");
  EXPECT_EQ(Record(music).playing, 0);
}

// Only the exact word SE1Lay picks effect 1. Other case, extra characters, an empty word or an
// unknown name all end up at effect 2.
TEST_F(SoundCommandTest, TheStreamWordChoosesTheEffectStream) {
  struct Case {
    const char* word;
    int channel;
  } cases[] = {{"SE1Lay", 2}, {"SE2Lay", 3}, {"BgLay", 3}, {"", 3}, {"se1lay", 3}, {"SE1Lay2", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    // Records and channels are cleared for each word, otherwise the stream chosen by an earlier
    // case would still look used.
    app.saveState = SaveState{};
    for (CC3DSoundBGM& channel : app.StreamChannels) channel.Release();
    const std::string word = std::string("\"") + c.word + "\",";
    Run({"#SELoad," + word + Quoted("data/se/short.ogg"), "#SEDraw," + word + Quoted("Sound_Play_Loop")});
    SoundRecord& chosen = c.channel == 2 ? app.saveState.se1Record : app.saveState.se2Record;
    SoundRecord& other = c.channel == 2 ? app.saveState.se2Record : app.saveState.se1Record;
    EXPECT_STREQ(chosen.file, "data/se/short.ogg");
    EXPECT_EQ(chosen.loop, 1);
    EXPECT_STREQ(other.file, "");
    EXPECT_EQ(app.StreamChannels[c.channel].playing, 1);
    // The two effect channels are 2 and 3, so 5 minus one of them gives the other.
    EXPECT_EQ(app.StreamChannels[5 - c.channel].playing, 0);
    EXPECT_EQ(app.StreamChannels[0].playing, 0);
  }
}

// A faded stop while skipping ends the channel within the step, whereas without skipping the
// channel plays on with fadeFlags 5.
TEST_F(SoundCommandTest, SkippingUsesNoFadesAndSparesTheFirstEffectStreamsOneShots) {
  struct Case {
    int stream;
    std::vector<std::string> words;  // the last one runs while skipping
    int playing, loop, channelPlaying;
    int loopFlag;  // -1: as before the skipped command
  } cases[] = {
      // Music: a stop keeps the recorded loop flag.
      {0, {"Sound_Play_Loop", "Sound_Stop"}, 0, 1, 0, 0},
      {0, {"Sound_Play_Loop", "Sound_Stop_Fade"}, 0, 1, 0, 0},
      {0, {"Sound_Play_Loop_Fade"}, 1, 1, 1, 1},
      {0, {"Sound_Play_Fade"}, 1, 0, 1, 0},
      {0, {"Sound_Play_Loop", "x"}, 1, 0, 1, 0},
      // Effect 1: one-shot plays do nothing at all, loops play.
      {1, {"Sound_Play_Loop", "Sound_Stop_Fade"}, 0, 0, 0, 0},
      {1, {"Sound_Play_Loop_Fade"}, 1, 1, 1, 1},
      {1, {"Sound_Play_Fade"}, 0, 0, 0, -1},
      {1, {"Sound_Play_Loop", "Sound_Play_Fade"}, 1, 1, 1, 1},
      {1, {"Sound_Play_Loop", "x"}, 1, 1, 1, 1},
      // Effect 2: every play is at full volume.
      {2, {"Sound_Play_Loop", "Sound_Stop_Fade"}, 0, 0, 0, 0},
      {2, {"Sound_Play_Loop_Fade"}, 1, 1, 1, 1},
      {2, {"Sound_Play_Fade"}, 1, 0, 1, 0},
      {2, {"Sound_Play_Loop", "x"}, 1, 0, 1, 0},
  };
  for (const Case& c : cases) {
    const StreamCase& s = kStreams[c.stream];
    SCOPED_TRACE(std::string(s.name) + " " + c.words.back());
    std::vector<std::string> lines = {LoadLine(s, "data/bgm/tone.ogg")};
    for (std::size_t i = 0; i + 1 < c.words.size(); ++i) lines.push_back(DrawLine(s, c.words[i]));
    // The load and all words but the last run without skipping, to set up the state that the
    // skipped word meets.
    Run(lines);
    // Read between the two runs. Where a skipped one-shot must change nothing, this is the value
    // the flag has to keep, whatever an earlier case left in it.
    const int loopBefore = LoopFlag(s);
    Run({DrawLine(s, c.words.back())}, 1);
    EXPECT_EQ(Record(s).playing, c.playing);
    EXPECT_EQ(Record(s).loop, c.loop);
    EXPECT_EQ(Channel(s).playing, c.channelPlaying);
    EXPECT_EQ(LoopFlag(s), c.loopFlag < 0 ? loopBefore : c.loopFlag);
    // Full volume and no fade flags are expected in every case, including those whose word asks
    // for a fade.
    EXPECT_EQ(Channel(s).volume, 0);
    EXPECT_EQ(Channel(s).fadeFlags, 0);
  }
}

TEST_F(SoundCommandTest, AShortFilePlaysOnceOrLoopsFromItsFirstFill) {
  // One second of tone against music buffers of five seconds.
  const StreamCase& music = kStreams[0];
  Run({LoadLine(music, "data/se/short.ogg"), DrawLine(music, "Sound_Play")});
  // Capturing has to start before the clock moves, or the beginning of the tone would be missing
  // from the count.
  backend.audio.Capture(Channel(music).soundBuffer);
  backend.AdvanceMs(4000);
  // The stream has stopped by itself after four seconds, before its five-second buffer has gone
  // round once.
  EXPECT_EQ(Channel(music).playing, 0);
  // One second is 8000 samples, so 6400 to 9600 loud ones mean the tone was heard once: not cut
  // short and not repeated.
  EXPECT_GT(LoudSamples(music), kRate * 8 / 10);
  EXPECT_LT(LoudSamples(music), kRate * 12 / 10);

  // A loop after a one-shot play runs on without a gap.
  Run({DrawLine(music, "Sound_Play_Loop")});
  backend.audio.Capture(Channel(music).soundBuffer);
  backend.AdvanceMs(6000);
  EXPECT_EQ(Channel(music).playing, 1);
  EXPECT_EQ(Record(music).playing, 1);
  const std::vector<std::int16_t> heard = Heard(music);
  // Six seconds were played, so at least 40000 samples must be there. Without this check an empty
  // capture would pass the gap test below.
  ASSERT_GE(heard.size(), static_cast<std::size_t>(5 * kRate));
  std::size_t quietRun = 0, longest = 0;
  for (std::int16_t v : heard) {
    // Measures the longest row of quiet samples; a loud one starts the count again at 0.
    quietRun = std::abs(v) > 1000 ? 0 : quietRun + 1;
    longest = std::max(longest, quietRun);
  }
  // 8000 / 50 is 160 samples or 20 ms. Some quiet samples belong to the tone itself, so the limit
  // cannot be 0, but a gap between rounds would exceed it.
  EXPECT_LT(longest, static_cast<std::size_t>(kRate / 50));
}

// A voice plays once from its first fill, whatever loop flag its channel
// had (one second of tone against a ten-second buffer).
TEST_F(SoundCommandTest, AVoicePlaysOnce) {
  constexpr int kVoiceChannel = 1;
  ASSERT_EQ(app.StreamChannels[kVoiceChannel].Create(&app.soundDevice, "data/bgm/tone.ogg", 3, 1, 10), 1);
  // Leaves the channel looping, so StartVoice has to clear the flag. A looped second would give
  // about 32000 samples in the four seconds below, far above the limit of 9600.
  app.StreamChannels[kVoiceChannel].SetLoop(1);
  StartVoice("data/se/short.ogg");
  ASSERT_EQ(app.StreamChannels[kVoiceChannel].playing, 1);
  backend.audio.Capture(app.StreamChannels[kVoiceChannel].soundBuffer);
  backend.AdvanceMs(4000);
  EXPECT_GT(LoudSamples(kVoiceChannel), kRate * 8 / 10);
  EXPECT_LT(LoudSamples(kVoiceChannel), kRate * 12 / 10);
}

TEST_F(SoundCommandTest, FadesMoveOneStepPerSegment) {
  // Music segments last 5 s / 32 = 156.25 ms.
  const StreamCase& music = kStreams[0];
  Run({LoadLine(music, "data/bgm/tone.ogg"), DrawLine(music, "Sound_Play_Loop_Fade")});
  // Four steps of 500 lift the volume from -4000 to -2000. The extra 50 ms put the clock safely
  // past the fourth segment border, so the checks do not fall exactly on one.
  backend.AdvanceMs(156.25 * 4 + 50);
  EXPECT_EQ(Channel(music).volume, -2000);
  // Four more steps reach full volume, and the fade flags are cleared on arrival.
  backend.AdvanceMs(156.25 * 4);
  EXPECT_EQ(Channel(music).volume, 0);
  EXPECT_EQ(Channel(music).fadeFlags, 0);

  Run({DrawLine(music, "Sound_Stop_Fade")});
  // The way down takes smaller steps: -9600 is 32 times -300. After 31 segments the stream still
  // plays, and two more carry it past the last step, where it stops.
  backend.AdvanceMs(156.25 * 31);
  EXPECT_EQ(Channel(music).playing, 1);
  backend.AdvanceMs(156.25 * 2);
  EXPECT_EQ(Channel(music).playing, 0);
  EXPECT_EQ(Channel(music).volume, -9600);
}

TEST_F(SoundCommandTest, ASoundFromAPackArchivePlays) {
  tools::PackInput member;
  member.name = "packed.ogg";
  member.data = OggTone(1, kRate, kRate);
  // The member is found under the archive's name taken as a folder: data/bgm/packed.ogg is
  // packed.ogg inside data/bgm.cab. No loose file of that name is written.
  ASSERT_TRUE(tools::WritePack("data/bgm.cab", 1, {member}));
  const StreamCase& effect = kStreams[2];
  Run({LoadLine(effect, "data/bgm/packed.ogg"), DrawLine(effect, "Sound_Play_Loop")});
  EXPECT_EQ(Channel(effect).playing, 1);
  backend.audio.Capture(Channel(effect).soundBuffer);
  backend.AdvanceMs(500);
  // Half a second gives at most 4000 samples, so more than 2000 loud ones show that the tone is
  // decoded and heard.
  EXPECT_GT(LoudSamples(effect), kRate / 4);
  // The record keeps the name from the script and shows nothing of the archive.
  EXPECT_STREQ(Record(effect).file, "data/bgm/packed.ogg");
}

TEST_F(SoundCommandTest, StreamsWithoutDataStaySilentAndKeepTheirRecords) {
  // This file can be opened but not decoded, while missing.ogg cannot be found at all. Both must
  // end the same way.
  WriteFile("data/se/text.ogg", "not a sound");
  for (const StreamCase& s : kStreams) {
    SCOPED_TRACE(s.name);
    // Never loaded.
    Run({DrawLine(s, "Sound_Play_Loop_Fade"), DrawLine(s, "Sound_Stop_Fade")});
    EXPECT_EQ(Record(s).playing, 0);
    for (const char* file : {"data/se/missing.ogg", "data/se/text.ogg"}) {
      Run({LoadLine(s, file), DrawLine(s, "Sound_Play_Loop")});
      EXPECT_STREQ(Record(s).file, file);
      // The record states what the script asked for, so it says playing and looping although no
      // buffer exists and the channel is silent.
      EXPECT_EQ(Record(s).playing, 1);
      EXPECT_EQ(Record(s).loop, 1);
      EXPECT_EQ(Channel(s).soundBuffer, nullptr);
      EXPECT_EQ(Channel(s).playing, 0);
      Run({DrawLine(s, "Sound_Play_Fade"), DrawLine(s, "Sound_Stop")});
      EXPECT_EQ(Record(s).playing, 0);
    }
  }
  // A missing or unreadable sound is no script error, so no box may appear.
  EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(SoundCommandTest, WithoutASoundDeviceTheCommandsStillRun) {
  // Taking the device away after the fixture made it leaves the channels nothing to create a
  // buffer on.
  app.soundDevice.ReleaseAll();
  ASSERT_EQ(app.soundDevice.directSound, nullptr);
  for (const StreamCase& s : kStreams) {
    SCOPED_TRACE(s.name);
    Run({LoadLine(s, "data/bgm/tone.ogg"), DrawLine(s, "Sound_Play_Loop")});
    EXPECT_STREQ(Record(s).file, "data/bgm/tone.ogg");
    EXPECT_EQ(Record(s).playing, 1);
    EXPECT_EQ(Channel(s).soundBuffer, nullptr);
    // The holder has taken its temporary copy even though no stream could be opened on it.
    EXPECT_TRUE(app.SoundFileHolders[s.holder].DeletesOnClose());
  }
  EXPECT_TRUE(backend.boxes.empty());
}

TEST_F(SoundCommandTest, ParametersThatFailToReadEndTheStepBeforeTheCommandActs) {
  // With the four bytes of ".ogg" these become names of 63 and 64 bytes, on either side of what a
  // record can hold.
  const std::string name63(59, 'n'), name64(60, 'n');
  // Two expansions of 128 characters make 256, which is more than the reader takes for one
  // parameter.
  variables.SetStringVariable(kVarDefineString, "long", std::string(128, 'b'));
  WriteFile(name63 + ".ogg", OggTone(1, kRate, kRate));
  struct Case {
    std::string line;
    const char* message;
  } cases[] = {
      {"#BGMLoad;", "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります"},
      {"#BGMLoad,\"BGM\";", "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります"},
      {"#SELoad,\"SE1Lay\",\"data/se/short.ogg", "行目：「\"」が閉じられていない可能性があります。"},
      {"#SELoad,\"SE1Lay\",\"" + name64 + ".ogg\";",
       "行目：バッファーオーバーが発生しました。危険回避の為、値を取得しませんでした。"},
      {"#BGMDraw,\"[long][long]\",\"Sound_Stop\";",
       "行目：バッファーオーバーが発生しました。危険回避の為、値を取得しませんでした。"},
      {"#SEDraw,\"SE1Lay\",\"Sound_[Stop\";", "行目：書式が間違っています"},
      {"#SEDraw,\"SE1Lay\"", "行目：文字列が見つかりません。「\"」で文字列を囲んでいない可能性があります"},
      {"#BGMDraw,\"BGM", "行目：「\"」が閉じられていない可能性があります。"},
  };
  const StreamCase& music = kStreams[0];
  const StreamCase& effect = kStreams[1];
  // Both streams are set playing first, so a command that acted in spite of its bad parameter
  // would show in a channel or a record.
  Run({LoadLine(music, "data/bgm/tone.ogg"), DrawLine(music, "Sound_Play_Loop"),
       LoadLine(effect, "data/bgm/tone.ogg"), DrawLine(effect, "Sound_Play_Loop")});
  const SaveState before = app.saveState;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    backend.boxes.clear();
    auto script = FromLines({"@Start;", c.line, "#ExitScp;"});
    EXPECT_EQ(script->Execute(), -1);
    EXPECT_EQ(ErrorBoxes(), std::vector<std::string>{ErrorText(2, c.message)});
    // Compares the whole saved state byte by byte, so a change in any record would show, not just
    // in the one addressed.
    EXPECT_EQ(std::memcmp(&app.saveState, &before, sizeof before), 0);
    EXPECT_EQ(Channel(music).playing, 1);
    EXPECT_EQ(Channel(effect).playing, 1);
  }
  // 63 bytes fit the record.
  Run({LoadLine(effect, name63 + ".ogg")});
  EXPECT_EQ(std::string(Record(effect).file), name63 + ".ogg");
  EXPECT_NE(Channel(effect).soundBuffer, nullptr);
}
