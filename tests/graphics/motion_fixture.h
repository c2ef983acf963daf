#pragma once
// Motions written with keyword texts, as scripts write them, on the
// headless backend's virtual clock.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/graphics/cdxmover.h"
#include "engine/graphics/motion_keywords.h"
#include "engine/graphics/motion_list.h"
#include "platform/headless/headless_backend.h"

struct KeyText {
  int step;
  const char* keyword;
  double value;
};

class MotionFixture : public ::testing::Test {
 protected:
  Kestrune::GRAPHICS::CDXMOTIONMANAGER* Motion(std::initializer_list<KeyText> keys) {
    Kestrune::GRAPHICS::NamedMotion* motion = list.CreateMotion("test");
    for (const KeyText& key : keys) {
      EXPECT_NE(motion->manager.AddKey(key.step, Kestrune::GRAPHICS::FindMotionParameter(key.keyword), key.value),
                nullptr)
          << key.keyword;
    }
    return &motion->manager;
  }
  static void Run(Kestrune::GRAPHICS::CDXMOVER& mover, int frames) {
    for (int i = 0; i < frames; ++i) mover.Update();
  }

  platform::HeadlessBackend backend;  // before any mover: their clocks read it
  Kestrune::GRAPHICS::MotionList list;
};
