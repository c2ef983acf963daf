#pragma once
// The settings block, stored as its raw 84,356-byte image in
// "config/conf.dat": volume levels, text and effect settings, the choices of
// the configuration screen, the CG, scene and read flags, the clear flag.
#include <bit>
#include <cstddef>

inline constexpr const char kConfigFile[] = "config/conf.dat";

struct ConfigData {
  static constexpr int kCgEntries = 84;
  static constexpr int kSceneEntries = 72;
  static constexpr int kFlagInts = 30;
  static constexpr int kReadFlags = 16384;

  float musicLevel;
  float scriptSeLevel;
  float voiceLevel;
  float systemSeLevel;
  int textSpeed;
  int autoWait;
  int effectSpeed;
  int lastSavePage;
  int lastSaveSlot;
  int textSliderPos;
  int autoSliderValue;
  int skipSetting;
  int reservedChoices[3];
  int musicSliderPos;
  int seSliderPos;
  int voiceSliderPos;
  int spareSliderPos;
  int screenChoice;
  int effectsChoice;
  int reservedChoice;
  int fontChoice;
  int boxImageNumber;
  int CgFlags[kCgEntries][kFlagInts];
  int SceneFlags[kSceneEntries][kFlagInts];
  int ReadFlags[kReadFlags];
  int globalClear;

  static constexpr int kSliderMax = 148;
  static constexpr int kSlowestText = 7;

  // The values a fresh start stores; everything else 0.
  void SetDefaults();
  // A stored block is outside input: each level into 0 to 1 (its default
  // when it is not a number), slider positions into 0 to 148, the text
  // speed into 0 to 7, and a last save page other than 0 or 1 becomes 1,
  // the one page there is.
  void ClampToRanges();

  // Null when an index is out of range, so values from scripts and files
  // never index outside the tables.
  int* CgFlag(int entry, int index);
  int* SceneFlag(int entry, int index);
  int* ReadFlag(int messageId);
};

static_assert(std::endian::native == std::endian::little, "records are stored as little-endian images");
static_assert(sizeof(ConfigData) == 84356);
static_assert(offsetof(ConfigData, textSpeed) == 16);
static_assert(offsetof(ConfigData, skipSetting) == 44);
static_assert(offsetof(ConfigData, reservedChoices) == 48);
static_assert(offsetof(ConfigData, musicSliderPos) == 60);
static_assert(offsetof(ConfigData, spareSliderPos) == 72);
static_assert(offsetof(ConfigData, reservedChoice) == 84);
static_assert(offsetof(ConfigData, fontChoice) == 88);
static_assert(offsetof(ConfigData, boxImageNumber) == 92);
static_assert(offsetof(ConfigData, CgFlags) == 96);
static_assert(offsetof(ConfigData, SceneFlags) == 10176);
static_assert(offsetof(ConfigData, ReadFlags) == 18816);
static_assert(offsetof(ConfigData, globalClear) == 84352);

// Reads the settings into a zeroed block: 0 read (a short file fills only
// its length, which `bytesRead` tells); 1 the file did not exist, so the
// defaults were set and stored; 2 the defaults are in memory only (no file
// could be made, or the file exists but cannot be read).
int LoadConfigFile(ConfigData* config, const char* path = kConfigFile, std::size_t* bytesRead = nullptr);
// The codes of CFILE::WriteWholeFile.
int StoreConfigFile(const ConfigData& config, const char* path = kConfigFile);
