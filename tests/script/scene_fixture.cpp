/*
 * Runs scripts with a single Execute against a layer manager that a test can replace. NewScene
 * makes the scene, Run attaches it and keeps Execute's result in lastResult, and the lookups read
 * the layers and motions afterwards.
 */
#include "tests/script/scene_fixture.h"

#include "engine/graphics/system_motions.h"

using namespace Kestrune::GRAPHICS;

SceneScriptTest::SceneScriptTest() {
  std::filesystem::current_path(folder);
  app.configData.SetDefaults();
  CreateSystemMotions(motions);
  NewScene();
}

SceneScriptTest::~SceneScriptTest() { DeleteLayerManager(scene); }

// Scripts from an earlier Run still point to the deleted manager and must not be executed again.
void SceneScriptTest::NewScene() {
  if (scene != nullptr) DeleteLayerManager(scene);
  scene = new CDXLAYERMANAGER(device.device, &app.mouseState, nullptr);
  app.saveState = {};
  backend.boxes.clear();
}

std::unique_ptr<CSCRIPT> SceneScriptTest::Run(const std::vector<std::string>& lines, int skipFlag) {
  auto script = FromLines(lines);
  script->skipFlag = skipFlag;
  script->layerManager = scene;
  script->motionList = &motions;
  lastResult = script->Execute();
  return script;
}

CDXLAYER* SceneScriptTest::LayerNamed(const char* name) const { return scene->Layer(scene->FindLayer(name)); }

const CDXMOTIONMANAGER* SceneScriptTest::MotionNamed(const char* name) const {
  const NamedMotion* motion = motions.Motion(motions.FindMotion(name));
  return motion != nullptr ? &motion->manager : nullptr;
}
