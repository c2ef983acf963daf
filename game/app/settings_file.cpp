/*
 * Keeps a copy of the bytes known to be in the settings file, made or dropped by Load, so that
 * Store can skip writes that change nothing.
 */
#include "game/app/settings_file.h"

#include <cstring>

int SettingsFile::Load(ConfigData* config) {
  std::size_t bytesRead = 0;
  const int result = LoadConfigFile(config, kConfigFile, &bytesRead);
  loaded_ = true;
  if (result == 1 || (result == 0 && bytesRead == sizeof *config)) {
    Remember(*config);
  } else {
    // After a short read or result 2 there is no copy, so the next Store writes even an unchanged
    // block.
    onDisk_.reset();
  }
  return result;
}

int SettingsFile::Store(const ConfigData& config) {
  // A quit before the boot read the settings must not put zeros over them.
  if (!loaded_) return 0;
  if (onDisk_ != nullptr && std::memcmp(onDisk_.get(), &config, sizeof config) == 0) return 0;
  const int result = StoreConfigFile(config);
  if (result == 0) Remember(config);
  return result;
}

void SettingsFile::Remember(const ConfigData& config) {
  if (onDisk_ == nullptr) onDisk_ = std::make_unique<ConfigData>();
  *onDisk_ = config;
}
