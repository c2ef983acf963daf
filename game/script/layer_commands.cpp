// Layer, TextLayer, LayerLoad, TextLayerLoad, LayerDraw and TextLayerDraw:
// the scene's layers, their pictures and motions, and the save's per-layer
// tables a resumed game rebuilds the scene from.
#include <cstdio>
#include <string_view>

#include "engine/graphics/cdxlayer.h"
#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/cdxtextlayer.h"
#include "engine/graphics/motion_list.h"
#include "engine/system/cmain.h"
#include "game/app/capp.h"
#include "game/script/command_args.h"
#include "game/script/command_table.h"
#include "game/script/cscript.h"
#include "game/script/script_commands.h"
#include "game/script/script_errors.h"
#include "game/script/script_number.h"
#include "game/script/script_params.h"
#include "game/script/shared_string_arg.h"

using Kestrune::GRAPHICS::CDXLAYER;
using Kestrune::GRAPHICS::CDXLAYERMANAGER;
using Kestrune::GRAPHICS::CDXMOTIONMANAGER;

namespace {

constexpr int kFieldSize = 64;
constexpr const char* kHiddenMotion = "sysHide_0ms";

// Writes a per-layer table entry; ids outside the tables have none.
void Record(char* entry, const char* text) {
  if (entry != nullptr) Kestrune::SYSTEM::CopyText(entry, kFieldSize, text);
}

// The layer of that name in the script's scene, or error 20. A script
// without a scene has no layers.
CDXLAYER* SceneLayer(CSCRIPT& script, const char* name) {
  CDXLAYERMANAGER* layers = script.layerManager;
  CDXLAYER* layer = layers != nullptr ? layers->Layer(layers->FindLayer(name)) : nullptr;
  if (layer == nullptr) script.RecordError(kErrNoLayer);
  return layer;
}

CDXMOTIONMANAGER* FindMotion(const CSCRIPT& script, const char* name) {
  if (script.motionList == nullptr) return nullptr;
  auto* motion = script.motionList->Motion(script.motionList->FindMotion(name));
  return motion != nullptr ? &motion->manager : nullptr;
}

// With effects off, or while the script skips, motions and wipes jump to
// their end.
bool EffectsCut(const CSCRIPT& script) { return App().configData.effectSpeed != 1 || script.skipFlag == 1; }

int CreateSceneLayer(CSCRIPT& script, const char* cursor, bool text) {
  SharedStringArg name;
  double width = 0, height = 0;
  if (!name.Name(cursor, script) || !NumberArg(script, &width, cursor, 800) ||
      !NumberArg(script, &height, cursor, 600))
    return kEndStep;
  CDXLAYERMANAGER* layers = script.layerManager;
  if (layers == nullptr) return kGoOn;
  if (layers->FindLayer(name.text()) >= 0) {
    script.RecordError(kErrLayerDefined);
    return kEndStep;
  }
  const int w = TruncateToInt(width), h = TruncateToInt(height);
  // A text layer's numbers place its glyphs; its image has the default size.
  if (!text && !LayerSizeFits(script, w, h)) return kEndStep;
  CDXLAYER* layer = text ? static_cast<CDXLAYER*>(layers->CreateTextLayer(name.text(), w, h))
                         : layers->CreateLayer(name.text(), w, h);
  Record(App().saveState.LayerName(layer->id), name.text());
  return kGoOn;
}

// The layer named first and the name or file after it (LayerLoad,
// TextLayerLoad, LayerDraw, TextLayerDraw); null after an error.
CDXLAYER* LayerAndName(CSCRIPT& script, SharedStringArg& strings, const char*& cursor, char (&second)[kFieldSize]) {
  if (!strings.Name(cursor, script)) return nullptr;
  char name[kFieldSize];
  Kestrune::SYSTEM::CopyText(name, sizeof name, strings.text());
  if (!strings.Name(cursor, script)) return nullptr;
  Kestrune::SYSTEM::CopyText(second, sizeof second, strings.text());
  return SceneLayer(script, name);
}

// The "Cross" and "Blind" hand-over as a save records it: the partner with
// the picture and the new motion, the layer handing it over as hidden.
void RecordHandOver(SaveState& save, const CDXLAYER& layer, const CDXLAYER* partner, const char* motion) {
  Record(save.LayerImage(layer.id), layer.imagePath);
  Record(save.LayerMotion(layer.id), kHiddenMotion);
  if (partner == nullptr) return;
  Record(save.LayerImage(partner->id), layer.imagePath);
  Record(save.LayerMotion(partner->id), motion);
}

// The transition word, the partner and the 16 numbers of LayerDraw, read
// once a word was found.
void SetTransition(CSCRIPT& script, CDXLAYER& layer, std::string_view word, SharedStringArg& strings,
                   const char*& cursor, const char* motion) {
  if (word == "Cross" || word == "Blind") {
    layer.transition = word == "Cross" ? Kestrune::GRAPHICS::kTransitionCross : Kestrune::GRAPHICS::kTransitionBlind;
    layer.Restart();
  } else {
    layer.transition = Kestrune::GRAPHICS::kTransitionNone;
  }
  CDXLAYER* partner = nullptr;
  // A partner name the reader cannot read counts as not given.
  if (strings.Read(cursor, script) >= 0) {
    layer.targetId = script.layerManager->FindLayer(strings.text());
    partner = script.layerManager->Layer(layer.targetId);
    if (partner != nullptr) partner->Restart();
  }
  // A malformed number is not reported; it stays as if absent.
  double numbers[16] = {};
  for (double& number : numbers) ParseNumberParam(&number, cursor, script);

  SaveState& save = App().saveState;
  switch (layer.transition) {
    case Kestrune::GRAPHICS::kTransitionBlind:
      layer.blindMode = TruncateToInt(numbers[0]);
      layer.stripCount = TruncateToInt(numbers[1]);
      layer.delay = TruncateToInt(numbers[2]);
      layer.stripWidth = TruncateToInt(numbers[3]);
      layer.delayStep = TruncateToInt(numbers[4]);
      layer.transitionState = TruncateToInt(numbers[8]);
      layer.ClearTransition();
      // Without strips the picture is drawn plainly.
      if (EffectsCut(script)) layer.stripCount = 0;
      RecordHandOver(save, layer, partner, motion);
      break;
    case Kestrune::GRAPHICS::kTransitionCross:
      RecordHandOver(save, layer, partner, motion);
      break;
    default:
      Record(save.LayerMotion(layer.id), motion);
      break;
  }
}

}  // namespace

int CommandLayer(CSCRIPT& script, const char* params) { return CreateSceneLayer(script, params, false); }

int CommandTextLayer(CSCRIPT& script, const char* params) { return CreateSceneLayer(script, params, true); }

int CommandLayerLoad(CSCRIPT& script, const char* params) {
  SharedStringArg strings;
  char file[kFieldSize];
  CDXLAYER* layer = LayerAndName(script, strings, params, file);
  if (layer == nullptr) return kEndStep;
  layer->LoadImage(file);
  Record(App().saveState.LayerImage(layer->id), file);
  return kGoOn;
}

int CommandTextLayerLoad(CSCRIPT& script, const char* params) {
  SharedStringArg strings;
  char file[kFieldSize];
  CDXLAYER* layer = LayerAndName(script, strings, params, file);
  if (layer == nullptr) return kEndStep;
  // The message box is the one the settings choose, whatever the script
  // names; the save keeps the script's name.
  CAPP& app = App();
  char box[kFieldSize];
  std::snprintf(box, sizeof box, "data/if/if06obj_textbox_%d.png", app.configData.boxImageNumber);
  layer->LoadImage(box);
  app.MessageBoxNumber = app.configData.boxImageNumber;
  app.MessageBoxLayerId = layer->id;
  Record(app.saveState.LayerImage(layer->id), file);
  return kGoOn;
}

int CommandTextLayerDraw(CSCRIPT& script, const char* params) {
  SharedStringArg strings;
  char motionName[kFieldSize];
  CDXLAYER* layer = LayerAndName(script, strings, params, motionName);
  if (layer == nullptr) return kEndStep;
  CDXMOTIONMANAGER* motion = FindMotion(script, motionName);
  if (motion == nullptr) {
    script.RecordError(kErrNoMotion);
    return kEndStep;
  }
  layer->SetMotion(motion);
  Record(App().saveState.LayerMotion(layer->id), motionName);
  return kGoOn;
}

int CommandLayerDraw(CSCRIPT& script, const char* params) {
  SharedStringArg strings;
  char motionName[kFieldSize];
  CDXLAYER* layer = LayerAndName(script, strings, params, motionName);
  if (layer == nullptr) return kEndStep;
  CDXMOTIONMANAGER* motion = FindMotion(script, motionName);
  Record(App().saveState.LayerMotion(layer->id), motionName);
  // Without a word (absent or malformed) the transition and the tables stay
  // as they are.
  if (strings.Read(params, script) >= 0) SetTransition(script, *layer, strings.text(), strings, params, motionName);
  layer->runToEnd = EffectsCut(script) ? 1 : 0;
  if (motion == nullptr) {
    script.RecordError(kErrNoMotion);
    return kEndStep;
  }
  layer->SetMotion(motion);
  return kGoOn;
}
