/*
 * Gives each layer manager one flat square, renders a frame and reads pixels back, so the colours
 * on the picture tell which managers a screen mode drew and which lay in front. The fixture ties
 * everything to the manager's index: pointer, picture file, colour and place. Drawn sets the mode,
 * renders once and turns the pixels back into a set of indices for the tests to compare.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/screens/screen_fixture.h"

using namespace Kestrune::GRAPHICS;
using platform::DeviceCall;

namespace {

// Every manager Render may draw, each with one 20x20 square of its own
// colour in its own place.
enum Manager {
  // The order must match the pointer table in the constructor, because the same index picks the
  // manager, its colour and its place.
  kLogo, kAttention, kTitle, kScene, kBar, kSaveLoad, kSlotText, kCg, kSceneGallery, kBgmRoom, kConfig,
  kSampleText, kBacklog, kBacklogText, kShortMenu, kManagerCount
};

class FrameRender : public ScreenFixture {
 protected:
  FrameRender() {
    CDXLAYERMANAGER** pointers[kManagerCount] = {
        &app.LogoLayers,   &app.AttentionLayers, &app.TitleLayers,       &app.SceneLayers,
        &app.BarLayers,    &app.SaveLoadLayers,  &app.SlotTextLayers,    &app.CgLayers,
        &app.SceneGalleryLayers, &app.BgmRoomLayers, &app.ConfigLayers,  &app.SampleTextLayers,
        &app.BacklogLayers, &app.BacklogTextLayers, &app.ShortMenuLayers};
    for (int m = 0; m < kManagerCount; ++m) {
      const std::string picture = "square" + std::to_string(m) + ".png";
      WriteFlat(picture, 20, 20, Colour(m));
      *pointers[m] = new CDXLAYERMANAGER(app.direct3DDevice, &app.mouseState, nullptr);
      CDXLAYER* layer = (*pointers[m])->CreateLayer("square", 20, 20);
      layer->LoadImage(picture.c_str());
      layer->params[MP::A] = 1;
      layer->params[MP::X] = Place(m);
      layer->params[MP::Y] = 10;
    }
  }
  // Only red varies, in steps of 0x10: kScene (3) gives 0xFF400080. The fifteen managers reach
  // 0xF0; a sixteenth would carry out of the red byte. The blue 0x80 keeps every square distinct
  // from the white and black clear colours.
  static std::uint32_t Colour(int m) { return 0xFF000000u | (0x10u * (m + 1)) << 16 | 0x80u; }
  // Steps of 40 leave a 20 pixel gap between squares; the last, kShortMenu (14), starts at x 570.
  static int Place(int m) { return 10 + 40 * m; }

  // The managers whose square shows after one render in that mode.
  std::set<int> Drawn(int mode) {
    app.ScreenMode = mode;
    app.Render();
    std::set<int> drawn;
    // Samples the middle of each square, 10 pixels in from its left and top edges.
    for (int m = 0; m < kManagerCount; ++m)
      if (Pixel(Place(m) + 10, 20) == Colour(m)) drawn.insert(m);
    return drawn;
  }
};

}  // namespace

TEST_F(FrameRender, EachModeDrawsItsScreensManagersAndTheShortMenuOnTop) {
  const struct {
    int mode;
    int barMode, cgViewerOpen;
    std::set<int> drawn;  // besides the short menu
  } cases[] = {
      {4, 0, 0, {}},
      {5, 0, 0, {}},
      {6, 0, 0, {kLogo}},
      {7, 0, 0, {kAttention}},
      {8, 0, 0, {kTitle}},
      {9, 0, 0, {kScene}},
      {9, 1, 0, {kScene, kBar}},
      {9, 3, 0, {kScene, kBar}},
      {10, 0, 0, {kSaveLoad, kSlotText}},
      {17, 0, 0, {kSaveLoad, kSlotText}},
      {18, 0, 0, {kSaveLoad, kSlotText}},
      {11, 0, 0, {kCg}},
      {11, 0, 1, {kCg}},
      {12, 0, 0, {kSceneGallery}},
      {13, 0, 0, {}},
      {14, 0, 0, {kBgmRoom}},
      {15, 0, 0, {kConfig, kSampleText}},
      {16, 0, 0, {}},
      {19, 0, 0, {kBacklog, kBacklogText}},
      {21, 0, 0, {}},
  };
  for (const auto& c : cases) {
    app.BarMode = c.barMode;
    app.CgViewerOpen = c.cgViewerOpen;
    std::set<int> expected = c.drawn;
    expected.insert(kShortMenu);
    EXPECT_EQ(Drawn(c.mode), expected) << "mode " << c.mode << " bar " << c.barMode;
    // Modes up to 8 clear to white, later ones to black. The sampled point lies far below the
    // squares, which end at y 30.
    const std::uint32_t clear = c.mode <= 8 ? 0xFFFFFFFFu : 0xFF000000u;
    EXPECT_EQ(Pixel(400, 500), clear) << "mode " << c.mode;
  }
}

TEST_F(FrameRender, LaterManagersLieInFront) {
  // The bar's square now covers the scene's, so the colour there shows which was drawn last.
  app.BarLayers->Layer(0)->params[MP::X] = Place(kScene);
  app.ShortMenuLayers->Layer(0)->params[MP::X] = Place(kBar);
  app.BarMode = 1;
  app.ScreenMode = 9;
  app.Render();
  EXPECT_EQ(Pixel(Place(kScene) + 10, 20), Colour(kBar));
  EXPECT_EQ(Pixel(Place(kBar) + 10, 20), Colour(kShortMenu));
}

TEST_F(FrameRender, TheConfigurationLayersSkipOneFrameWhenDelayed) {
  // The delay holds back kConfig alone, and the render that skips it counts it down to 0.
  app.ConfigDrawDelay = 1;
  EXPECT_EQ(Drawn(15), (std::set<int>{kSampleText, kShortMenu}));
  EXPECT_EQ(app.ConfigDrawDelay, 0);
  EXPECT_EQ(Drawn(15), (std::set<int>{kConfig, kSampleText, kShortMenu}));
}

TEST_F(FrameRender, ALostDeviceIsReportedUnchanged) {
  backend.graphics.LoseDevice();
  EXPECT_EQ(app.Render(), platform::D3DERR_DEVICELOST);
}

TEST(FrameRenderWithoutDevice, ShowsTheErrorBoxAndGoesOn) {
  platform::HeadlessBackend backend;
  CAPP app;
  EXPECT_EQ(app.Render(), 0);
  ASSERT_EQ(backend.boxes.size(), 1u);
  EXPECT_EQ(backend.boxes[0].text, "エラーが発生しました。");
  // Searching backwards from position 0 can match only at the start, so this checks the prefix and
  // leaves the rest of the caption open.
  EXPECT_EQ(backend.boxes[0].caption.rfind("Error(", 0), 0u);
  EXPECT_EQ(backend.boxes[0].owner, nullptr);
}
