#include "game/script/script_scene.h"

#include "engine/graphics/cdxlayermanager.h"
#include "game/script/cscript.h"

using Kestrune::GRAPHICS::CDXLAYERMANAGER;

bool SceneHoldsScript(const CSCRIPT& script) {
  const CDXLAYERMANAGER* layers = script.layerManager;
  if (layers == nullptr) return false;
  const int message = layers->FindLayer("MSG1Lay");
  for (int id = 0; id < layers->Count(); ++id) {
    const auto* layer = layers->Layer(id);
    // Real-time motions never hold a script, except the message window's.
    if (layer->finished == 0 && (layer->realTime != 1 || id == message)) return true;
  }
  return false;
}

void RestoreSceneLayers(const SaveState&) {}

void SetBarLayersShown(bool) {}

void StopVoice() {}
