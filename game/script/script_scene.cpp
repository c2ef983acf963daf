#include "game/script/script_scene.h"

bool SceneHoldsScript(const CSCRIPT&) { return false; }

void RestoreSceneLayers(const SaveState&) {}

void SetBarLayersShown(bool) {}

void StopVoice() {}
