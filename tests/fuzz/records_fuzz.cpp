// The settings, save and slot-list readers over any bytes: every text ends
// inside its buffer, the settings come into their ranges, a short save is
// refused, and the accessors refuse what lies outside the tables.
#include <cstring>

#include "game/app/config_data.h"
#include "game/app/save_state.h"
#include "game/app/slot_list.h"
#include "tests/fuzz/fuzz_dir.h"

namespace {

// N is deduced from the array itself, so a plain pointer does not compile. strnlen returns N when
// it meets no terminator, and never reads past the buffer to find that out.
template <std::size_t N>
void CheckText(const char (&text)[N]) {
  if (strnlen(text, N) >= N) __builtin_trap();
}

}  // namespace

// The same bytes serve as all three files. The records are static, so what one input leaves in
// them is still there when the next is loaded.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  static const std::string configFile = FuzzPath("config", "conf.dat");
  static const std::string saveFile = FuzzPath("save", "save01.dat");
  static const std::string slotFile = FuzzPath("save", "svl01.dat");
  WriteInput(configFile, data, size);
  WriteInput(saveFile, data, size);
  WriteInput(slotFile, data, size);

  static ConfigData config;
  if (LoadConfigFile(&config, configFile.c_str()) != 0) __builtin_trap();
  config.ClampToRanges();
  // Written as a negated range test so that a NaN, which fails both comparisons, traps too.
  for (float level : {config.musicLevel, config.scriptSeLevel, config.voiceLevel, config.systemSeLevel})
    if (!(level >= 0.0f && level <= 1.0f)) __builtin_trap();
  for (int position : {config.textSliderPos, config.musicSliderPos, config.seSliderPos, config.voiceSliderPos})
    if (position < 0 || position > ConfigData::kSliderMax) __builtin_trap();
  if (config.textSpeed < 0 || config.textSpeed > ConfigData::kSlowestText) __builtin_trap();
  static SaveState state;
  const int read = ReadSaveFile(&state, saveFile.c_str());
  // The one refusal accepted is kShortSaveFile for an input smaller than the record. Any other
  // error traps, as does refusing a full-sized input.
  if (read != 0 && !(read == kShortSaveFile && size < sizeof state)) __builtin_trap();
  static SlotList slots;
  if (LoadSlotList(&slots, slotFile.c_str()) != 0) __builtin_trap();

  CheckText(state.scenarioScript);
  CheckText(state.messageMotion);
  CheckText(state.messageLayer);
  CheckText(state.messageText);
  CheckText(state.voiceMotion);
  CheckText(state.voiceFile);
  CheckText(state.musicRecord.file);
  CheckText(state.se1Record.file);
  CheckText(state.se2Record.file);
  for (int i = 0; i < SaveState::kLayers; ++i) {
    CheckText(state.layerMotions[i]);
    CheckText(state.layerNames[i]);
    CheckText(state.layerImages[i]);
  }
  for (const auto& date : slots.dates) CheckText(date);

  // Values from the file used as indexes, as the game's screens would.
  if (int* flag = config.ReadFlag(state.messageId)) *flag = 1;
  // The indexes come raw from the loaded records. An accessor answers null for one outside its
  // table; any other pointer is written through, so a sanitizer build can catch a bad address.
  if (int* flag = config.CgFlag(state.voiceKind, state.resumeLine)) *flag = 1;
  if (int* flag = config.SceneFlag(state.choiceListOpen, state.voicePlaying)) *flag = 1;
  if (int* flag = state.RouteFlag(config.lastSaveSlot)) *flag = 1;
  if (char* motion = state.LayerMotion(config.lastSavePage)) motion[0] = '\0';
  // Clearing the first byte leaves the text terminated for the next input.
  if (char* date = slots.Entry(config.textSpeed)) date[0] = '\0';
  return 0;
}
