/*
 * Drives the save and load screens frame by frame on the headless backend, then checks application
 * state, scratch files, layers and message boxes. The fixture writes pictures and sounds and
 * boots; Open takes a screen through its set-up, ClickAt feeds input, and StartGame supplies a
 * running game where a test needs one. Phases carry the flow: 1 asks for the set-up, 2 runs, and 3
 * leaves on the next frame, so several tests write 3 by hand to close a screen. The later tests
 * damage save files or make writes fail and check what stays as it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/graphics/system_motions.h"
#include "game/script/cscript.h"
#include "game/screens/screen_pattern.h"
#include "game/screens/story_state.h"
#include "game/screens/stream_files.h"
#include "platform/file_system.h"
#include "tests/screens/ogg_fixture.h"
#include "tests/screens/screen_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DIK_RETURN;

namespace {

constexpr std::uint32_t kGrey = 0xFF808080u, kBlue = 0xFF0000FFu, kRed = 0xFFFF0000u;
// Values for app.ScreenMode. Loading has two modes because the title and a running game differ in
// buttons and in where the screen returns.
constexpr int kLoadFromTitle = 10, kSave = 17, kLoadFromGame = 18;

// A point inside slot s, `dy` below its top edge.
int SlotX(int slot) { return 63 + 345 * (slot / 10) + 10; }
// Slots count from 0 down two columns of ten, so slot 11 gives x 63 + 345 + 10 = 418 and y 66 + 41
// + 10 = 117.
int SlotY(int slot, int dy = 10) { return 66 + 41 * (slot % 10) + dy; }

// The state's raw bytes, which is also the layout of a save file, so files and live state can be
// compared directly.
std::string Block(const SaveState& state) { return std::string(reinterpret_cast<const char*>(&state), sizeof state); }

class SaveLoadScreen : public ScreenFixture {
 protected:
  // The base constructor has already started the application; the pictures and sound sets are put
  // in place before Boot runs its two frames.
  SaveLoadScreen() {
    WriteFlat("data/if/if05bg_load.png", 800, 600, kGrey);
    WriteFlat("data/if/if05obj_over.png", 400, 41, kBlue);
    WriteFlat("data/if/if05btn_togame_o.png", 40, 40, kRed);
    // One short click sound, so the sets count their plays.
    WriteWave("data/sysse/sysclick.wav");
    WriteWave("data/sysse/sysover.wav");
    app.ClickSound.Create(&app.soundDevice, "data/sysse/sysclick.wav", 10);
    app.OverSound.Create(&app.soundDevice, "data/sysse/sysover.wav", 10);
    Boot();
  }
  // Hides the base class's WriteWave, which takes a std::string and writes a longer sound. The 64
  // zero bytes here are 32 silent samples.
  static void WriteWave(const char* path) {
    std::string pcm(64, '\0');
    std::string riff = "RIFF";
    // Copies the integer's memory as it lies, which matches the little-endian fields of RIFF on a
    // little-endian host.
    const auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [](std::uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // PCM, one channel, 8000 samples a second, 8000 * 2 = 16000 bytes a second, 2 bytes a frame,
    // 16 bits: 16 bytes in all, the chunk size written before it.
    const std::string fmt = u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
    const std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(pcm.size()) + pcm;
    // The RIFF size leaves out its own 8-byte header: 8 + 4 + 16 + 4 + 4 + 64 = 100 bytes follow
    // it.
    ScratchDir::Write(path, riff + u32(body.size()) + body);
  }
  // Opens a screen; `delay` runs the ten run frames that ignore input.
  void Open(int mode, int returnMode, bool delay = true) {
    app.ScreenMode = mode;
    // Phase 1 makes the next frame do the set-up, which ends in phase 2. With the delay frames a
    // screen is ready for input after 11 frames.
    app.ScreenPhase = 1;
    app.LoadReturnMode = returnMode;
    Frame();
    if (delay) Frames(10);
  }
  // The screen acts on the button's release, so no button-down is sent; the single frame
  // afterwards handles both the move and the release.
  void ClickAt(int x, int y) {
    MoveTo(x, y);
    LeftUp(x, y);
    Frame();
  }
  // Usable only while a screen is open, since leaving sets SaveLoadLayers back to null.
  CDXLAYER* Layer(int index) { return app.SaveLoadLayers->Layer(index); }
  // The set's `next` position moves on with each play, so tests read it as a play count.
  int Clicks() const { return app.ClickSound.next; }
  int Overs() const { return app.OverSound.next; }
  // A running game: three scene layers and a script.
  void StartGame() {
    app.SceneLayers = CreateScreenManager(app);
    app.BarLayers = CreateScreenManager(app);
    for (const char* name : {"shown", "hidden", "fading"}) app.SceneLayers->CreateLayer(name, 8, 8);
    app.SceneLayers->Layer(0)->params[MP::A] = 1;
    // Half visible and losing alpha: a layer caught in the middle of a fade. Layer 1 keeps the
    // values it was created with.
    app.SceneLayers->Layer(2)->params[MP::A] = 0.5;
    app.SceneLayers->Layer(2)->params[MP::VA] = -0.1;
    // All three start with the show motion, so a save that rewrites the entries of layers 1 and 2
    // can be told from one that leaves them alone.
    for (int id = 0; id < 3; ++id) std::strcpy(app.saveState.layerMotions[id], "sysShow_0ms");
    app.ScriptList.push_back(new CSCRIPT(app.mainWindow, "data/scp/none.txt", 1, app.SceneLayers, &app.mouseState,
                                         app.InputObject, app.variableTable, app.motionList));
  }
};

}  // namespace

TEST_F(SaveLoadScreen, SetUpPicksThePicturesByScreenAndChoiceSaveAndShowsTheSlotDates) {
  struct Case {
    int mode, returnMode, choiceSave;
    const char *background, *choiceButton;
    int choiceMotion, middleMotion;
  };
  const Case cases[] = {
      {kLoadFromTitle, 8, 1, "data/if/if05bg_load_t.png", "data/if/if05btn_tosel_n.png", kSysHide0ms, kSysHide0ms},
      {kLoadFromGame, 9, 0, "data/if/if05bg_load_g.png", "data/if/if05btn_tosel_g_n.png", kSysShow0ms, kSysShow0ms},
      {kLoadFromGame, 9, 1, "data/if/if05bg_load.png", "data/if/if05btn_tosel_n.png", kSysShow0ms, kSysShow0ms},
      {kSave, 9, 0, "data/if/if06bg_save_g.png", "data/if/if04btn_tosel_g_n.png", kSysShow0ms, kSysShow0ms},
      {kSave, 9, 1, "data/if/if04bg_save.png", "data/if/if04btn_tosel_n.png", kSysShow0ms, kSysShow0ms},
  };
  // Without the file, the first set-up in the loop has to create the list that is read back below.
  std::remove("save/svl01.dat");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " choice save " << c.choiceSave);
    app.ChoiceSaveRequest = c.choiceSave;
    Open(c.mode, c.returnMode, false);
    ASSERT_NE(app.SaveLoadLayers, nullptr);
    ASSERT_EQ(app.SaveLoadLayers->Count(), 6);
    EXPECT_EQ(app.ScreenPhase, 2);
    EXPECT_STREQ(Layer(0)->imagePath, c.background);
    EXPECT_STREQ(Layer(1)->imagePath, c.choiceButton);
    EXPECT_EQ(Layer(1)->motion, SystemMotion(app, c.choiceMotion));
    EXPECT_EQ(Layer(2)->motion, SystemMotion(app, c.middleMotion));
    // The middle button leads to the twin screen, so saving offers loading and the other way
    // round. Its picture is set from the title too, where the layer is hidden.
    EXPECT_STREQ(Layer(2)->imagePath,
                 c.mode == kSave ? "data/if/if04btn_toload_n.png" : "data/if/if05btn_tosave_n.png");
    EXPECT_EQ(Layer(4)->motion, SystemMotion(app, kSysHide0ms));
    // The overlay waits at x 810, beyond the right edge of the 800-pixel frame, until a slot is
    // pointed at.
    EXPECT_EQ(X(*Layer(5)), 810);
    EXPECT_EQ(Layer(3)->hitWidth, 40);
    // Leaving drops the layers, so the next case gets a set-up from nothing instead of one on the
    // layers of this case.
    app.ScreenPhase = 3;
    Frame();
  }
  // A missing slot list was created with every slot empty.
  SlotList empty;
  empty.SetEmpty();
  EXPECT_EQ(ScratchDir::Read("save/svl01.dat"), std::string(reinterpret_cast<const char*>(&empty), sizeof empty));

  // The dates come from the file at every set-up.
  SlotList list = empty;
  // SetDate and Entry count slots from 1, but the text layers count from 0: slot 20 is shown by
  // layer 19.
  list.SetDate(20, 2006, 2, 3, 4, 5, 6);
  ScratchDir::Write("save/svl01.dat", std::string(reinterpret_cast<const char*>(&list), sizeof list));
  Open(kLoadFromGame, 9, false);
  EXPECT_STREQ(app.slotList.Entry(20), "2006/02/03 04:05:06");
  const CDXLAYER& last = *app.SlotTextLayers->Layer(19);
  EXPECT_EQ(X(last), 467);
  // Date rows are 42 pixels apart, not the 41 of the slot rectangles, so the last one lies at 66 +
  // 378 = 444. The columns share the step of 345: 122 + 345 = 467.
  EXPECT_EQ(Y(last), 66 + 42 * 9);
  EXPECT_EQ(last.motion, SystemMotion(app, kSysShow0ms));
  EXPECT_EQ(X(*app.SlotTextLayers->Layer(0)), 122);
}

TEST_F(SaveLoadScreen, TheFirstTenRunFramesIgnoreInput) {
  Open(kLoadFromGame, 9, false);
  // Open has run the set-up frame alone, so these ten clicks on the back button fall exactly on
  // the ignored frames and the eleventh is the first to count.
  for (int frame = 1; frame <= 10; ++frame) {
    ClickAt(770, 10);
    ASSERT_EQ(app.ScreenPhase, 2) << "run frame " << frame;
  }
  EXPECT_EQ(Clicks(), 0);
  ClickAt(770, 10);
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_EQ(Clicks(), 1);
  Frame();
  EXPECT_EQ(app.ScreenMode, 9);
  // Phase 2 and not 1: a set-up would start the game screen afresh instead of going on with it.
  EXPECT_EQ(app.ScreenPhase, 2) << "back into the running game";
  EXPECT_EQ(app.SaveLoadLayers, nullptr);
  EXPECT_EQ(app.SaveLoadLayersCreated, 0);
  // The date layers outlive the screen; leaving hides them and does not delete them.
  EXPECT_EQ(app.SlotTextLayers->Layer(3)->motion, SystemMotion(app, kSysHide0ms));
}

TEST_F(SaveLoadScreen, SlotsAreFoundByTheirRectanglesAndTheOverlayFollowsThePointer) {
  Open(kLoadFromGame, 9);
  struct Case {
    int x, y, slot;  // -1 none
  };
  // Both edges belong to a slot, so the columns cover x 63 to 399 and 408 to 744. Rows start 41
  // pixels apart but are 42 high: y 107 lies in slots 0 and 1, and the lower slot wins. Slot 9
  // ends at 66 + 369 + 41 = 476, which leaves 477 outside.
  const Case cases[] = {
      {63, 66, 0},     {399, 107, 0},  {399, 108, 1},  {400, 70, -1}, {407, 70, -1},
      {408, 70, 10},   {744, 476, 19}, {745, 476, -1}, {62, 66, -1},  {100, 476, 9}, {100, 477, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // The pointer first goes off the slots, so the move in each case counts as a new entry and a
    // slot must play the over sound once.
    MoveTo(300, 560);
    Frame();
    const int overs = Overs();
    MoveTo(c.x, c.y);
    Frame();
    if (c.slot < 0) {
      EXPECT_EQ(app.SlotHoverIndex, 0);
      EXPECT_EQ(Layer(5)->motion, SystemMotion(app, kSysHide0ms));
      continue;
    }
    // Hovering is stored as the slot plus 2, with 0 for none, so slot 19 gives 21. A pressed slot
    // is stored as the slot plus 1, as the end of this test shows.
    EXPECT_EQ(app.SlotHoverIndex, c.slot + 2);
    EXPECT_EQ(Overs(), overs + 1);
    EXPECT_EQ(X(*Layer(5)), 63 + 345 * (c.slot / 10));
    EXPECT_EQ(Y(*Layer(5)), 66 + 41 * (c.slot % 10));
    EXPECT_STREQ(Layer(5)->imagePath, "data/if/if05obj_over.png");
  }
  MoveTo(SlotX(3), SlotY(3));
  Frame();
  // Reading the presented picture proves that the overlay is drawn and not merely positioned.
  EXPECT_EQ(Pixel(SlotX(3), SlotY(3)), kBlue);
  const int overs = Overs();
  Frame();
  EXPECT_EQ(Overs(), overs) << "holding still plays the over sound once";
  // Holding the button down turns the hover into a press: the hover index falls to 0 while the
  // pressed index becomes 3 + 1 = 4.
  LeftDown(SlotX(3), SlotY(3));
  Frame();
  EXPECT_EQ(app.SlotPressedIndex, 4);
  EXPECT_EQ(app.SlotHoverIndex, 0);
}

TEST_F(SaveLoadScreen, SavingWritesTheBlockAndTheDateAndReturnsToTheGame) {
  StartGame();
  std::strcpy(app.saveState.scenarioScript, "data/scp/01_main.txt");
  app.saveState.resumeLine = 120;
  Open(kSave, 9);
  // The two readings bracket the click, because the second that the screen stamps on the slot
  // can't be known exactly.
  const std::time_t before = std::time(nullptr);
  ClickAt(SlotX(19), SlotY(19));
  const std::time_t after = std::time(nullptr);
  EXPECT_TRUE(backend.boxes.empty()) << "a new slot is written without a question";
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_EQ(Clicks(), 1);

  // The hidden and the fading layer come back hidden; the live state keeps it.
  EXPECT_STREQ(app.saveState.layerMotions[0], "sysShow_0ms");
  EXPECT_STREQ(app.saveState.layerMotions[1], "sysHide_0ms");
  EXPECT_STREQ(app.saveState.layerMotions[2], "sysHide_0ms");
  // Slot 19 goes to save20.dat, as file names count from 1. Equality with the live state also
  // shows that the layer motions were changed before the block was written.
  EXPECT_EQ(ScratchDir::Read("save/save20.dat"), Block(app.saveState));

  // Entry 19 holds the local time of the save.
  const std::string list = ScratchDir::Read("save/svl01.dat");
  // Twenty entries of 64 bytes each, so the text of slot 19 starts at byte 1216.
  ASSERT_EQ(list.size(), 1280u);
  const std::string date(list.c_str() + 19 * 64);
  bool matches = false;
  // Tries each second between the readings, so a clock that ticks during the click does not fail
  // the test.
  for (std::time_t t = before; t <= after; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &local);
    matches = matches || date == text;
  }
  EXPECT_TRUE(matches) << date;
  EXPECT_STREQ(list.c_str() + 18 * 64, "----/--/-- --:--:--");
  // The configuration counts slots from 0, and the page is the column: 19 / 10 = 1.
  EXPECT_EQ(app.configData.lastSaveSlot, 19);
  EXPECT_EQ(app.configData.lastSavePage, 1);

  // With the old file gone, a configuration found after the next frame must have been written by
  // leaving the screen.
  std::remove("config/conf.dat");
  Frame();  // leave
  EXPECT_EQ(app.ScreenMode, 9);
  EXPECT_EQ(app.ScreenPhase, 2);
  EXPECT_NE(app.SceneLayers, nullptr) << "the game goes on";
  EXPECT_EQ(app.ScriptList.size(), 1u);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat").size(), 84356u);
  EXPECT_EQ(app.configData.lastSaveSlot, 19);
}

TEST_F(SaveLoadScreen, SavingOverAFileAsksFirstAndNoChangesNothing) {
  // The content is no valid save, so the question depends on the file being there and not on what
  // it holds.
  ScratchDir::Write("save/save01.dat", "old save");
  Open(kSave, 9);
  // Read after Open, because the set-up creates a missing list.
  const std::string list = ScratchDir::Read("save/svl01.dat");
  backend.boxAnswers.push_back(platform::IDNO);
  MoveTo(SlotX(0), SlotY(0));
  // Settles the pointer on the slot first, so its over sound is already in the count when the
  // click comes.
  Frame();
  const int overs = Overs();
  ClickAt(SlotX(0), SlotY(0));
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].text, "上書きしますか？");
  EXPECT_EQ(backend.boxes[0].caption, "確認");
  EXPECT_EQ(backend.boxes[0].flags, platform::MB_YESNO | platform::MB_ICONQUESTION);
  EXPECT_EQ(backend.boxes[0].owner, app.mainWindow);
  EXPECT_EQ(ScratchDir::Read("save/save01.dat"), "old save");
  EXPECT_EQ(ScratchDir::Read("save/svl01.dat"), list);
  EXPECT_EQ(app.ScreenPhase, 2);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(app.SlotHoverIndex, 2) << "the overlay stays after a click that did nothing";
  Frame();
  EXPECT_EQ(Overs(), overs) << "and the pointer is still known to be over the slot";

  // Boxes take their answers from this queue, so each answer is pushed before the click that asks.
  backend.boxAnswers.push_back(platform::IDYES);
  ClickAt(SlotX(0), SlotY(0));
  EXPECT_EQ(ScratchDir::Read("save/save01.dat"), Block(app.saveState));
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_EQ(app.SlotHoverIndex, 0);
}

TEST_F(SaveLoadScreen, LoadingReplacesTheStoryRestartsItsStreamsAndResumes) {
  // The saved game: music playing and looping, a looping and a one-shot effect.
  const std::string music = ToneOgg(4000), effect = ToneOgg(2000);
  ScratchDir::Write("data/bgm/BGM03.ogg", music);
  ScratchDir::Write("data/se/loop.ogg", effect);
  ScratchDir::Write("data/se/once.ogg", effect);
  SaveState saved{};
  std::strcpy(saved.scenarioScript, "data/scp/02_story.txt");
  saved.resumeLine = 44;
  // The numbers after the name are the playing flag and the loop flag. The second effect was
  // playing without looping, the case that must not start again.
  saved.musicRecord = {"data/bgm/BGM03.ogg", 1, 1};
  saved.se1Record = {"data/se/loop.ogg", 1, 1};
  saved.se2Record = {"data/se/once.ogg", 1, 0};
  saved.RouteFlags[3] = 1;
  ScratchDir::Write("save/save03.dat", Block(saved));

  StartGame();
  // Marks the backlog as used, so the reset made by the load can be seen.
  app.backlog.used[5] = 1;
  app.BacklogRing->cursor = 5;
  Open(kLoadFromGame, 9);
  // There is no save05.dat, so this slot is empty; the screen must stay silent and open for the
  // next click.
  ClickAt(SlotX(4), SlotY(4));
  EXPECT_EQ(app.ScreenPhase, 2) << "an empty slot does nothing";
  EXPECT_EQ(Clicks(), 0);

  ClickAt(SlotX(2), SlotY(2));
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_EQ(Clicks(), 1);
  // The state must equal the file except for the resume flag, which the load raises itself.
  SaveState expected = saved;
  expected.resumeFlag = 1;
  EXPECT_EQ(Block(app.saveState), Block(expected));
  // The running story is torn down at the click, one frame before the screen leaves.
  EXPECT_EQ(app.SceneLayers, nullptr);
  EXPECT_EQ(app.BarLayers, nullptr);
  EXPECT_TRUE(app.ScriptList.empty());
  EXPECT_NE(app.variableTable, nullptr);
  EXPECT_EQ(app.backlog.used[5], 0);
  EXPECT_EQ(app.BacklogRing->cursor, 0);

  struct Stream {
    int channel, holder, category, playing, loop;
    const std::string& bytes;
  };
  // Channel, file holder, category, expected playing and loop flags, and the bytes to be found.
  // The one-shot effect gets its stream, but not its playback.
  const Stream streams[] = {{0, kMusicHolder, 2, 1, 1, music}, {2, kSe1Holder, 1, 1, 1, effect},
                            {3, kSe2Holder, 1, 0, 0, effect}};
  for (const Stream& s : streams) {
    SCOPED_TRACE(testing::Message() << "channel " << s.channel);
    const Kestrune::SYSTEM::CFILE& holder = app.SoundFileHolders[s.holder];
    const Kestrune::SOUND::CC3DSoundBGM& channel = app.StreamChannels[s.channel];
    // A stream plays from a temporary copy held by its file holder, so the copy must match the
    // source byte for byte and the channel must name the copy.
    EXPECT_TRUE(platform::IsTemporaryCopy(holder.FileName()));
    EXPECT_EQ(ScratchDir::Read(holder.FileName()), s.bytes);
    EXPECT_EQ(channel.path, holder.FileName());
    EXPECT_EQ(channel.category, s.category);
    EXPECT_EQ(channel.segments, 16);
    EXPECT_EQ(channel.seconds, 5);
    EXPECT_EQ(channel.playing, s.playing) << "a one-shot effect is not replayed";
    EXPECT_EQ(channel.source->loop, s.loop);
  }

  Frame();  // leave into a fresh game screen
  EXPECT_EQ(app.LoadReturnMode, 9);
  EXPECT_EQ(app.SaveLoadLayers, nullptr);
  EXPECT_EQ(app.ScreenMode, 9);
}

TEST_F(SaveLoadScreen, AnEmptySoundRecordKeepsTheChannelButStopsIt) {
  const std::string music = ToneOgg(4000);
  ScratchDir::Write("data/bgm/BGM01.ogg", music);
  app.StreamChannels[0].Create(&app.soundDevice, "data/bgm/BGM01.ogg", 2, 16, 5);
  app.StreamChannels[0].Play(0, 0);
  // Set beforehand so that the zero in the loaded block is seen to replace it.
  app.saveState.localClear = 1;
  std::string block(7000, '\0');
  block.replace(0, 22, std::string("\0\0\0\0\x07\0\0\0data/scp/x.txt", 22));
  ScratchDir::Write("save/save01.dat", block);
  Open(kLoadFromTitle, 8);
  ClickAt(SlotX(0), SlotY(0));
  EXPECT_EQ(app.saveState.resumeLine, 7);
  EXPECT_STREQ(app.saveState.scenarioScript, "data/scp/x.txt");
  EXPECT_EQ(app.saveState.localClear, 0);
  EXPECT_EQ(app.saveState.resumeFlag, 1);
  EXPECT_EQ(app.StreamChannels[0].path, "data/bgm/BGM01.ogg") << "no file named: the stream stays";
  EXPECT_EQ(app.StreamChannels[0].playing, 0) << "but it is stopped";
  Frame();
  EXPECT_EQ(app.ScreenMode, 9);
  // Phase 1 sets the game screen up anew, unlike going back into a running game, which resumes at
  // phase 2.
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_EQ(app.LoadReturnMode, 9);
}

TEST_F(SaveLoadScreen, RightClickAndEnterActLikeClicks) {
  Open(kLoadFromGame, 9);
  MoveTo(SlotX(5), SlotY(5));
  Frame();
  const int overs = Overs();
  // The pointer rests on a slot, yet the right click must go back and not load that slot.
  RightUp(SlotX(5), SlotY(5));
  Frame();
  EXPECT_EQ(app.ScreenPhase, 3) << "the back button's action";
  EXPECT_EQ(Overs(), overs);
  EXPECT_EQ(Clicks(), 1);
  // The right click has moved the pointer onto the back button, and the unchanged over count shows
  // that this move is silent.
  EXPECT_EQ(app.mouseState.x, 761);
  EXPECT_EQ(app.mouseState.y, 1);
  Frame();

  // A block of zeros in full length is enough for a load. Slot 5 reads save06.dat.
  ScratchDir::Write("save/save06.dat", std::string(7000, '\0'));
  Open(kLoadFromGame, 9);
  MoveTo(20, 580);
  Frame();
  // Enter works in two steps like a mouse button: the press marks the slot under the pointer, and
  // the lift carries out the action.
  PressKey(DIK_RETURN);
  Frame();
  LiftKey(DIK_RETURN);
  Frame();
  EXPECT_EQ(app.ScreenPhase, 2) << "Enter over nothing does nothing";
  MoveTo(SlotX(5), SlotY(5));
  PressKey(DIK_RETURN);
  Frame();
  EXPECT_EQ(app.SlotPressedIndex, 6);
  LiftKey(DIK_RETURN);
  Frame();
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_EQ(app.saveState.resumeFlag, 1);
}

TEST_F(SaveLoadScreen, TheButtonsShowTheirImagesOnlyFromTheGame) {
  Open(kLoadFromGame, 9);
  MoveTo(770, 10);
  Frame();
  EXPECT_EQ(app.SaveLoadHoverIndex, 3);
  EXPECT_STREQ(Layer(4)->imagePath, "data/if/if05btn_togame_o.png");
  // The hover picture is 40 by 40 and flat red, so one pixel inside the button tells whether it is
  // shown.
  EXPECT_EQ(Pixel(780, 20), kRed);
  MoveTo(100, 540);  // the choice-save button, greyed: no image
  Frame();
  EXPECT_EQ(app.SaveLoadHoverIndex, 0);
  EXPECT_EQ(Layer(4)->motion, SystemMotion(app, kSysHide0ms));
  app.ScreenPhase = 3;
  Frame();

  Open(kLoadFromTitle, 8);
  const int overs = Overs();
  MoveTo(770, 10);
  Frame();
  // From the title the back button gives neither picture nor sound on hover, although the release
  // below still leaves.
  EXPECT_EQ(app.SaveLoadHoverIndex, 0);
  EXPECT_EQ(Overs(), overs);
  EXPECT_NE(Pixel(780, 20), kRed);
  LeftUp(770, 10);
  Frame();
  EXPECT_EQ(app.ScreenPhase, 3) << "the back button still works";
  Frame();
  EXPECT_EQ(app.ScreenMode, 8);
  // The title gets a full set-up, as no screen is waiting beneath.
  EXPECT_EQ(app.ScreenPhase, 1);
}

TEST_F(SaveLoadScreen, TheMiddleButtonSwitchesTwinsInPlaceOnlyFromTheGame) {
  Open(kLoadFromGame, 9);
  // Kept to prove that the twin takes over the same manager instead of building another.
  CDXLAYERMANAGER* layers = app.SaveLoadLayers;
  ClickAt(500, 540);
  EXPECT_EQ(app.ScreenMode, kSave);
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_EQ(Clicks(), 1);
  Frame();  // the save screen's set-up on the same layers
  EXPECT_EQ(app.SaveLoadLayers, layers);
  EXPECT_STREQ(Layer(2)->imagePath, "data/if/if04btn_toload_n.png");
  // The set-up starts the input delay again, so ten more frames must pass before the next click
  // counts.
  EXPECT_EQ(app.SaveLoadInputDelay, 0);
  Frames(10);
  ClickAt(500, 540);
  EXPECT_EQ(app.ScreenMode, kLoadFromGame);
  Frame();
  app.ScreenPhase = 3;
  Frame();

  Open(kLoadFromTitle, 8);
  ClickAt(500, 540);
  EXPECT_EQ(app.ScreenMode, kLoadFromTitle) << "hidden from the title";
  // One click for each of the two switches above; the hidden button adds none.
  EXPECT_EQ(Clicks(), 2);
}

TEST_F(SaveLoadScreen, TheChoiceSaveLoadsOnceRequestedAndNotWhileHidden) {
  SaveState saved{};
  saved.resumeLine = 9;
  ScratchDir::Write("save/savesel.dat", Block(saved));
  struct Case {
    int mode, returnMode, request;
    bool loads;
  };
  // Any of the non-zero requests tried here enables the button in a game, on the save screen as
  // well. From the title it stays dead even with a request of 1.
  const Case cases[] = {{kLoadFromGame, 9, 0, false}, {kLoadFromGame, 9, 1, true}, {kSave, 9, 2, true},
                        {kLoadFromTitle, 8, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " request " << c.request);
    app.ChoiceSaveRequest = c.request;
    // Clears the 9 that an earlier case may have loaded, so the check on the resume line speaks
    // for this case alone.
    app.saveState = SaveState{};
    Open(c.mode, c.returnMode);
    ClickAt(100, 540);
    EXPECT_EQ(app.ScreenPhase, c.loads ? 3 : 2);
    EXPECT_EQ(app.saveState.resumeLine, c.loads ? 9 : 0);
    app.ScreenPhase = 3;
    Frame();
  }
  std::remove("save/savesel.dat");
  app.ChoiceSaveRequest = 1;
  Open(kLoadFromGame, 9);
  const int clicks = Clicks();
  ClickAt(100, 540);
  EXPECT_EQ(app.ScreenPhase, 2) << "no choice save on disk";
  // Unlike an empty slot, which is silent, this button sounds its click even though nothing is
  // loaded.
  EXPECT_EQ(Clicks(), clicks + 1);
}

// A file the game did not write whole (cut short by a crash or a full disk)
// is refused before anything is stopped: the screen, the music and a game
// beneath it stay, and the screen goes on working.
TEST_F(SaveLoadScreen, ASaveCutShortIsRefusedFromTheTitleAndFromTheGame) {
  SaveState whole{};
  std::strcpy(whole.scenarioScript, "data/scp/02_story.txt");
  whole.choiceListOpen = 1;
  // The cut lies well behind the script name near the start of the block, so a load that took over
  // part of the file would show in the state comparison.
  const std::string cut = Block(whole).substr(0, 3000);
  ScratchDir::Write("data/bgm/BGM01.ogg", ToneOgg(4000));
  ASSERT_EQ(app.StreamChannels[0].Create(&app.soundDevice, "data/bgm/BGM01.ogg", 2, 16, 5), 1);
  struct Case {
    int mode, returnMode;
    const char* file;
    std::string bytes;
    int x, y;
  };
  // Covers both load modes, a file of 0 bytes, and the choice save opened from the save screen
  // through its button at 100, 540.
  const Case cases[] = {
      {kLoadFromTitle, 8, "save/save01.dat", cut, SlotX(0), SlotY(0)},
      {kLoadFromGame, 9, "save/save01.dat", cut, SlotX(0), SlotY(0)},
      {kLoadFromGame, 9, "save/save12.dat", "", SlotX(11), SlotY(11)},
      {kSave, 9, "save/savesel.dat", cut, 100, 540},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " " << c.file << " of " << c.bytes.size());
    ScratchDir::Write(c.file, c.bytes);
    app.StreamChannels[0].Play(0, 0);
    if (c.returnMode == 9) StartGame();
    // Keeps the choice button active, which the last case clicks.
    app.ChoiceSaveRequest = 2;
    std::strcpy(app.saveState.scenarioScript, "data/scp/01_running.txt");
    // Taken before Open, so neither the set-up nor the refused load may alter the state.
    const SaveState running = app.saveState;
    backend.boxes.clear();
    Open(c.mode, c.returnMode);
    ClickAt(c.x, c.y);

    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].caption, "エラー");
    EXPECT_EQ(backend.boxes[0].text, "ロードできませんでした。");
    EXPECT_EQ(backend.boxes[0].flags, platform::MB_OK | platform::MB_ICONERROR);
    EXPECT_EQ(backend.boxes[0].owner, app.mainWindow);
    EXPECT_EQ(app.ScreenMode, c.mode);
    EXPECT_EQ(app.ScreenPhase, 2);
    EXPECT_EQ(Block(app.saveState), Block(running));
    EXPECT_EQ(app.StreamChannels[0].playing, 1) << "the music plays on";
    if (c.returnMode == 9) {
      EXPECT_NE(app.SceneLayers, nullptr) << "the game beneath is kept";
      EXPECT_EQ(app.ScriptList.size(), 1u);
    }

    RightUp(10, 10);
    // One frame takes the right click and the second one leaves.
    Frames(2);
    EXPECT_EQ(app.ScreenMode, c.returnMode) << "back works";
    EXPECT_EQ(app.ScreenPhase, c.returnMode == 9 ? 2 : 1);
    EXPECT_EQ(app.saveState.resumeFlag, 0);
    if (c.returnMode == 9) {
      EXPECT_NE(app.SceneLayers, nullptr);
      EXPECT_EQ(app.ScriptList.size(), 1u);
    }
    app.ScreenMode = 0;  // what the returns lead to is not this test's
    // Clears what StartGame built; otherwise the next case would count two scripts instead of one.
    EndRunningStory(app);
    std::remove(c.file);
  }
}

namespace {

// A file-size limit stands in for a full disk: a write past it fails
// (SIGXFSZ ignored) instead of ending the process. Restored when it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    // Lowers the soft limit alone. An ordinary process may raise that again up to the hard limit,
    // but could not undo a lowered hard limit.
    limit.rlim_cur = std::min(bytes, previous_.rlim_max);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    // The signal is handled again only after the old limit is back, so no write can meet the small
    // limit with the default action, which ends the process.
    std::signal(SIGXFSZ, handler_);
  }
  // A copy would restore the limit and the handler a second time.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*handler_)(int) = SIG_DFL;
};

enum class WriteFault { ReadOnlyFile, FullDisk };

// Runs the test below once for each way of failing, on top of the same fixture.
class FailedSave : public SaveLoadScreen, public ::testing::WithParamInterface<WriteFault> {};

}  // namespace

// The player saves over slot 1 and the write fails: told so, they find the
// slot's old date, the last save slot as it was, and the old game in it.
TEST_P(FailedSave, KeepsTheOldDateAndTheOldGame) {
  SaveState old{};
  std::strcpy(old.scenarioScript, "data/scp/01_old.txt");
  old.resumeLine = 12;
  ScratchDir::Write("save/save01.dat", Block(old));
  SlotList dates{};
  dates.SetEmpty();
  dates.SetDate(1, 2006, 2, 3, 4, 5, 6);
  const std::string list(reinterpret_cast<const char*>(&dates), sizeof dates);
  ScratchDir::Write("save/svl01.dat", list);
  if (GetParam() == WriteFault::ReadOnlyFile) ::chmod("save/save01.dat", 0444);
  // A successful save into slot 0 would store 0 here, so a 5 that survives shows that nothing was
  // recorded.
  app.configData.lastSaveSlot = 5;
  app.configData.lastSavePage = 0;

  StartGame();
  std::strcpy(app.saveState.scenarioScript, "data/scp/02_new.txt");
  Open(kSave, 9);
  MoveTo(500, 580);  // off the slots: the overlay does not hide the date
  Frame();
  // The whole picture is kept, which catches any change on the screen and not just in the date.
  const std::vector<std::uint32_t> shown = backend.graphics.lastFrame;
  backend.boxAnswers.push_back(platform::IDYES);  // overwrite?
  {
    // 4096 bytes are too few for a save block but enough for the 1280-byte slot list, so the list
    // stays unchanged by order of work and not by the limit. The limit ends with this scope,
    // before the files are examined.
    const FileSizeLimit limit(GetParam() == WriteFault::FullDisk ? 4096 : RLIM_INFINITY);
    ClickAt(SlotX(0), SlotY(0));
  }
  ASSERT_EQ(backend.boxes.size(), 2u);
  EXPECT_EQ(backend.boxes[0].text, "上書きしますか？");
  EXPECT_EQ(backend.boxes[1].caption, "エラー");
  EXPECT_EQ(backend.boxes[1].text, "セーブできませんでした。");
  EXPECT_EQ(backend.boxes[1].flags, platform::MB_OK | platform::MB_ICONERROR);
  EXPECT_EQ(backend.boxes[1].owner, app.mainWindow);
  EXPECT_EQ(app.ScreenPhase, 2) << "the save screen stays";
  EXPECT_EQ(ScratchDir::Read("save/save01.dat"), Block(old));
  EXPECT_EQ(ScratchDir::List("save"), "save01.dat svl01.dat") << "no temporary is left";
  EXPECT_EQ(ScratchDir::Read("save/svl01.dat"), list);
  EXPECT_STREQ(app.slotList.Entry(1), "2006/02/03 04:05:06");
  EXPECT_EQ(app.configData.lastSaveSlot, 5);
  EXPECT_EQ(app.configData.lastSavePage, 0);
  // Back to the spot where the first picture was taken, so the overlay can't make the two differ.
  MoveTo(500, 580);
  Frame();
  EXPECT_EQ(backend.graphics.lastFrame, shown) << "the slot shows its old date";

  // The old game is still there to load.
  ClickAt(500, 540);  // to the load screen
  // One set-up frame for the twin screen and the ten that ignore input.
  Frames(11);
  ClickAt(SlotX(0), SlotY(0));
  EXPECT_EQ(app.ScreenPhase, 3);
  EXPECT_STREQ(app.saveState.scenarioScript, "data/scp/01_old.txt");
  EXPECT_EQ(app.saveState.resumeLine, 12);
}

INSTANTIATE_TEST_SUITE_P(Ways, FailedSave, ::testing::Values(WriteFault::ReadOnlyFile, WriteFault::FullDisk),
                         [](const ::testing::TestParamInfo<WriteFault>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // fault is spelled out as one word.
                           return std::string(info.param == WriteFault::ReadOnlyFile ? "ReadOnlyFile" : "FullDisk");
                         });
