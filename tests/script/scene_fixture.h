#pragma once
// Scripts run on a scene: a layer manager on the headless device and the
// motion list with the system motions, in the test's own folder, with the
// settings' defaults (effects on, message box 50, Gothic message font).
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/motion_list.h"
#include "platform/headless/test_device.h"
#include "tests/script/script_fixture.h"

class SceneScriptTest : public ScriptTest {
 protected:
  SceneScriptTest();
  ~SceneScriptTest() override;

  // Runs one step of a script of these lines on the scene, skipping when
  // `skipFlag` is 1; returns the script for its fields.
  std::unique_ptr<CSCRIPT> Run(const std::vector<std::string>& lines, int skipFlag = 0);
  // An empty scene and save, as for a new case of a table.
  void NewScene();

  // Null when the scene or the list holds none of that name.
  Kestrune::GRAPHICS::CDXLAYER* LayerNamed(const char* name) const;
  const Kestrune::GRAPHICS::CDXMOTIONMANAGER* MotionNamed(const char* name) const;

  int lastResult = 0;  // of the last Run
  platform::TestDevice device;
  Kestrune::GRAPHICS::MotionList motions;
  Kestrune::GRAPHICS::CDXLAYERMANAGER* scene = nullptr;
};
