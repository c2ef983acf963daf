#include "game/app/config_data.h"

#include <cstring>

#include "game/app/record_file.h"

void ConfigData::SetDefaults() {
  std::memset(this, 0, sizeof *this);
  musicLevel = 0.9f;
  scriptSeLevel = 0.9f;
  voiceLevel = 1.0f;
  systemSeLevel = 0.9f;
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

int LoadConfigFile(ConfigData* config, const char* path) {
  return LoadRecordFile(path, config, [](ConfigData* c) { c->SetDefaults(); });
}

int StoreConfigFile(const ConfigData& config, const char* path) {
  return WriteRecordFile(path, &config, sizeof config);
}
