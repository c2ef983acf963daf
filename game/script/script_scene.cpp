/*
 * Works the layers of the game screen and the button bar for the interpreter. Layers and motions
 * are looked up by name or id on each call, so no pointer is kept from one call to the next. When
 * a layer manager, a named layer or a recorded motion is missing, the step that needs it is
 * skipped and nothing is reported to the caller.
 */
#include "game/script/script_scene.h"

#include <cstring>
#include <string>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/system_motions.h"
#include "game/app/capp.h"
#include "game/script/cscript.h"

using namespace Kestrune::GRAPHICS;

namespace {

// A fixed field of a loaded save, which need not end in NUL.
std::string Field(const char (&text)[64]) { return std::string(text, strnlen(text, sizeof text)); }

// The result points into the motion list's own entry, so it is good only while that list lives;
// null means no list or no such id.
CDXMOTIONMANAGER* SystemMotion(int id) {
  const MotionList* motions = App().motionList;
  NamedMotion* motion = motions ? motions->Motion(id) : nullptr;
  return motion ? &motion->manager : nullptr;
}

}  // namespace

bool SceneHoldsScript(const CSCRIPT& script) {
  const CDXLAYERMANAGER* layers = script.layerManager;
  if (layers == nullptr) return false;
  // Found once ahead of the loop, so that each layer needs only a comparison of ids.
  const int message = layers->FindLayer("MSG1Lay");
  for (int id = 0; id < layers->Count(); ++id) {
    const auto* layer = layers->Layer(id);
    // Real-time motions never hold a script, except the message window's.
    if (layer->finished == 0 && (layer->realTime != 1 || id == message)) return true;
  }
  return false;
}

void RestoreSceneLayers(const SaveState& save) {
  CDXLAYERMANAGER* layers = App().SceneLayers;
  const MotionList* motions = App().motionList;
  if (layers == nullptr) return;
  for (int i = 0; i < SaveState::kLayers; ++i) {
    const std::string name = Field(save.layerNames[i]);
    if (name.empty()) break;
    CDXLAYER* layer = layers->Layer(layers->FindLayer(name.c_str()));
    if (layer == nullptr) continue;
    // The image goes in before the motion is looked up: a layer whose recorded motion is unknown
    // still gets its picture and keeps the motion it had.
    layer->LoadImage(Field(save.layerImages[i]).c_str());
    const int motionId = motions ? motions->FindMotion(Field(save.layerMotions[i]).c_str()) : -1;
    NamedMotion* motion = motions ? motions->Motion(motionId) : nullptr;
    if (motion == nullptr) continue;
    // A choice button comes back hidden: its choice is not open again.
    layer->SetMotion(layer->kind == kLayerChoiceButton ? SystemMotion(kSysHide0ms) : &motion->manager);
  }
}

void SetBarLayersShown(bool show) {
  CDXLAYERMANAGER* bar = App().BarLayers;
  CDXMOTIONMANAGER* motion = SystemMotion(show ? kSysShow0ms : kSysHide0ms);
  if (bar == nullptr || motion == nullptr) return;
  // Layer 0 of the bar is left as it is.
  for (int id = 1; id <= 3; ++id)
    if (CDXLAYER* layer = bar->Layer(id)) layer->SetMotion(motion);
}

