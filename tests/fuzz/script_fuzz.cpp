// Any bytes as a script file: steps of the script and of the children it
// starts, with and without a resume, must not crash, hang or read out of
// bounds.
#include <memory>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/motion_list.h"
#include "engine/graphics/system_motions.h"
#include "game/app/capp.h"
#include "game/script/cscript.h"
#include "game/script/variable_table.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/test_device.h"
#include "tests/fuzz/fuzz_dir.h"

namespace {

constexpr int kSteps = 6;

void Step(CSCRIPT& script, int depth) {
  if (script.Execute() != 0 || depth > 3) return;
  for (CSCRIPT* child : script.children) Step(*child, depth + 1);
}

// Half the inputs run with a scene (layers on a device, the system motions)
// and through the per-frame runner, drawn now and then, so the layer,
// message, choice and sound commands do their whole work.
void RunWithScene(CAPP& app, const std::string& file, VariableTable& variables) {
  using namespace Kestrune::GRAPHICS;
  static platform::TestDevice* device = new platform::TestDevice;
  MotionList motions;
  CreateSystemMotions(motions);
  CDXLAYERMANAGER* scene = new CDXLAYERMANAGER(device->device, &app.mouseState, nullptr);
  app.SceneLayers = scene;
  app.motionList = &motions;
  {
    auto script = std::make_unique<CSCRIPT>(nullptr, file.c_str(), kScriptTopLevel, scene, &app.mouseState,
                                            nullptr, &variables, &motions);
    script->runState = kScriptRunning;
    for (int frame = 0; frame < 40 && script->runState <= kScriptWaitingForChild; ++frame) {
      app.mouseState.leftChanged = app.mouseState.leftUp = frame % 3 == 2;
      script->RunFrame();
      scene->UpdateAll();
      // Drawing now and then turns the motions' values into pixels.
      if (frame % 10 == 9) {
        scene->SetRenderStates();
        scene->DrawAll();
      }
    }
  }
  app.SceneLayers = nullptr;
  app.motionList = nullptr;
  DeleteLayerManager(scene);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  static platform::HeadlessBackend* backend = new platform::HeadlessBackend;
  static CAPP* app = new CAPP;
  static const std::string file = FuzzPath("scp", "fuzz.txt");
  WriteInput(file, data, size);
  if (size > 0 && (data[size - 1] & 1)) {
    VariableTable variables;
    app->saveState = {};
    RunWithScene(*app, file, variables);
    backend->boxes.clear();
    return 0;
  }

  for (int resume = 0; resume < 2; ++resume) {
    VariableTable variables;
    app->saveState = {};
    app->saveState.resumeFlag = resume;
    app->saveState.resumeLine = 3;
    auto script = std::make_unique<CSCRIPT>(nullptr, file.c_str(), kScriptTopLevel, nullptr, &app->mouseState,
                                            nullptr, &variables, nullptr);
    script->runState = kScriptRunning;
    for (int i = 0; i < kSteps && script->exitRequest != kExitRequested; ++i) {
      // A choice search needs a taken choice; let some inputs have one.
      if (i == 1 && size > 0 && (data[0] & 1)) {
        script->choices[0].label = "a";
        script->chosenChoice = 1;
      }
      Step(*script, 0);
    }
    backend->boxes.clear();
  }
  return 0;
}
