/*
 * Checks when a layer on the scene keeps a script step from running. Each case builds one layer,
 * sets finished and realTime, and StepRuns tells from the message box whether the step went ahead.
 */
#include <gtest/gtest.h>

#include "engine/graphics/cdxlayermanager.h"
#include "platform/headless/test_device.h"
#include "script_fixture.h"

using Kestrune::GRAPHICS::CDXLAYERMANAGER;

class SceneHoldTest : public ScriptTest {
 protected:
  platform::TestDevice device;
  CDXLAYERMANAGER layers{device.device, &app.mouseState, nullptr};

  // True when a step ran the script's one line.
  bool StepRuns() {
    // The count below takes in boxes since the last clear, so backend.boxes must be empty before
    // each call.
    auto script = FromLines({"#MsgBox,\"ran\";", "#ExitScp;"});
    script->layerManager = &layers;
    EXPECT_EQ(script->Execute(), 0);
    return Boxes("情報").size() == 1;
  }
};

TEST_F(SceneHoldTest, UnfinishedStepTimeLayersAndTheMessageWindowHoldTheStep) {
  struct Case {
    const char* name;
    unsigned char finished, realTime;
    bool runs;
  } cases[] = {
      {"BG", 1, 0, true},       {"BG", 0, 0, false},      {"BG", 0, 1, true},
      {"MSG1Lay", 0, 1, false}, {"MSG1Lay", 1, 1, true},
  };
  // An unfinished BG holds the step unless realTime is set; for MSG1Lay realTime makes no
  // exception.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " finished " + std::to_string(c.finished) + " realTime " +
                 std::to_string(c.realTime));
    backend.boxes.clear();
    // The manager is shared by the cases, so the previous layer and the id counter are reset by
    // hand.
    layers.layers.clear();
    layers.nextId = 0;
    auto* layer = layers.CreateLayer(c.name, 16, 16);
    ASSERT_NE(layer, nullptr);
    layer->finished = c.finished;
    layer->realTime = c.realTime;
    EXPECT_EQ(StepRuns(), c.runs);
  }
}
