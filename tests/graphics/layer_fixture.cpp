/*
 * Prepares the inputs of the layer tests and draws the result: pictures are encoded as PNG and
 * written through ScratchDir, motions go into the fixture's list, and Render clears the screen
 * before it draws. Render does not call UpdateAll, so a test does that itself when motions should
 * advance.
 */
#include "tests/graphics/layer_fixture.h"

#include <vector>

#include "engine/graphics/motion_keywords.h"
#include "platform/headless/test_images.h"

using namespace Kestrune::GRAPHICS;

LayerFixture::LayerFixture() { manager = new CDXLAYERMANAGER(device, &mouse, nullptr); }

LayerFixture::~LayerFixture() { DeleteLayerManager(manager); }

void LayerFixture::WritePicture(const std::string& path, int width, int height,
                                std::uint32_t (*pattern)(int x, int y)) {
  // Widened first, so the product is not formed in int.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y) * width + x] = pattern(x, y);
  const std::vector<std::uint8_t> png = platform::EncodePng(pixels, width, height);
  ScratchDir::Write(path, std::string(png.begin(), png.end()));
}

void LayerFixture::WriteFlat(const std::string& path, int width, int height, std::uint32_t argb) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, argb);
  const std::vector<std::uint8_t> png = platform::EncodePng(pixels, width, height);
  ScratchDir::Write(path, std::string(png.begin(), png.end()));
}

CDXMOTIONMANAGER* LayerFixture::Motion(std::initializer_list<KeyText> keys) {
  NamedMotion* motion = motions.CreateMotion("test");
  for (const KeyText& key : keys)
    EXPECT_NE(motion->manager.AddKey(key.step, FindMotionParameter(key.keyword), key.value), nullptr) << key.keyword;
  // Points into the NamedMotion, so callers must not delete it.
  return &motion->manager;
}

void LayerFixture::Show(CDXLAYER& layer, const std::string& picture) {
  layer.LoadImage(picture.c_str());
  // A new layer has A at 0 and would not be drawn.
  layer.params[MP::A] = 1.0;
}

void LayerFixture::Render() {
  manager->ClearScreen();
  manager->SetRenderStates();
  manager->DrawAll();
}
