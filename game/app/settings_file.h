#pragma once
// "config/conf.dat" as the running game keeps it. Every screen that stores
// the settings goes through here; the file is rewritten only when the block
// differs from the bytes it is known to hold, since each write syncs.
#include <cstddef>
#include <memory>

#include "game/app/config_data.h"

class SettingsFile {
 public:
  // As LoadConfigFile. A whole block read, or the defaults stored, is what
  // the file is then known to hold.
  int Load(ConfigData* config);
  // 0 when the file holds the block, written now or before; otherwise the
  // codes of CFILE::WriteWholeFile (the file keeps what it held). Before the
  // first Load the block holds nothing of the player's, and the file is left
  // alone (0).
  int Store(const ConfigData& config);

 private:
  void Remember(const ConfigData& config);

  bool loaded_ = false;
  std::unique_ptr<ConfigData> onDisk_;  // null while the file's bytes are not known
};
