// Any bytes as a script file: steps of the script and of the children it
// starts, with and without a resume, must not crash, hang or read out of
// bounds.
#include <memory>

#include "game/app/capp.h"
#include "game/script/cscript.h"
#include "game/script/variable_table.h"
#include "platform/headless/headless_backend.h"
#include "tests/fuzz/fuzz_dir.h"

namespace {

constexpr int kSteps = 6;

void Step(CSCRIPT& script, int depth) {
  if (script.Execute() != 0 || depth > 3) return;
  for (CSCRIPT* child : script.children) Step(*child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  static platform::HeadlessBackend* backend = new platform::HeadlessBackend;
  static CAPP* app = new CAPP;
  static const std::string file = FuzzPath("scp", "fuzz.txt");
  WriteInput(file, data, size);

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
