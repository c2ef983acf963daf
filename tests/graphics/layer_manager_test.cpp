/*
 * Tests the layer manager by ids, pixels and quad counts: numbering and lookup, which layers are
 * drawn and in what order, and the transition that hands a layer's picture to another one. A
 * hand-over spans two updates: the motion ends in one, and in the next the target takes the
 * picture and the upper layer goes blank. Rendering does not move a transition on, so the tests
 * call UpdateAll for that and look at the back buffer afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/cdxstatictextlayer.h"
#include "engine/graphics/cdxtextlayer.h"
#include "tests/graphics/layer_fixture.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr std::uint32_t kOld = 0xFF0000FFu;  // the target's picture
constexpr std::uint32_t kNew = 0xFFFF0000u;  // the transition layer's picture
constexpr std::uint32_t kBlack = 0xFF000000u;

class LayerManagerTest : public LayerFixture {
 protected:
  LayerManagerTest() {
    WriteFlat("data/bg/old.png", 800, 600, kOld);
    WriteFlat("data/bg/new.png", 800, 600, kNew);
    // Loaded into the upper layer after a hand-over. It is fully transparent, so the layer covers
    // nothing even at A = 1.
    WriteFlat(kBlankPicturePath, 8, 8, 0x00000000u);
  }
  // A target showing the old picture and a Cross layer above it that
  // fades the new picture in over `frames` frames.
  void CrossSetUp(int frames) {
    target = manager->CreateLayer("bg", 0, 0);
    Show(*target, "data/bg/old.png");
    // Creation order is drawing order, so this layer has to be made after the target to lie above
    // it.
    cross = manager->CreateLayer("bg2", 0, 0);
    cross->LoadImage("data/bg/new.png");
    cross->SetMotion(Motion({{0, "A", 1.0}, {frames, "END", 0}}));
    cross->transition = kTransitionCross;
    // FindLayer gives the first layer of that name. On a second call within one test this is the
    // older "bg", not the target just made, so such a test must set targetId itself.
    cross->targetId = manager->FindLayer("bg");
  }

  CDXLAYER* target = nullptr;
  CDXLAYER* cross = nullptr;
};

TEST_F(LayerManagerTest, IdsFollowCreationOrderAcrossKinds) {
  CDXLAYER* plain = manager->CreateLayer("plain", 0, 0);
  CDXTEXTLAYER* text = manager->CreateTextLayer("text", 0, 0);
  CDXSTATICTEXTLAYER* label = manager->CreateStaticTextLayer("label", 100, 20);
  EXPECT_EQ(plain->id, 0);
  EXPECT_EQ(text->id, 1);
  EXPECT_EQ(label->id, 2);
  EXPECT_EQ(plain->kind, kLayerPlain);
  EXPECT_EQ(text->kind, kLayerText);
  EXPECT_EQ(label->kind, kLayerStaticText);
  // An id is also the position by which Layer finds it; a number outside the range gives null.
  for (int id = 0; id < 3; ++id) EXPECT_EQ(manager->Layer(id)->id, id);
  EXPECT_EQ(manager->Layer(-1), nullptr);
  EXPECT_EQ(manager->Layer(3), nullptr);
}

TEST_F(LayerManagerTest, FindLayerMatchesWholeNamesExactlyAndTakesTheFirst) {
  EXPECT_EQ(manager->FindLayer("bg"), -1);  // empty manager
  manager->CreateLayer("msg", 0, 0);
  manager->CreateLayer("背景", 0, 0);
  // The name now stands at ids 1 and 2, and the lookup must give the lower one.
  manager->CreateLayer("背景", 0, 0);
  EXPECT_EQ(manager->FindLayer("背景"), 1);
  EXPECT_EQ(manager->FindLayer("msg"), 0);
  EXPECT_EQ(manager->FindLayer("MSG"), -1);
  EXPECT_EQ(manager->FindLayer("ms"), -1);
  EXPECT_EQ(manager->FindLayer("msg2"), -1);
  EXPECT_EQ(manager->FindLayer(""), -1);
}

TEST_F(LayerManagerTest, ResetIdsOnlyOnAnEmptyManager) {
  manager->ResetIds();
  EXPECT_EQ(manager->CreateLayer("a", 0, 0)->id, 0);
  manager->ResetIds();  // would make the next id clash with position 0
  EXPECT_EQ(manager->CreateLayer("b", 0, 0)->id, 1);
  EXPECT_EQ(manager->nextId, 2);
}

TEST_F(LayerManagerTest, DrawsOnlyLayersThatAreVisibleOrFadingIn) {
  struct Case {
    double a, va;
    bool drawn;
  };
  // A layer at A = 0 is still drawn when VA is positive, since it is about to appear. A negative
  // VA does not count.
  const Case cases[] = {{0.0, 0.0, false}, {0.0, 0.01, true}, {0.5, 0.0, true}, {0.0, -0.1, false}};
  CDXLAYER* layer = manager->CreateLayer("a", 0, 0);
  layer->LoadImage("data/bg/new.png");
  for (const Case& c : cases) {
    layer->params[MP::A] = c.a;
    layer->params[MP::VA] = c.va;
    // The counter keeps growing over the whole test, so each case compares it with the count taken
    // just before.
    const int before = Quads();
    Render();
    EXPECT_EQ(Quads() > before, c.drawn) << c.a << " " << c.va;
  }
  // Drawn at A = 0: fully transparent.
  layer->params[MP::A] = 0.0;
  layer->params[MP::VA] = 0.01;
  Render();
  EXPECT_EQ(Pixel(400, 300), kBlack);
}

TEST_F(LayerManagerTest, LaterLayersCoverEarlierOnes) {
  Show(*manager->CreateLayer("under", 0, 0), "data/bg/old.png");
  CDXLAYER* over = manager->CreateLayer("over", 100, 100);
  Show(*over, "data/bg/new.png");
  // Moved right by 200: x = 50 still shows the lower layer, x = 250 the upper one.
  over->params[MP::X] = 200;
  Render();
  EXPECT_EQ(Pixel(250, 50), kNew);
  EXPECT_EQ(Pixel(50, 50), kOld);
}

TEST_F(LayerManagerTest, RunToEndLayersAreDrawnOpaqueAndStaySo) {
  CDXLAYER* layer = manager->CreateLayer("a", 0, 0);
  layer->LoadImage("data/bg/new.png");
  layer->params[MP::A] = 0.3;
  layer->runToEnd = 1;
  Render();
  EXPECT_EQ(Pixel(400, 300), kNew);
  // Drawing itself writes the parameter, so A has gone from 0.3 to 1 and not just been treated as
  // opaque.
  EXPECT_EQ(layer->params[MP::A], 1.0);
}

TEST_F(LayerManagerTest, CrossHandsThePictureOverInTheFrameAfterItsMotionEnds) {
  CrossSetUp(3);
  int frame = 0;
  while (!cross->finished) {
    // Turns a motion that does not end into a failure, where the loop would otherwise run forever.
    ASSERT_LT(frame, 10);
    manager->UpdateAll();
    ++frame;
    // This holds even in the frame that sets finished, because the hand-over waits for the next
    // update.
    EXPECT_EQ(cross->transitionState, kTransitionRunning) << frame;
  }
  // The frame in which the motion ended still shows the new picture above.
  Render();
  EXPECT_EQ(Pixel(400, 300), kNew);
  EXPECT_EQ(target->imagePath, std::string("data/bg/old.png"));

  manager->UpdateAll();  // frame f + 1
  EXPECT_EQ(target->imagePath, std::string("data/bg/new.png"));
  EXPECT_EQ(cross->imagePath, std::string(kBlankPicturePath));
  EXPECT_EQ(cross->transition, kTransitionNone);
  EXPECT_EQ(cross->transitionState, kTransitionHandedOver);
  EXPECT_EQ(cross->params[MP::A], 1.0) << "restarted: its motion's step 0 ran in its own update";
  // The colour is the same but now comes from the target beneath the blank layer, so the change of
  // hands cannot be seen.
  Render();
  EXPECT_EQ(Pixel(400, 300), kNew);
}

TEST_F(LayerManagerTest, HandedOverLayerIsHiddenWhenItsRestartedMotionSetsNothing) {
  CrossSetUp(0);
  // Replaces the motion from CrossSetUp by one without an A key, so nothing makes the layer
  // visible again after the restart.
  cross->SetMotion(Motion({{0, "END", 0}}));
  cross->params[MP::A] = 1.0;
  manager->UpdateAll();
  ASSERT_TRUE(cross->finished);
  manager->UpdateAll();
  EXPECT_EQ(cross->transitionState, kTransitionHandedOver);
  EXPECT_EQ(cross->params[MP::A], 0.0);
  EXPECT_EQ(cross->params[MP::VA], 0.0);
  EXPECT_EQ(target->params[MP::A], 1.0) << "the target's parameters are its own";
  const int before = Quads();
  Render();
  // 800 x 600 takes 4 x 3 tiles of 256 pixels with one quad each, so 12; a visible upper layer
  // would add its own.
  EXPECT_EQ(Quads() - before, 12) << "only the target's twelve tiles";
  EXPECT_EQ(Pixel(400, 300), kNew);
}

TEST_F(LayerManagerTest, MissingBlankPictureKeepsThePictureButHidesTheLayer) {
  // The constructor wrote this file, so it is removed here to make the loading fail during the
  // hand-over.
  std::remove(kBlankPicturePath);
  CrossSetUp(0);
  cross->SetMotion(Motion({{0, "END", 0}}));
  manager->UpdateAll();
  manager->UpdateAll();
  // The path is recorded although nothing could be loaded from it.
  EXPECT_EQ(cross->imagePath, std::string(kBlankPicturePath));
  EXPECT_EQ(cross->params[MP::A], 0.0);
  cross->params[MP::A] = 1.0;  // shown again by a script: the old picture is still there
  Render();
  EXPECT_EQ(Pixel(400, 300), kNew);
}

TEST_F(LayerManagerTest, HandOverWithoutTargetLeavesTheNewPictureVisible) {
  // Both ids name no layer: -1 lies below the first one, and in the second round the four layers
  // have the ids 0 to 3, so 5 lies above the last.
  for (int missing : {-1, 5}) {
    CrossSetUp(0);
    // The A key at step 0 runs again after the restart, which keeps the layer visible.
    cross->SetMotion(Motion({{0, "A", 1.0}, {0, "END", 0}}));
    cross->targetId = missing;
    manager->UpdateAll();
    manager->UpdateAll();
    EXPECT_EQ(cross->transition, kTransitionNone) << missing;
    EXPECT_EQ(cross->transitionState, kTransitionHandedOver);
    EXPECT_EQ(cross->imagePath, std::string("data/bg/new.png"));
    EXPECT_EQ(cross->params[MP::A], 1.0);
    EXPECT_EQ(target->imagePath, std::string("data/bg/old.png"));
  }
}

TEST_F(LayerManagerTest, FinishedStateSetFromOutsideHandsOverAtTheNextUpdate) {
  CrossSetUp(100);
  cross->transition = kTransitionBlind;
  // The motion still has 100 frames to go, so only the state set here can cause the hand-over. The
  // Blind kind shows that the step is not tied to Cross.
  cross->transitionState = kTransitionFinished;
  manager->UpdateAll();
  EXPECT_EQ(target->imagePath, std::string("data/bg/new.png"));
  EXPECT_EQ(cross->transitionState, kTransitionHandedOver);
}

TEST_F(LayerManagerTest, ClearScreenIsOpaqueBlack) {
  // Fills the screen with another colour first, so a ClearScreen that did nothing would be
  // noticed.
  device->Clear(0, nullptr, platform::D3DCLEAR_TARGET, 0x12345678u, 1.0f, 0);
  EXPECT_EQ(manager->ClearScreen(), platform::S_OK);
  EXPECT_EQ(Pixel(0, 0), kBlack);
  EXPECT_EQ(Pixel(799, 599), kBlack);
}

TEST_F(LayerManagerTest, DeletingAManagerFreesEveryKind) {
  // A manager of its own, because the fixture's destructor deletes the shared one and would free
  // it a second time.
  auto* other = new CDXLAYERMANAGER(device, &mouse, nullptr);
  other->CreateLayer("a", 0, 0);
  other->CreateTextLayer("t", 0, 0)->SetText("ひらがなの文");
  other->CreateStaticTextLayer("s", 10, 10);
  // Relabelled so that the deletion also meets this kind; the object is still the one CreateLayer
  // made.
  other->layers[0]->kind = kLayerChoiceButton;
  DeleteLayerManager(other);  // the leak and type checkers watch this
}

}  // namespace
