/*
 * Moves the save block between memory and its raw image on disk, and guards access to its tables:
 * the accessors turn an index out of range into null. A block read in full has its texts
 * terminated before the caller sees it.
 */
#include "game/app/save_state.h"

#include <cstring>

#include "engine/system/cfile.h"
#include "game/app/record_file.h"

char* SaveState::LayerMotion(int layerId) { return layerId >= 0 && layerId < kLayers ? layerMotions[layerId] : nullptr; }

char* SaveState::LayerName(int layerId) { return layerId >= 0 && layerId < kLayers ? layerNames[layerId] : nullptr; }

char* SaveState::LayerImage(int layerId) { return layerId >= 0 && layerId < kLayers ? layerImages[layerId] : nullptr; }

int* SaveState::RouteFlag(int route) { return route >= 0 && route < kRoutes ? &RouteFlags[route] : nullptr; }

void SaveState::TerminateTexts() {
  CutText(scenarioScript);
  CutText(messageMotion);
  CutText(messageLayer);
  CutText(messageText);
  CutText(voiceMotion);
  CutText(voiceFile);
  CutText(musicRecord.file);
  CutText(se1Record.file);
  CutText(se2Record.file);
  CutText(layerMotions);
  CutText(layerNames);
  CutText(layerImages);
}

int ReadSaveFile(SaveState* state, const char* path) {
  std::memset(state, 0, sizeof *state);
  Kestrune::SYSTEM::CFILE file;
  const int result = file.Open(path);
  if (result != 0) return result;
  // Checked before Read, so a short file leaves the block zero; a file longer than 7,000 bytes
  // passes and its tail is ignored.
  if (file.GetSize() < sizeof *state) return kShortSaveFile;
  file.Read(state, sizeof *state);
  state->TerminateTexts();
  return 0;
}

int WriteSaveFile(const SaveState& state, const char* path) { return WriteRecordFile(path, &state, sizeof state); }
