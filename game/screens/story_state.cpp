/*
 * Works on the story held in the application object: tears down its managers and scripts, clears
 * its history, adjusts the motions a save records and reports file errors.
 */
#include "game/screens/story_state.h"

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/motion_keywords.h"
#include "engine/system/cmain.h"
#include "game/app/capp.h"
#include "game/script/cscript.h"
#include "game/screens/screen_pattern.h"

using namespace Kestrune::GRAPHICS;

void EndRunningStory(CAPP& app) {
  DeleteScreenManager(app.BarLayers);
  DeleteScreenManager(app.SceneLayers);
  // The list owns its scripts, so each is deleted before clear drops the pointers.
  for (CSCRIPT* script : app.ScriptList) delete script;
  app.ScriptList.clear();
}

void ClearBacklog(CAPP& app) {
  app.backlog.Clear();
  if (app.BacklogRing != nullptr) app.BacklogRing->Reset();
}

void RecordHiddenSceneLayers(CAPP& app) {
  if (app.SceneLayers == nullptr) return;
  for (int id = 0; id < SaveState::kLayers && id < app.SceneLayers->Count(); ++id) {
    const CDXLAYER* layer = app.SceneLayers->Layer(id);
    // An A of 0 counts as hidden whatever VA is, and a negative VA counts while A is still above
    // 0: A 200 with VA -5 is recorded hidden.
    if (layer == nullptr || (layer->params[MP::A] != 0 && layer->params[MP::VA] >= 0)) continue;
    Kestrune::SYSTEM::CopyText(app.saveState.LayerMotion(id), 64, "sysHide_0ms");
  }
}

namespace {

void ShowFileError(CAPP& app, const char* text) {
  platform::MessageBox(app.mainWindow, text, "エラー", platform::MB_OK | platform::MB_ICONERROR);
}

}  // namespace

void ShowSaveFailed(CAPP& app) { ShowFileError(app, "セーブできませんでした。"); }
void ShowLoadFailed(CAPP& app) { ShowFileError(app, "ロードできませんでした。"); }
