/*
 * Checks the records the game keeps on disk (settings, save blocks and the slot list), then the
 * backlog record and what shutdown stores. The files are raw memory images of the structures, so
 * tests compare Bytes of an object with the file, and field offsets and sizes are part of the
 * format. Each file test starts in its own ScratchDir, where the presence or absence of a folder
 * or file selects the path under test. The loaders for settings and slots return 0 when a file was
 * read and 1 when defaults were created and stored.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "game/app/backlog.h"
#include "game/app/capp.h"
#include "game/app/config_data.h"
#include "game/app/save_state.h"
#include "game/app/settings_file.h"
#include "game/app/slot_list.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/scratch_dir.h"
#include "tools/pack_writer.h"

namespace {

// Copies the object's memory as it stands, padding included, so it suits only plain records
// without pointers or owning members.
template <typename T>
std::string Bytes(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

// Copies the bytes out instead of casting, so the offset need not be aligned. The caller must
// leave four bytes after it.
std::int32_t IntAt(const std::string& bytes, std::size_t offset) {
  std::int32_t v;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

}  // namespace

TEST(ConfigFile, AFreshStartStoresTheDefaults) {
  ScratchDir dir;
  ScratchDir::MakeDir("config");
  ConfigData config;
  ASSERT_EQ(LoadConfigFile(&config), 1);
  const std::string file = ScratchDir::Read("config/conf.dat");
  ASSERT_EQ(file.size(), 84356u);
  float music;
  std::memcpy(&music, file.data(), 4);
  EXPECT_EQ(music, 0.9f);
  // Pairs of byte offset and expected int. They pin the layout: a field that is added, resized or
  // moved shifts the later offsets and breaks old files.
  const std::pair<std::size_t, int> ints[] = {
      {16, 5},   {20, 300}, {24, 1},  {28, 0},  {36, 74}, {40, 74},  {44, 7},  {48, 0},    {60, 74},
      {64, 74},  {68, 74},  {72, 74}, {76, 12}, {80, 13}, {84, 0},   {88, 103}, {92, 50}, {84352, 0},
  };
  for (const auto& [offset, value] : ints) EXPECT_EQ(IntAt(file, offset), value) << offset;
  // The flag tables fill everything from 96 up to the last int at 84352, and a fresh start has no
  // flag set.
  EXPECT_EQ(file.substr(96, 84352 - 96), std::string(84352 - 96, '\0'));
  EXPECT_EQ(file, Bytes(config));

  ConfigData again;
  EXPECT_EQ(LoadConfigFile(&again), 0);
  EXPECT_EQ(Bytes(again), file);
}

TEST(ConfigFile, AShortFileFillsOnlyItsLength) {
  ScratchDir dir;
  // Eight bytes cover exactly the first two floats; voiceLevel and all after it lie past the end
  // of the file.
  const float levels[2] = {0.25f, 0.5f};
  ScratchDir::Write("config/conf.dat", std::string(reinterpret_cast<const char*>(levels), sizeof levels));
  ConfigData config;
  ASSERT_EQ(LoadConfigFile(&config), 0);
  EXPECT_EQ(config.musicLevel, 0.25f);
  EXPECT_EQ(config.scriptSeLevel, 0.5f);
  EXPECT_EQ(config.voiceLevel, 0.0f);
  EXPECT_EQ(config.textSpeed, 0);  // a missing tail reads as 0, not as the default
  EXPECT_EQ(ScratchDir::Read("config/conf.dat").size(), 8u);  // reading writes nothing
}

TEST(ConfigFile, WithoutAFileToStoreTheDefaultsStayInMemory) {
  ScratchDir dir;
  ConfigData config;
  EXPECT_EQ(LoadConfigFile(&config), 2);  // no config folder
  EXPECT_EQ(config.textSpeed, 5);
  EXPECT_FALSE(ScratchDir::Exists("config"));
}

TEST(ConfigFile, AFileThatCannotBeReadIsNotOverwritten) {
  // Permission bits do not stop root, so the read would succeed and the case could not arise.
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  ScratchDir dir;
  ScratchDir::Write("config/conf.dat", "secret");
  ::chmod("config/conf.dat", 0200);
  ConfigData config;
  // A file that exists but cannot be opened counts like a missing folder: the defaults are used in
  // memory and nothing is stored. Treating it as absent would replace the player's settings.
  EXPECT_EQ(LoadConfigFile(&config), 2);
  EXPECT_EQ(config.boxImageNumber, 50);
  ::chmod("config/conf.dat", 0600);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), "secret");
}

TEST(ConfigFile, DamagedValuesAreBroughtIntoTheirRanges) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct LevelCase {
    float stored, music, voice;  // voice's default differs
  } levels[] = {{0.5f, 0.5f, 0.5f}, {nan, 0.9f, 1.0f}, {-nan, 0.9f, 1.0f}, {inf, 1, 1}, {-inf, 0, 0},
                {1.5f, 1, 1}, {-0.25f, 0, 0}, {0, 0, 0}, {1, 1, 1}};
  // Numbers outside 0 to 1 go to the nearer end, infinities included: 1.5 becomes 1 and -0.25
  // becomes 0. NaN has no nearer end, so it takes the field's default, 0.9 or, for the voice, 1.0.
  for (const LevelCase& c : levels) {
    SCOPED_TRACE(c.stored);
    ConfigData config{};
    config.musicLevel = config.scriptSeLevel = config.systemSeLevel = config.voiceLevel = c.stored;
    config.ClampToRanges();
    EXPECT_EQ(config.musicLevel, c.music);
    EXPECT_EQ(config.scriptSeLevel, c.music);
    EXPECT_EQ(config.systemSeLevel, c.music);
    EXPECT_EQ(config.voiceLevel, c.voice);
  }
  struct IntCase {
    int stored, position, textSpeed, page;
  } ints[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {7, 7, 7, 1}, {8, 8, 7, 1}, {148, 148, 7, 1}, {149, 148, 7, 1},
              {-1, 0, 0, 1}, {INT_MAX, 148, 7, 1}, {INT_MIN, 0, 0, 1}};
  // Slider positions are held to 0..148 and the text speed to 0..7, so 149 gives 148 and 7. The
  // page differs: 0 is kept, while the other stored values here, even negative ones, end as 1.
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.stored);
    ConfigData config{};
    config.textSliderPos = config.musicSliderPos = config.seSliderPos = config.voiceSliderPos = c.stored;
    config.textSpeed = config.lastSavePage = c.stored;
    config.autoSliderValue = config.autoWait = config.spareSliderPos = c.stored;
    config.ClampToRanges();
    for (int position : {config.textSliderPos, config.musicSliderPos, config.seSliderPos, config.voiceSliderPos})
      EXPECT_EQ(position, c.position);
    EXPECT_EQ(config.textSpeed, c.textSpeed);
    EXPECT_EQ(config.lastSavePage, c.page) << "0, never saved, is raised to 1 where it is used";
    EXPECT_EQ(config.autoSliderValue, c.stored) << "kept in its stored form";
  }
}

TEST(SettingsFile, WritesOnlyWhatDiffersFromTheFile) {
  ScratchDir dir;
  ScratchDir::MakeDir("config");
  // Store compares with the contents this object last loaded whole or wrote, not with the file on
  // disk. That is why the markers put behind its back below survive.
  SettingsFile settings;
  ConfigData config;
  ASSERT_EQ(settings.Load(&config), 1);
  const std::string defaults = ScratchDir::Read("config/conf.dat");

  // A marker in the file shows whether it was written.
  ScratchDir::Write("config/conf.dat", "marker");
  EXPECT_EQ(settings.Store(config), 0);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), "marker") << "the defaults just stored";
  config.textSpeed = 2;
  EXPECT_EQ(settings.Store(config), 0);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), Bytes(config));
  ScratchDir::Write("config/conf.dat", "marker");
  EXPECT_EQ(settings.Store(config), 0);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), "marker") << "what was written last";

  // Read whole: known. Read short: written at the next store.
  ScratchDir::Write("config/conf.dat", defaults);
  ASSERT_EQ(settings.Load(&config), 0);
  ScratchDir::Write("config/conf.dat", "marker");
  settings.Store(config);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), "marker");
  // The 100 bytes load with a zeroed tail, so the record in memory is longer than what the file
  // holds. Store must not take it as already written, or the file would stay short.
  ScratchDir::Write("config/conf.dat", defaults.substr(0, 100));
  ASSERT_EQ(settings.Load(&config), 0);
  settings.Store(config);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat").size(), 84356u);

  // A failed write leaves the file as it was, and it is tried again.
  std::filesystem::remove_all("config");
  config.textSpeed = 3;
  // A failed store must not be remembered as written; otherwise the retry with the same values
  // would be skipped.
  EXPECT_NE(settings.Store(config), 0);
  ScratchDir::MakeDir("config");
  EXPECT_EQ(settings.Store(config), 0);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), Bytes(config));
}

TEST(ConfigFile, FlagAccessorsStayInsideTheTables) {
  ConfigData config{};
  const auto offset = [&](const int* p) { return reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(&config); };
  // The read flags follow 84 rows of CG flags and 72 rows of scene flags, 120 bytes each: 96 +
  // 10080 + 8640 = 18816, and 4 * 16383 more gives 84348, the last int before the one at 84352.
  EXPECT_EQ(offset(config.ReadFlag(16383)), 84348);
  EXPECT_EQ(offset(config.CgFlag(1, 0)), 96 + 120);
  EXPECT_EQ(offset(config.SceneFlag(65, 1)), 10176 + 120 * 65 + 4);
  EXPECT_EQ(config.ReadFlag(16384), nullptr);
  EXPECT_EQ(config.ReadFlag(-1), nullptr);
  EXPECT_EQ(config.CgFlag(84, 0), nullptr);
  // The column needs its own check: 30 ints fill a row, so CgFlag(0, 30) would otherwise point at
  // CgFlag(1, 0).
  EXPECT_EQ(config.CgFlag(0, 30), nullptr);
  EXPECT_EQ(config.SceneFlag(72, 0), nullptr);
  EXPECT_EQ(config.SceneFlag(0, -1), nullptr);
}

TEST(SaveFile, ABlockWrittenAndReadBackIsTheSame) {
  ScratchDir dir;
  ScratchDir::MakeDir("save");
  // Zeroing first gives every byte a known value, including the text after each terminator, since
  // the whole block is written.
  SaveState state{};
  state.resumeLine = 123;
  std::strcpy(state.scenarioScript, "data/scp/main.txt");
  std::strcpy(state.messageText, "「こんにちは」");
  state.messageId = 16383;
  std::strcpy(state.musicRecord.file, "data/bgm/BGM03.ogg");
  state.musicRecord.playing = 1;
  state.musicRecord.loop = 1;
  std::strcpy(state.LayerName(31), "bg");
  *state.RouteFlag(SaveState::Kobetu) = 1;
  state.localClear = 1;
  ASSERT_EQ(WriteSaveFile(state, "save/save01.dat"), 0);
  const std::string file = ScratchDir::Read("save/save01.dat");
  ASSERT_EQ(file.size(), 7000u);
  // Offset 6996 holds the last int of the 7000 byte block.
  EXPECT_EQ(IntAt(file, 6964 + 4 * 8), 1);
  // Layer names are 64 bytes apart from 2864, so entry 31 starts at 4848. The third byte compared
  // is the terminator.
  EXPECT_EQ(file.substr(2864 + 64 * 31, 3), std::string("bg\0", 3));

  SaveState loaded;
  // A non-zero fill makes any byte the reader fails to set show up in the comparison.
  std::memset(&loaded, 0x55, sizeof loaded);
  ASSERT_EQ(ReadSaveFile(&loaded, "save/save01.dat"), 0);
  EXPECT_EQ(Bytes(loaded), file);
}

TEST(SaveFile, ShortMissingAndPackedFiles) {
  ScratchDir dir;
  ScratchDir::Write("save/save02.dat", std::string("\x01\0\0\0\x07\0\0\0", 8));
  std::string archive;
  ASSERT_TRUE(tools::BuildPack(1, {{"savesel.dat", std::string(7000, '\0'), {}}}, &archive));
  // The packed block starts at 12 + 72 = 84 and resumeLine lies 4 bytes into it, so byte 88 is its
  // low byte and makes the value 9.
  archive[12 + 72 + 4] = 9;  // resumeLine of the packed block
  ScratchDir::Write("save.cab", archive);

  SaveState state;
  std::memset(&state, 0x55, sizeof state);
  // A short save is refused and the state zeroed, even the part that was read, unlike the
  // settings, which keep a short file's values. The limit is exact: 6999 bytes still fail.
  EXPECT_EQ(ReadSaveFile(&state, "save/save02.dat"), kShortSaveFile) << "the game writes whole blocks only";
  EXPECT_EQ(Bytes(state), std::string(7000, '\0'));
  ScratchDir::Write("save/save02.dat", std::string(6999, '\x01'));
  EXPECT_EQ(ReadSaveFile(&state, "save/save02.dat"), kShortSaveFile);
  EXPECT_EQ(Bytes(state), std::string(7000, '\0'));
  ScratchDir::Write("save/save02.dat", std::string(7000, '\0') + "tail");
  EXPECT_EQ(ReadSaveFile(&state, "save/save02.dat"), 0) << "bytes past the block are not looked at";

  // Dirties the state first, to show that a missing file also leaves it zeroed rather than holding
  // the previous save.
  state.resumeFlag = 5;
  EXPECT_EQ(ReadSaveFile(&state, "save/save03.dat"), 4);
  EXPECT_EQ(Bytes(state), std::string(7000, '\0'));

  // The save folder has no savesel.dat, so the block comes out of save.cab.
  ASSERT_EQ(ReadSaveFile(&state, "save/savesel.dat"), 0);
  EXPECT_EQ(state.resumeLine, 9);
}

TEST(SaveFile, TextsWithoutTerminatorAreCut) {
  ScratchDir dir;
  // With no zero byte anywhere, every text runs into the next field until the reader ends it in
  // its last byte. A 64 byte field therefore keeps 63 characters and the 256 byte messageText 255.
  ScratchDir::Write("save/save04.dat", std::string(7000, 'x'));
  SaveState state;
  ASSERT_EQ(ReadSaveFile(&state, "save/save04.dat"), 0);
  const std::pair<const char*, std::size_t> texts[] = {
      {state.scenarioScript, 63}, {state.messageMotion, 63}, {state.messageLayer, 63},
      {state.messageText, 255},   {state.voiceMotion, 63},   {state.voiceFile, 63},
      {state.musicRecord.file, 63}, {state.se1Record.file, 63}, {state.se2Record.file, 63},
      {state.LayerMotion(0), 63}, {state.LayerName(17), 63},  {state.LayerImage(31), 63},
  };
  for (const auto& [text, length] : texts) EXPECT_EQ(std::strlen(text), length);
  EXPECT_EQ(state.messageId, 0x78787878);  // values are the reader's to check
  EXPECT_EQ(state.LayerMotion(32), nullptr);
  EXPECT_EQ(state.LayerImage(-1), nullptr);
  EXPECT_EQ(state.RouteFlag(9), nullptr);
}

TEST(SlotListFile, MissingGivesEmptySlotsThatAreStored) {
  ScratchDir dir;
  ScratchDir::MakeDir("save");
  SlotList list;
  ASSERT_EQ(LoadSlotList(&list), 1);
  const std::string file = ScratchDir::Read("save/svl01.dat");
  ASSERT_EQ(file.size(), 1280u);
  for (int slot = 0; slot < 20; ++slot) {
    // Each entry is 64 bytes: 19 characters of empty date and 45 zeros.
    EXPECT_EQ(file.substr(64 * slot, 64), std::string("----/--/-- --:--:--") + std::string(45, '\0')) << slot;
  }
  // Slots count from 1 to 20, so slot 3 is the entry at byte 128, and 0 and 21 are refused below.
  // Single digits are padded with a zero.
  list.SetDate(3, 2006, 2, 3, 4, 5, 6);
  EXPECT_STREQ(list.Entry(3), "2006/02/03 04:05:06");
  ASSERT_EQ(StoreSlotList(list), 0);
  SlotList again;
  ASSERT_EQ(LoadSlotList(&again), 0);
  EXPECT_EQ(Bytes(again), Bytes(list));
  EXPECT_EQ(list.Entry(0), nullptr);
  EXPECT_EQ(list.Entry(21), nullptr);
}

TEST(SlotListFile, DatesWithoutTerminatorAreCut) {
  ScratchDir dir;
  ScratchDir::Write("save/svl01.dat", std::string(1280, '9'));
  SlotList list;
  ASSERT_EQ(LoadSlotList(&list), 0);
  // The last of the 64 bytes becomes the terminator; without it the final slot would be read past
  // the end of the list.
  for (int slot = 1; slot <= 20; ++slot) EXPECT_EQ(std::strlen(list.Entry(slot)), 63u);
}

// The ring has entries 0 to 99. Accessors give null outside it, so a caller must test the result
// before using it.
TEST(BacklogRecord, EntriesOutsideTheRingAreRefused) {
  Backlog backlog{};
  std::strcpy(backlog.Text(99), "last");
  *backlog.Used(99) = 1;
  EXPECT_EQ(backlog.Text(-1), nullptr);  // what CursorRing::Get gives when empty
  EXPECT_EQ(backlog.Voice(100), nullptr);
  EXPECT_EQ(backlog.Used(100), nullptr);
  backlog.Clear();
  EXPECT_EQ(Bytes(backlog), std::string(sizeof backlog, '\0'));
}

TEST(AppShutdown, StoresTheSettingsAndRemovesTheTemporaryCopies) {
  ScratchDir dir;
  ScratchDir::MakeDir("config");
  ScratchDir::Write("v.ogg", "voice");
  platform::HeadlessBackend backend;
  auto app = std::make_unique<CAPP>();
  // Shutdown stores the settings only after a load, so this step must come first.
  ASSERT_EQ(app->settingsFile.Load(&app->configData), 1);  // as the boot does
  app->configData.textSpeed = 2;
  *app->configData.ReadFlag(10) = 1;
  app->BacklogRing = new CursorRing;
  app->BacklogRing->Init(3, 0);
  ASSERT_EQ(app->SoundFileHolders[0].Open("v.ogg"), 0);
  ASSERT_EQ(app->SoundFileHolders[0].MakeTempFile(1), 0);
  // The name is copied now because the holder may no longer give it once Shutdown has removed the
  // file.
  const std::string temp = app->SoundFileHolders[0].FileName();

  EXPECT_EQ(app->Shutdown(), 0);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), Bytes(app->configData));
  // The pointer must be cleared as well as deleted, because Shutdown is called a second time
  // below.
  EXPECT_EQ(app->BacklogRing, nullptr);
  EXPECT_FALSE(ScratchDir::Exists(temp));

  // Without the folder the write fails silently.
  std::filesystem::remove_all("config");
  EXPECT_EQ(app->Shutdown(), 0);
  EXPECT_FALSE(ScratchDir::Exists("config"));
}

TEST(AppShutdown, BeforeTheBootReadTheSettingsTheFileIsKept) {
  ScratchDir dir;
  ScratchDir::MakeDir("config");
  ConfigData player;
  player.SetDefaults();
  // Differs from the default of 5, so a file overwritten with defaults would be noticed.
  player.textSpeed = 1;
  ScratchDir::Write("config/conf.dat", Bytes(player));
  platform::HeadlessBackend backend;
  auto app = std::make_unique<CAPP>();
  // Nothing was loaded, so configData does not hold the player's values, and storing it would lose
  // them.
  EXPECT_EQ(app->Shutdown(), 0);
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), Bytes(player));
}
