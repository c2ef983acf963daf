/*
 * Runs the boot frames against a scratch folder and checks what they leave behind. The first frame
 * ends with ScreenMode at 5; the second reads or creates the settings and slot files, builds the
 * lasting objects and the layers shaped by those files, and passes on to mode 6. A test must
 * therefore write its changed or damaged files before that second frame. ConfigValueTable links
 * stored settings to the screen: its rows share their index with the configuration layers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "engine/graphics/cdxstatictextlayer.h"
#include "engine/graphics/motion_list.h"
#include "engine/graphics/system_motions.h"
#include "engine/system/cdxinput.h"
#include "game/screens/config_layers.h"
#include "game/screens/screen_pattern.h"
#include "game/script/variable_table.h"
#include "tests/screens/screen_fixture.h"

using namespace Kestrune::GRAPHICS;

namespace {

class BootScreen : public ScreenFixture {
 protected:
  // The file holds the raw bytes of the structure, so comparing two of these strings compares all
  // fields, and any padding, at once.
  static std::string Stored(const ConfigData& config) {
    return std::string(reinterpret_cast<const char*>(&config), sizeof config);
  }
  static std::string EmptySlots() {
    std::string bytes;
    for (int slot = 0; slot < 20; ++slot) {
      // An entry fills exactly 64 bytes, with zero bytes after the text, so the whole list is 20 *
      // 64 = 1280 bytes.
      std::string entry(SlotList::kEmptySlot);
      entry.resize(64, '\0');
      bytes += entry;
    }
    return bytes;
  }
  static bool EndsWith(const char* text, const char* tail) {
    const std::size_t n = std::strlen(text), m = std::strlen(tail);
    // The length check comes first: with a tail longer than the text, text + n - m would point
    // before the string.
    return n >= m && std::strcmp(text + n - m, tail) == 0;
  }
  CDXLAYER* ConfigRow(int row) { return app.ConfigLayers->Layer(row); }
};

}  // namespace

TEST_F(BootScreen, TheSecondFrameCreatesTheLastingObjectsAndHandsOverToTheLogo) {
  Frame();
  EXPECT_EQ(app.ScreenMode, 5);
  EXPECT_EQ(app.BacklogRing, nullptr);
  const int closedBefore = backend.inputMethodClosed;
  app.LogoStep = 7;
  Frame();
  EXPECT_EQ(app.ScreenMode, 6);
  EXPECT_EQ(app.ScreenPhase, 1);
  EXPECT_EQ(app.LogoStep, 0);
  EXPECT_GT(backend.inputMethodClosed, closedBefore);
  ASSERT_NE(app.BacklogRing, nullptr);
  EXPECT_EQ(app.BacklogRing->capacity, 3);
  EXPECT_EQ(app.BacklogRing->cursor, 0);
  EXPECT_EQ(app.BacklogRing->upperBound, 100);
  EXPECT_NE(app.variableTable, nullptr);
  ASSERT_NE(app.InputObject, nullptr);
  EXPECT_NE(app.InputObject->keyboard, nullptr);
  ASSERT_NE(app.motionList, nullptr);
  EXPECT_EQ(app.motionList->FindMotion("sysResetParam"), 0);
  EXPECT_EQ(app.motionList->FindMotion("sysShowTerop"), 15);
  EXPECT_EQ(app.motionList->nextId, 16);
  EXPECT_EQ(app.SlotListPage, 1);
  EXPECT_EQ(app.ConfigLayersCreated, 1);
  for (std::uint32_t pixel : backend.graphics.lastFrame) ASSERT_EQ(pixel, 0xFFFFFFFFu) << "boot frames only clear";
}

TEST_F(BootScreen, AFreshStartWritesTheDefaultFilesAndTheNextStartReadsThemBack) {
  Boot();
  ASSERT_TRUE(ScratchDir::Exists("config/conf.dat"));
  const std::string conf = ScratchDir::Read("config/conf.dat");
  // Pins the size of the stored structure. A field added or widened shifts those after it, and
  // files stored earlier would be misread.
  ASSERT_EQ(conf.size(), 84356u);
  ConfigData defaults{};
  defaults.SetDefaults();
  EXPECT_EQ(conf, Stored(defaults));
  EXPECT_EQ(Stored(app.configData), Stored(defaults));
  EXPECT_EQ(ScratchDir::Read("save/svl01.dat"), EmptySlots());

  // A stored change survives the next start; the files are not rewritten.
  app.Shutdown();
  // While this is 1 the boot builds no configuration layers, so a second start within one test has
  // to clear it.
  app.ConfigLayersCreated = 0;
  ConfigData changed = defaults;
  changed.textSpeed = 2;
  changed.musicLevel = 0.0f;
  ScratchDir::Write("config/conf.dat", Stored(changed));
  SlotList slots{};
  slots.SetEmpty();
  slots.SetDate(3, 2006, 2, 3, 4, 5, 6);
  ScratchDir::Write("save/svl01.dat", std::string(reinterpret_cast<const char*>(&slots), sizeof slots));
  app.ScreenMode = 5;
  Frame();
  EXPECT_EQ(app.configData.textSpeed, 2);
  EXPECT_EQ(app.configData.musicLevel, 0.0f);
  EXPECT_STREQ(app.slotList.Entry(3), "2006/02/03 04:05:06");
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), Stored(changed));
}

TEST_F(BootScreen, TheStoredLevelsBecomeTheVolumeCategoryFactors) {
  ConfigData config{};
  config.SetDefaults();
  // Four different levels, so that two swapped categories would show. Script and system effects
  // have separate categories, 1 and 0.
  config.musicLevel = 0.0f;
  config.scriptSeLevel = 0.25f;
  config.systemSeLevel = 0.5f;
  config.voiceLevel = 0.75f;
  ScratchDir::Write("config/conf.dat", Stored(config));
  Boot();
  EXPECT_EQ(app.soundDevice.GetCategoryVolume(2), 0.0f);
  EXPECT_EQ(app.soundDevice.GetCategoryVolume(1), 0.25f);
  EXPECT_EQ(app.soundDevice.GetCategoryVolume(0), 0.5f);
  EXPECT_EQ(app.soundDevice.GetCategoryVolume(3), 0.75f);
}

TEST_F(BootScreen, WithoutItsFoldersTheDefaultsStayInMemoryAndTheBootGoesOn) {
  // std::remove takes away a directory only while it is empty, so this has to come before Boot
  // writes into them.
  std::remove("config");  // empty folders
  std::remove("save");
  Boot();
  EXPECT_FALSE(ScratchDir::Exists("config/conf.dat"));
  EXPECT_FALSE(ScratchDir::Exists("save/svl01.dat"));
  EXPECT_EQ(app.configData.autoWait, 300);
  EXPECT_STREQ(app.slotList.Entry(20), SlotList::kEmptySlot);
  EXPECT_EQ(app.ScreenMode, 6);
}

TEST_F(BootScreen, SlotDatesArePaintedIntoTwentyLayersInTwoColumns) {
  Frame();
  ScratchDir::Write("save/svl01.dat", EmptySlots());
  Frame();
  ASSERT_NE(app.SlotTextLayers, nullptr);
  EXPECT_EQ(app.SlotTextLayers->input, nullptr);
  ASSERT_EQ(app.SlotTextLayers->Count(), 20);
  // Ten rows to a column, 42 pixels apart: slot 10 is at 66 + 9 * 42 = 444, and slot 11 starts
  // again at 66 with x 467.
  const struct {
    const char* name;
    double x, y;
  } places[] = {{"lay_txt01", 122, 66}, {"lay_txt02", 122, 108}, {"lay_txt10", 122, 444},
                {"lay_txt11", 467, 66}, {"lay_txt20", 467, 444}};
  for (const auto& place : places) {
    CDXLAYER* layer = Named(app.SlotTextLayers, place.name);
    ASSERT_NE(layer, nullptr) << place.name;
    EXPECT_EQ(layer->kind, kLayerStaticText);
    EXPECT_EQ(X(*layer), place.x) << place.name;
    EXPECT_EQ(Y(*layer), place.y) << place.name;
    EXPECT_EQ(layer->width, 512);
    EXPECT_EQ(layer->height, 64);
    EXPECT_EQ(layer->motion, SystemMotion(app, kSysShow0ms));
  }
  // The load screen draws them over black: the dates' glyphs show light.
  app.SlotTextLayers->UpdateAll();
  // Render is called by itself, without a frame, so the layers are updated by hand before it and
  // the mode is set directly.
  app.ScreenMode = 10;
  app.Render();
  // Counts the pixels in a box of 240 by 30 whose blue byte is above 0x80, so smoothed glyph edges
  // count only when bright. The limits of 50 below ask for some text, not for exact glyph shapes.
  const auto whiteIn = [this](int x0, int y0) {
    int n = 0;
    for (int y = y0; y < y0 + 30; ++y)
      for (int x = x0; x < x0 + 240; ++x) n += (Pixel(x, y) & 0xFF) > 0x80;
    return n;
  };
  EXPECT_GT(whiteIn(122, 66), 50);
  EXPECT_GT(whiteIn(467, 444), 50);
  EXPECT_EQ(whiteIn(122, 20), 0);
}

TEST_F(BootScreen, DefaultSettingsChooseReadOnlySkipWindowAndEffectsOn) {
  Boot();
  ASSERT_NE(app.ConfigLayers, nullptr);
  ASSERT_EQ(app.ConfigLayers->Count(), 16);
  EXPECT_EQ(app.ConfigLayers->input, nullptr);
  for (int row = 0; row < 64; ++row) {
    // One table holds two kinds of entry. Slider rows keep a pixel position, 74 by default; the
    // other rows keep a state letter, 'c' for chosen or 'n' for normal, which for a button also
    // ends its image name.
    const int expected = row == 4 || row == 5 || row == 8 || row == 9 || row == 10 ? 74
                         : row == 0 || row == 7 || row == 12 || row == 13         ? 'c'
                                                                                   : 'n';
    EXPECT_EQ(app.ConfigValueTable[row], expected) << row;
  }
  for (int row : {1, 2, 3, 6, 11, 14}) EXPECT_TRUE(EndsWith(ConfigRow(row)->imagePath, "_n.png")) << row;
  for (int row : {7, 12, 13}) EXPECT_TRUE(EndsWith(ConfigRow(row)->imagePath, "_c.png")) << row;
  EXPECT_STREQ(ConfigRow(7)->imagePath, "data/if/if07btn_skip_kidoku_c.png");
  EXPECT_STREQ(ConfigRow(0)->imagePath, "data/if/if07bg_config.png");
  EXPECT_STREQ(ConfigRow(8)->imagePath, "data/if/if07btn_vol_bgm_n.png");
  EXPECT_STREQ(ConfigRow(15)->name, "if_temporary");
  EXPECT_STREQ(ConfigRow(15)->imagePath, "");
  EXPECT_EQ(ConfigRow(15)->motion, nullptr);
  EXPECT_EQ(X(*ConfigRow(12)), 515);
  EXPECT_EQ(Y(*ConfigRow(12)), 65);
  EXPECT_EQ(ConfigRow(12)->hitWidth, 91);
  EXPECT_EQ(ConfigRow(12)->hitHeight, 29);
  EXPECT_EQ(ConfigRow(0)->hitWidth, 800);

  CDXLAYER* sample = Named(app.SampleTextLayers, "SamTxt");
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(sample->kind, kLayerStaticText);
  EXPECT_EQ(X(*sample), 77);
  EXPECT_EQ(Y(*sample), 394);
  EXPECT_EQ(sample->width, 256);
  EXPECT_EQ(sample->height, 32);
}

TEST_F(BootScreen, StoredChoicesAndSliderPositionsShapeTheConfigurationLayers) {
  ConfigData config{};
  config.SetDefaults();
  // A choice setting stores the row number of the chosen button itself. Writing 6 marks row 6 and
  // leaves row 7, the default of that group, at 'n'.
  config.skipSetting = 6;
  config.screenChoice = 11;
  config.effectsChoice = 14;
  config.textSliderPos = 20;
  config.voiceSliderPos = 0;
  config.reservedChoice = 3;  // a reserved field names an entry too
  ScratchDir::Write("config/conf.dat", std::string(reinterpret_cast<const char*>(&config), sizeof config));
  Boot();
  for (int row : {6, 11, 14, 3}) EXPECT_EQ(app.ConfigValueTable[row], 'c') << row;
  for (int row : {7, 12, 13}) EXPECT_EQ(app.ConfigValueTable[row], 'n') << row;
  EXPECT_STREQ(ConfigRow(6)->imagePath, "data/if/if07btn_skip_all_c.png");
  EXPECT_STREQ(ConfigRow(3)->imagePath, "data/if/if07btn_togame_c.png");
  EXPECT_EQ(ConfigRow(4)->width, 20) << "a slider shows as many pixels as its position";
  // Only the drawn width follows the position; the hit area keeps the full 148 pixels, so the part
  // beyond the position still takes clicks.
  EXPECT_EQ(ConfigRow(4)->hitWidth, 148);
  EXPECT_EQ(ConfigRow(10)->width, 0);
  EXPECT_EQ(ConfigRow(8)->width, 74);
}

TEST_F(BootScreen, ChoicesOutsideTheValueTableFromADamagedFileAreIgnored) {
  ConfigData config{};
  config.SetDefaults();
  // One index far past the end, one negative, and 64, the first one past a table of 64 rows.
  config.skipSetting = 1 << 20;
  config.screenChoice = -5;
  config.effectsChoice = 64;
  ScratchDir::Write("config/conf.dat", std::string(reinterpret_cast<const char*>(&config), sizeof config));
  Boot();
  // A rejected choice does not bring back the default: rows 7, 12 and 13 are 'n' too. Row 0 is the
  // background and is left out, and slider rows hold positions instead of letters.
  for (int row = 1; row < 64; ++row) {
    if (IsConfigSlider(row)) continue;
    EXPECT_EQ(app.ConfigValueTable[row], 'n') << row;
  }
  EXPECT_EQ(app.ScreenMode, 6);
}

TEST_F(BootScreen, ConfigurationLayersThatExistAreNotBuiltAgain) {
  // The flag alone decides: it is set while no layers exist, and the boot still builds none. The
  // slot date layers do not depend on it.
  app.ConfigLayersCreated = 1;
  Boot();
  EXPECT_EQ(app.ConfigLayers, nullptr);
  EXPECT_EQ(app.SampleTextLayers, nullptr);
  EXPECT_NE(app.SlotTextLayers, nullptr);
}

// Settings from a damaged file: every level, position and speed the game
// uses lies in its range, and the first store repairs the file.
TEST_F(BootScreen, ADamagedSettingsFileStartsWithEveryValueInItsRange) {
  ConfigData config{};
  config.SetDefaults();
  // NaN fails every ordered comparison, so a plain clamp could let it through. It is read as 0.9,
  // while infinity is cut to 1.
  config.musicLevel = std::numeric_limits<float>::quiet_NaN();
  config.scriptSeLevel = std::numeric_limits<float>::infinity();
  config.voiceLevel = -3.0f;
  config.systemSeLevel = 1e30f;
  config.textSliderPos = INT_MAX;
  config.musicSliderPos = -1;
  config.seSliderPos = 149;
  config.voiceSliderPos = INT_MIN;
  config.autoSliderValue = INT_MAX;
  config.textSpeed = INT_MIN;
  config.lastSavePage = 7;
  ScratchDir::Write("config/conf.dat", Stored(config));
  Boot();
  const ConfigData& read = app.configData;
  EXPECT_EQ(read.musicLevel, 0.9f);
  EXPECT_EQ(read.scriptSeLevel, 1.0f);
  EXPECT_EQ(read.voiceLevel, 0.0f);
  EXPECT_EQ(read.systemSeLevel, 1.0f);
  for (unsigned category : {0u, 1u, 2u, 3u}) {
    const float factor = app.soundDevice.GetCategoryVolume(category);
    EXPECT_TRUE(factor >= 0 && factor <= 1) << category;
    const int volume = app.soundDevice.DeviceVolume(0, category);
    EXPECT_TRUE(volume >= -9600 && volume <= 0) << category;
  }
  // Listed in the order of the slider rows below, not of the assignments above: INT_MAX gives 148,
  // -1 gives 0, 149 gives 148 and INT_MIN gives 0.
  const int positions[] = {148, 148, 0, 148, 0};  // text, auto, music, effects, voice
  const int sliders[] = {4, 5, 8, 9, 10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(app.ConfigValueTable[sliders[i]], positions[i]) << sliders[i];
    EXPECT_EQ(ConfigRow(sliders[i])->width, positions[i]) << sliders[i];
  }
  EXPECT_EQ(read.textSpeed, 0);
  EXPECT_EQ(read.lastSavePage, 1);

  // Entering mode 8 stores the settings, so after one frame the file holds the repaired values.
  app.ScreenMode = 8;
  app.ScreenPhase = 1;
  Frame();
  EXPECT_EQ(ScratchDir::Read("config/conf.dat"), Stored(app.configData));
}

// The configuration screen stores the auto slider as position + 100; a
// fresh file holds the bare default.
TEST_F(BootScreen, TheAutoSliderComesBackWhereItWasLeft) {
  // Values from 100 up are read as position + 100 and smaller ones as bare positions, and the
  // result is held between 0 and 148: 160 gives 60, and 400 gives 300, then 148. 99 is the last
  // bare value and also the character code of 'c', so a slider row cannot be told from a chosen
  // button by its value.
  const std::pair<int, int> cases[] = {{74, 74}, {100, 0}, {160, 60}, {248, 148}, {99, 99},
                                       {400, 148}, {-5, 0}, {INT_MIN, 0}};
  for (const auto& [stored, position] : cases) {
    SCOPED_TRACE(stored);
    Restart();  // the last run stores its settings as it ends
    ConfigData config{};
    config.SetDefaults();
    config.autoSliderValue = stored;
    ScratchDir::Write("config/conf.dat", Stored(config));
    Boot();
    EXPECT_EQ(app.ConfigValueTable[5], position);
    EXPECT_EQ(ConfigRow(5)->width, position);
    EXPECT_EQ(app.configData.autoSliderValue, stored) << "kept as stored";
  }
}

TEST_F(BootScreen, TheStoredDisplayChoiceIsTheDisplayTheGameStartsIn) {
  for (const int choice : {11, 12}) {
    SCOPED_TRACE(choice);
    // Has to come before the write, because the run that ends here stores its own settings over
    // the file.
    Restart();
    ConfigData config{};
    config.SetDefaults();
    config.screenChoice = choice;
    ScratchDir::Write("config/conf.dat", Stored(config));
    Boot();
    EXPECT_EQ(app.fullScreen, choice == 11 ? 1 : 0);
    EXPECT_EQ(backend.presentation.fullScreen, choice == 11);
    EXPECT_EQ(app.ConfigValueTable[11], choice == 11 ? 'c' : 'n');
    EXPECT_EQ(app.ConfigValueTable[12], choice == 11 ? 'n' : 'c');
    EXPECT_EQ(app.displayModeChanged, 0);
  }
}
