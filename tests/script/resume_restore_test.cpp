/*
 * Runs a script on a save state marked for resuming and checks which pictures and motions its
 * layers get back, and checks what #IFMode does to the bar layers. The fixture hands its own
 * motion list and layers to app before a script starts. The resume tests fill app.saveState with
 * Record, set resumeFlag and resumeLine, and let Execute do the restoring.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/motion_list.h"
#include "engine/graphics/system_motions.h"
#include "platform/headless/test_device.h"
#include "script_fixture.h"

using namespace Kestrune::GRAPHICS;

class ResumeRestoreTest : public ScriptTest {
 protected:
  ResumeRestoreTest() {
    CreateSystemMotions(motions);
    motions.CreateMotion("walk");
    walk = motions.FindMotion("walk");
    app.motionList = &motions;
    app.SceneLayers = &layers;
  }
  // app belongs to the base class and outlives layers and motions, so its pointers to them are
  // cleared first.
  ~ResumeRestoreTest() override {
    app.motionList = nullptr;
    app.SceneLayers = nullptr;
  }
  // Each field takes at most 64 bytes. For the motion, strlen + 1 brings the terminator along, so
  // "walk" copies 5 bytes, while a name of 64 or more loses it.
  void Record(int i, const char* name, const char* image, const char* motion) {
    std::strncpy(app.saveState.layerNames[i], name, 64);
    std::strncpy(app.saveState.layerImages[i], image, 64);
    std::memcpy(app.saveState.layerMotions[i], motion, std::min<size_t>(64, std::strlen(motion) + 1));
  }
  CDXMOTIONMANAGER* MotionOf(int id) { return &motions.Motion(id)->manager; }

  platform::TestDevice device;
  CDXLAYERMANAGER layers{device.device, &app.mouseState, nullptr};
  MotionList motions;
  int walk = -1;
};

TEST_F(ResumeRestoreTest, LayersGetTheirPictureAndMotionBackUpToTheFirstEmptyName) {
  CDXLAYER* bg = layers.CreateLayer("BG", 800, 600);
  CDXLAYER* button = layers.CreateLayer("SEL1", 200, 40);
  button->kind = kLayerChoiceButton;
  CDXLAYER* late = layers.CreateLayer("LATE", 10, 10);
  CDXLAYER* noMotion = layers.CreateLayer("CHR", 10, 10);
  Record(0, "BG", "data/bg/bg01.png", "walk");
  Record(1, "SEL1", "data/if/sel.png", "walk");
  Record(2, "GONE", "data/bg/x.png", "walk");  // no such layer: skipped
  Record(3, "CHR", "data/bg/chr.png", "nosuchmotion");
  Record(5, "LATE", "data/bg/late.png", "walk");  // after the empty entry 4
  app.saveState.resumeFlag = 1;
  // Resuming at 1 passes over the #MsgBox at index 0, so no box may appear.
  app.saveState.resumeLine = 1;

  auto script = FromLines({"#MsgBox,\"skipped\";", "#ExitScp;"});
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_TRUE(Boxes("情報").empty());
  EXPECT_EQ(app.saveState.resumeFlag, 0);
  EXPECT_STREQ(bg->imagePath, "data/bg/bg01.png");
  EXPECT_EQ(bg->motion, MotionOf(walk));
  EXPECT_EQ(button->motion, MotionOf(kSysHide0ms));  // a choice button comes back hidden
  // An unknown motion name leaves the motion null but does not stop the picture from coming back.
  EXPECT_STREQ(noMotion->imagePath, "data/bg/chr.png");
  EXPECT_EQ(noMotion->motion, nullptr);
  EXPECT_STREQ(late->imagePath, "");
  EXPECT_EQ(late->motion, nullptr);
}

TEST_F(ResumeRestoreTest, AMotionNameWithoutItsEndIsReadWithinItsField) {
  CDXLAYER* bg = layers.CreateLayer("BG", 800, 600);
  char unterminated[64];
  std::memset(unterminated, 'w', sizeof unterminated);
  // Record calls strlen on the motion, which needs a terminator, so the 64 raw bytes are copied in
  // afterwards.
  Record(0, "BG", "data/bg/bg01.png", "");
  std::memcpy(app.saveState.layerMotions[0], unterminated, sizeof unterminated);
  app.saveState.resumeFlag = 1;
  app.saveState.resumeLine = 0;
  auto script = FromLines({"#ExitScp;"});
  EXPECT_EQ(script->Execute(), 0);
  EXPECT_EQ(bg->motion, nullptr);
}

TEST_F(ResumeRestoreTest, IfModeShowsOrHidesBarLayersOneToThree) {
  CDXLAYERMANAGER bar(device.device, &app.mouseState, nullptr);
  for (const char* name : {"BAR0", "BAR1", "BAR2", "BAR3", "BAR4"}) bar.CreateLayer(name, 10, 10);
  app.BarLayers = &bar;
  for (auto [line, motion] : {std::pair{"#IFMode,2;", kSysShow0ms}, {"#IFMode,0.5;", kSysHide0ms}}) {
    SCOPED_TRACE(line);
    auto script = FromLines({line, "#ExitScp;"});
    EXPECT_EQ(script->Execute(), 0);
    EXPECT_EQ(bar.Layer(0)->motion, nullptr);
    for (int id = 1; id <= 3; ++id) EXPECT_EQ(bar.Layer(id)->motion, MotionOf(motion)) << id;
    EXPECT_EQ(bar.Layer(4)->motion, nullptr);
  }
  // bar is a local, so app must let go of it before the test returns.
  app.BarLayers = nullptr;
}
