/*
 * Sets, repairs and moves the settings block, which lives on disk as its raw bytes. Loading passes
 * SetDefaults to the record loader, which calls it when the file was missing or could not be read.
 * ClampToRanges is a separate step that loading does not run, so a caller must apply it to a block
 * read from disk before using its values.
 */
#include "game/app/config_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/app/record_file.h"

namespace {

constexpr float kDefaultLevel = 0.9f, kDefaultVoiceLevel = 1.0f;

void ClampLevel(float& level, float fallback) {
  // A NaN compares false with both bounds, so clamp could not bring it into range; 1.7 becomes 1
  // and -0.2 becomes 0.
  level = std::isnan(level) ? fallback : std::clamp(level, 0.0f, 1.0f);
}

}  // namespace

void ConfigData::SetDefaults() {
  // Clears the fields not set below, the flag tables and globalClear among them; it must come
  // first or it would wipe the defaults.
  std::memset(this, 0, sizeof *this);
  musicLevel = kDefaultLevel;
  scriptSeLevel = kDefaultLevel;
  voiceLevel = kDefaultVoiceLevel;
  systemSeLevel = kDefaultLevel;
  textSpeed = 5;
  autoWait = 300;
  effectSpeed = 1;
  textSliderPos = 74;
  autoSliderValue = 74;
  skipSetting = 7;
  musicSliderPos = 74;
  seSliderPos = 74;
  voiceSliderPos = 74;
  spareSliderPos = 74;
  screenChoice = 12;
  effectsChoice = 13;
  fontChoice = 'g';
  boxImageNumber = 50;
}

void ConfigData::ClampToRanges() {
  ClampLevel(musicLevel, kDefaultLevel);
  ClampLevel(scriptSeLevel, kDefaultLevel);
  ClampLevel(voiceLevel, kDefaultVoiceLevel);
  ClampLevel(systemSeLevel, kDefaultLevel);
  for (int* position : {&textSliderPos, &musicSliderPos, &seSliderPos, &voiceSliderPos})
    *position = std::clamp(*position, 0, kSliderMax);
  textSpeed = std::clamp(textSpeed, 0, kSlowestText);
  if (lastSavePage != 0) lastSavePage = 1;
}

int* ConfigData::CgFlag(int entry, int index) {
  if (entry < 0 || entry >= kCgEntries || index < 0 || index >= kFlagInts) return nullptr;
  return &CgFlags[entry][index];
}

int* ConfigData::SceneFlag(int entry, int index) {
  if (entry < 0 || entry >= kSceneEntries || index < 0 || index >= kFlagInts) return nullptr;
  return &SceneFlags[entry][index];
}

int* ConfigData::ReadFlag(int messageId) {
  if (messageId < 0 || messageId >= kReadFlags) return nullptr;
  return &ReadFlags[messageId];
}

int LoadConfigFile(ConfigData* config, const char* path, std::size_t* bytesRead) {
  return LoadRecordFile(path, config, [](ConfigData* c) { c->SetDefaults(); }, bytesRead);
}

int StoreConfigFile(const ConfigData& config, const char* path) {
  return WriteRecordFile(path, &config, sizeof config);
}
