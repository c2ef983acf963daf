#pragma once
// A layer manager on the headless device inside a scratch game folder, with
// generated pictures, motions written with keyword texts and readers for
// the back buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "engine/graphics/cdxlayer.h"
#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/motion_list.h"
#include "game/app/mouse_state.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/test_device.h"
#include "tests/graphics/motion_fixture.h"
#include "tests/support/scratch_dir.h"

class LayerFixture : public ::testing::Test {
 protected:
  LayerFixture();
  ~LayerFixture() override;

  // A width x height PNG in the scratch folder.
  static void WritePicture(const std::string& path, int width, int height, std::uint32_t (*pattern)(int x, int y));
  static void WriteFlat(const std::string& path, int width, int height, std::uint32_t argb);
  Kestrune::GRAPHICS::CDXMOTIONMANAGER* Motion(std::initializer_list<KeyText> keys);
  // A visible, opaque layer showing the picture, without a motion.
  static void Show(Kestrune::GRAPHICS::CDXLAYER& layer, const std::string& picture);

  // Black screen, render states, every layer.
  void Render();
  std::uint32_t Pixel(int x, int y) const { return device->BackBuffer()[y * 800 + x]; }
  // Quads drawn so far.
  int Quads() { return backend.graphics.callCounts[platform::DeviceCall::LockVertexBuffer]; }

  platform::HeadlessBackend backend;
  platform::TestDevice test;
  platform::Direct3DDevice8* device = test.device;
  ScratchDir scratch;
  Kestrune::GRAPHICS::MotionList motions;
  MouseState mouse{};
  Kestrune::GRAPHICS::CDXLAYERMANAGER* manager = nullptr;
};
