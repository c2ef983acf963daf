/*
 * Runs the application on the headless backend with small generated WAVE files and checks a start
 * with sound, a mute start and the clean-up after a failed frame. SoundApp copies what its first
 * frame sees into its own fields, because a normal run has released part of it by the time Run
 * returns. The tests then compare those copies with what is left in the object.
 */
#include <gtest/gtest.h>

#include "game/app/capp.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/scratch_dir.h"

using namespace platform;

namespace {

// A 16-bit mono PCM WAVE file of `bytes` sample bytes.
std::string Wave(std::uint32_t bytes) {
  // The low n bytes of v, lowest first: le(22050, 4) gives 22 56 00 00 in hexadecimal.
  auto le = [](std::uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>(v >> (8 * i));
    return s;
  };
  // The RIFF size counts all that follows it: 36 header bytes and the samples, so 2000 sample
  // bytes give 2036. 44100 is the bytes per second, 22050 samples of 2 bytes.
  return "RIFF" + le(36 + bytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(22050, 4) + le(44100, 4) +
         le(2, 2) + le(16, 2) + "data" + le(bytes, 4) + std::string(bytes, '\x10');
}

// Endless quiet samples.
class QuietSource : public Kestrune::SOUND::CSoundDecorder {
 public:
  bool IsOpen() const override { return true; }
  int Channels() const override { return 2; }
  int Rate() const override { return 22050; }
  int Rewind() override { return 1; }
  void Close() override {}

 protected:
  // Fills every request in full and reports no end, so the stream cannot run out before the frame
  // fails.
  long Decode(char* buffer, std::uint32_t length) override {
    std::fill(buffer, buffer + length, '\0');
    return static_cast<long>(length);
  }
};

QuietSource quiet;  // outlives every application object

// Records the sound state the frames see, then quits (or fails).
class SoundApp : public CAPP {
 public:
  int frames = 0;
  int failAt = 0;  // a frame whose update fails: the fatal path without Shutdown
  std::size_t buffersSeen = 0;
  float factors[4] = {};
  // -1 means no frame has tried yet, which keeps it apart from the 0 of a mute start.
  int overPlay = -1, clickPlay = -1, streamPlay = -1;
  int Update() override {
    ++frames;
    if (frames == 1) {
      buffersSeen = soundDevice.buffers.size();
      for (unsigned c = 0; c < 4; ++c) factors[c] = soundDevice.GetCategoryVolume(c);
      overPlay = OverSound.Play(0, 0);
      clickPlay = ClickSound.Play(0, 0);
    }
    if (frames == 2 && failAt) {
      // A playing stream with a worker, left running at the failure, and a
      // temporary file in a holder.
      SoundFileHolders[2].Open("data/sysse/sysclick.wav");
      SoundFileHolders[2].MakeTempFile(1);
      StreamChannels[0].Create(&soundDevice, &quiet, 2, 32, 5);
      streamPlay = StreamChannels[0].Play(0, 0);
    }
    // Leaves before the quit is posted, so with failAt 3 the run ends by the failure alone. 0
    // never matches, as frames is at least 1 here.
    if (frames == failAt) return 5;
    if (frames == 3) PostQuitMessage(0);
    return CAPP::Update();
  }
};

}  // namespace

TEST(AppSound, StartUpMakesTheDeviceTheFactorsAndTheTwoSystemSetsAndShutdownReleasesThem) {
  ScratchDir dir;
  ScratchDir::Write("data/sysse/sysover.wav", Wave(2000));
  ScratchDir::Write("data/sysse/sysclick.wav", Wave(1000));
  HeadlessBackend backend;
  SoundApp app;
  EXPECT_EQ(app.Run(nullptr, nullptr, "", 10), 0);
  EXPECT_TRUE(backend.boxes.empty());
  EXPECT_EQ(app.buffersSeen, 20u);
  EXPECT_EQ(app.factors[0], 0.9f);
  EXPECT_EQ(app.factors[1], 0.9f);
  EXPECT_EQ(app.factors[2], 0.9f);
  EXPECT_EQ(app.factors[3], 1.0f);
  EXPECT_EQ(app.overPlay, 1);
  EXPECT_EQ(app.clickPlay, 1);
  EXPECT_EQ(app.OverSound.items, nullptr);
  EXPECT_TRUE(app.soundDevice.buffers.empty());
  EXPECT_NE(app.soundDevice.directSound, nullptr);  // released with the object
  EXPECT_EQ(app.frameExtraWidth, 6);
}

TEST(AppSound, WithoutASoundDeviceTheGameStartsMute) {
  ScratchDir dir;
  ScratchDir::Write("data/sysse/sysover.wav", Wave(2000));
  ScratchDir::Write("data/sysse/sysclick.wav", Wave(1000));
  // Two ways to be mute: no device at all, and a device that refuses to open.
  for (const bool refused : {false, true}) {
    HeadlessBackend backend;
    backend.audio.noDevice = !refused;
    backend.audio.refuseOpen = refused;
    SoundApp app;
    EXPECT_EQ(app.Run(nullptr, nullptr, "", 10), 0);
    EXPECT_EQ(app.frames, 3);
    EXPECT_TRUE(backend.boxes.empty());
    EXPECT_EQ(app.soundDevice.directSound, nullptr);
    EXPECT_EQ(app.buffersSeen, 0u);
    EXPECT_EQ(app.overPlay, 0);
    EXPECT_EQ(app.factors[2], 1.0f);  // never set
    EXPECT_EQ(app.frameExtraWidth, 6);  // measured all the same
    // Creating and playing a stream must answer 0 when there is no device behind it.
    EXPECT_EQ(app.StreamChannels[0].Create(&app.soundDevice, std::string("none.ogg"), 2, 32, 5), 0);
    EXPECT_EQ(app.StreamChannels[0].Play(0, 0), 0);
  }
}

TEST(AppSound, AfterAFatalFrameTheObjectStillStopsItsStreamsBeforeItsFilesGo) {
  ScratchDir dir;
  ScratchDir::Write("data/sysse/sysover.wav", Wave(2000));
  ScratchDir::Write("data/sysse/sysclick.wav", Wave(1000));
  HeadlessBackend backend;
  // On the heap, so that the destructor runs at a chosen point, after the checks on what the
  // failed run left behind.
  auto* app = new SoundApp;
  app->failAt = 3;
  // The exit code does not show the failure; the one message box does.
  EXPECT_EQ(app->Run(nullptr, nullptr, "", 10), 0);
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(app->streamPlay, 1);
  // The worker and the temporary file still exist, so the destructor has both to deal with.
  EXPECT_NE(app->StreamChannels[0].thread, nullptr);
  EXPECT_FALSE(app->SoundFileHolders[2].FileName().empty());
  delete app;  // the sanitizers watch this
}
