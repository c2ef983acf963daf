/*
 * Checks that the device shows a frame only when its picture may differ from the one on screen,
 * and that deferring the drawing does not alter the result. Scene wraps a DeviceFixture and issues
 * one standard frame; a test repeats it or varies one thing, then calls Present. The outcome is
 * read from the headless backend: presents counts frames shown, repeats those skipped, and
 * lastFrame holds the pixels last shown. Later tests change textures or the back buffer between a
 * draw and Present, where recorded commands and live data could drift apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "tests/platform/device_fixture.h"

using namespace platform;

namespace {

std::uint32_t Red(int, int) { return 0xFFFF0000u; }
std::uint32_t Half(int, int) { return 0x80FFFFFFu; }

// A frame as a layer manager draws one: a whole clear and textured quads
// blended over it.
struct Scene {
  Scene() {
    f.SetLayerStates();
    tile = f.MakeTexture(CoordinateTexel);
  }
  // Records the frame without presenting it, so a test can add to it or expect Present to fail.
  // The first quad maps 0.25 of a 256-texel texture onto 64 pixels, one texel per pixel, so pixel
  // (100, 50) shows texel (0, 0) at the default x.
  void Draw(float x = 100, std::uint32_t diffuse = 0xFFFFFFFFu) {
    f.device->Clear(0, nullptr, D3DCLEAR_TARGET, clearColour, 1, 0);
    raster::Vertex quad[4];
    DeviceFixture::Quad(quad, x, 50, x + 64, 114, 0, 0, 0.25f, 0.25f, diffuse);
    f.DrawStrip(tile, quad);
    DeviceFixture::Quad(quad, 300, 300, 556, 556, 0, 0, 1, 1, 0x80FFFFFFu);
    f.DrawStrip(tile, quad);
  }
  HRESULT Present() { return f.device->Present(nullptr, nullptr, nullptr, nullptr); }
  // A failed assertion here returns from Frame alone; the calling test carries on.
  void Frame() {
    Draw();
    ASSERT_EQ(Present(), S_OK);
  }
  int Presents() const { return f.backend.graphics.presents; }
  std::uint32_t Shown(int x, int y) const { return f.backend.graphics.lastFrame.at(y * 800 + x); }

  DeviceFixture f;
  Direct3DTexture8* tile = nullptr;
  D3DCOLOR clearColour = 0xFF000000u;
};

class StillFrame : public ::testing::Test, public Scene {};

}  // namespace

TEST_F(StillFrame, RepeatedFrameIsNeitherDrawnNorShownAgain) {
  Frame();
  ASSERT_EQ(Presents(), 1);
  const std::vector<std::uint32_t> first = f.backend.graphics.lastFrame;
  // Taken after the first frame, so an unchanged count later proves that the repeats cost no
  // rasterizing.
  const std::uint64_t drawn = f.device->Rasterized();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(Presents(), 1);
  EXPECT_EQ(f.backend.graphics.repeats, 5);
  EXPECT_EQ(f.device->Rasterized(), drawn);
  // The back buffer still holds the picture, as drawing it again would.
  EXPECT_TRUE(std::equal(first.begin(), first.end(), f.device->BackBuffer()));
  EXPECT_EQ(Shown(100, 50), CoordinateTexel(0, 0));
}

TEST_F(StillFrame, AnyChangeOfTheDrawingShowsTheNewPicture) {
  const struct {
    const char* name;
    std::function<void(Scene&)> change;
    bool newEachTime = false;  // doing it again changes the picture's makings again
  } cases[] = {
      {"vertex moved", [](Scene& t) { t.Draw(101); }},
      {"diffuse colour", [](Scene& t) { t.Draw(100, 0xFFFFFF00u); }},
      {"clear colour",
       [](Scene& t) {
         t.clearColour = 0xFF0000FFu;
         t.Draw();
       }},
      {"texture rewritten with the same texels",
       [](Scene& t) {
         D3DLOCKED_RECT locked;
         // No texel is written between lock and unlock. The lock by itself must count as a change,
         // since the device is not expected to compare contents.
         t.tile->LockRect(0, &locked, nullptr, 0);
         t.tile->UnlockRect(0);
         t.Draw();
       },
       true},
      {"another texture",
       [](Scene& t) {
         // The texels are equal but the texture object is new, which is enough to make the frame a
         // different one.
         t.tile = t.f.MakeTexture(CoordinateTexel);
         t.Draw();
       },
       true},
      {"blend state",
       [](Scene& t) {
         t.f.device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
         t.Draw();
       }},
      {"texture stage state",
       [](Scene& t) {
         t.f.device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
         t.Draw();
       }},
      {"viewport",
       [](Scene& t) {
         // The right edge at x = 400 falls inside the second quad, which spans 300 to 556, so the
         // visible picture changes too.
         const D3DVIEWPORT8 viewport{0, 0, 400, 600, 0, 1};
         t.f.device->SetViewport(&viewport);
         t.Draw();
       }},
      {"one more draw",
       [](Scene& t) {
         t.Draw();
         raster::Vertex quad[4];
         DeviceFixture::Quad(quad, 0, 0, 8, 8, 0, 0, 1, 1);
         t.f.DrawStrip(nullptr, quad);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh device for each case: render states set by one case would otherwise leak into the
    // next, and the counts below start from zero.
    Scene t;
    t.Frame();
    t.Frame();
    ASSERT_EQ(t.Presents(), 1);
    c.change(t);
    ASSERT_EQ(t.Present(), S_OK);
    EXPECT_EQ(t.Presents(), 2);
    // The picture shown is the one drawn, and it stays once still again.
    EXPECT_TRUE(std::equal(t.f.backend.graphics.lastFrame.begin(), t.f.backend.graphics.lastFrame.end(),
                           static_cast<const Direct3DDevice8*>(t.f.device)->BackBuffer()));
    c.change(t);
    ASSERT_EQ(t.Present(), S_OK);
    // The second change repeats the first. A vertex moved to 101 is at 101 again, so the frame is
    // a repeat and the count stays 2; a texture locked again has changed again, giving 3.
    EXPECT_EQ(t.Presents(), c.newEachTime ? 3 : 2);
  }
}

TEST_F(StillFrame, ExposedWindowResetAndLostDeviceShowThePictureAgain) {
  Frame();
  f.backend.graphics.Expose();
  // The drawing is identical, yet it must be shown once more because the window lost its contents.
  // The frame after it is a repeat again.
  Frame();
  EXPECT_EQ(Presents(), 2) << "exposed";
  Frame();
  EXPECT_EQ(Presents(), 2);

  D3DPRESENT_PARAMETERS params = f.device->PresentParameters();
  ASSERT_EQ(f.device->Reset(&params), S_OK);
  Frame();
  EXPECT_EQ(Presents(), 3) << "reset";

  f.backend.graphics.LoseDevice();
  // Draw and Present are called separately because Frame insists on S_OK. The failed present is
  // not counted: the total goes from 3 to 4 only with the frame after the reset.
  Draw();
  EXPECT_EQ(Present(), D3DERR_DEVICELOST);
  ASSERT_EQ(f.device->Reset(&params), S_OK);
  Frame();
  EXPECT_EQ(Presents(), 4) << "after the loss";

  f.backend.graphics.presentResult = E_FAIL;
  Draw();
  EXPECT_EQ(Present(), E_FAIL) << "a repeated frame reports a failing present";
}

TEST_F(StillFrame, TextureChangedAfterADrawKeepsWhatTheDrawSaw) {
  raster::Vertex quad[4];
  f.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  f.device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  // 16 texels over 16 pixels, so pixel 0 of a quad is texel 0 and pixel 1 is texel 1. The quads at
  // x = 0, 32 and 64 thus show the texture at three moments of one frame.
  DeviceFixture::Quad(quad, 0, 0, 16, 16, 0, 0, 16 / 256.0f, 16 / 256.0f);
  f.DrawStrip(tile, quad);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(tile->LockRect(0, &locked, nullptr, 0), S_OK);
  // Written after the first draw but before Present: pixel (0, 0) must keep the old texel while
  // (32, 0) gets green.
  static_cast<std::uint32_t*>(locked.pBits)[0] = 0xFF00FF00u;
  tile->UnlockRect(0);
  DeviceFixture::Quad(quad, 32, 0, 48, 16, 0, 0, 16 / 256.0f, 16 / 256.0f);
  f.DrawStrip(tile, quad);
  // Written straight into the pixels, as the image loaders do.
  tile->Pixels()[1] = 0xFF0000FFu;
  DeviceFixture::Quad(quad, 64, 0, 80, 16, 0, 0, 16 / 256.0f, 16 / 256.0f);
  f.DrawStrip(tile, quad);
  ASSERT_EQ(Present(), S_OK);
  EXPECT_EQ(Shown(0, 0), CoordinateTexel(0, 0));
  EXPECT_EQ(Shown(1, 0), CoordinateTexel(1, 0));
  EXPECT_EQ(Shown(32, 0), 0xFF00FF00u);
  EXPECT_EQ(Shown(33, 0), CoordinateTexel(1, 0));
  EXPECT_EQ(Shown(64, 0), 0xFF00FF00u);
  EXPECT_EQ(Shown(65, 0), 0xFF0000FFu);
}

TEST_F(StillFrame, TextureReleasedAfterADrawStillShows) {
  Direct3DTexture8* red = nullptr;
  ASSERT_EQ(f.device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &red), S_OK);
  std::fill(red->Pixels(), red->Pixels() + 256 * 256, Red(0, 0));
  f.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  raster::Vertex quad[4];
  DeviceFixture::Quad(quad, 0, 0, 10, 10, 0, 0, 1, 1);
  f.DrawStrip(red, quad);
  // Unbound first, so that the binding is not what keeps the texels available; the waiting draw
  // must still find them after Release.
  f.device->SetTexture(0, nullptr);
  red->Release();
  ASSERT_EQ(Present(), S_OK);
  EXPECT_EQ(Shown(5, 5), 0xFFFF0000u);
}

TEST_F(StillFrame, BackBufferLockedMidFrameHoldsWhatWasDrawnAndKeepsWhatWasWritten) {
  Frame();
  Draw();
  Direct3DSurface8* back = nullptr;
  ASSERT_EQ(f.device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  D3DLOCKED_RECT locked;
  ASSERT_EQ(back->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
  // Nothing has been presented since this Draw, so the lock itself has to bring the waiting
  // commands into the pixels.
  EXPECT_EQ(static_cast<const std::uint32_t*>(locked.pBits)[50 * 800 + 100], CoordinateTexel(0, 0));
  back->UnlockRect();
  // Read in the middle, the frame is still the picture on screen.
  ASSERT_EQ(Present(), S_OK);
  EXPECT_EQ(Presents(), 1);
  EXPECT_EQ(static_cast<const Direct3DDevice8*>(f.device)->BackBuffer()[50 * 800 + 100], CoordinateTexel(0, 0));

  // Written in the middle: that picture is shown, with the pixel.
  Draw();
  // Without the read-only flag the lock counts as a write, and the frame can no longer pass for a
  // repeat although its commands are the same.
  ASSERT_EQ(back->LockRect(&locked, nullptr, 0), S_OK);
  static_cast<std::uint32_t*>(locked.pBits)[0] = 0xFF123456u;
  back->UnlockRect();
  ASSERT_EQ(Present(), S_OK);
  EXPECT_EQ(Presents(), 2);
  EXPECT_EQ(Shown(0, 0), 0xFF123456u);
  // The same drawing without the write is a new picture again.
  Frame();
  EXPECT_EQ(Presents(), 3);
  EXPECT_EQ(Shown(0, 0), 0xFF000000u);
  back->Release();
}

TEST_F(StillFrame, FrameWithoutAWholeClearBuildsOnTheLastPicture) {
  Direct3DTexture8* half = f.MakeTexture(Half);
  f.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
  std::uint32_t expected = 0xFF000000u;
  // Passes two and three issue identical commands, but each blends over the previous result, so
  // comparing commands alone would wrongly skip the third.
  for (int i = 0; i < 3; ++i) {
    raster::Vertex quad[4];
    DeviceFixture::Quad(quad, 0, 0, 10, 10, 0, 0, 1, 1);
    f.DrawStrip(half, quad);
    ASSERT_EQ(Present(), S_OK);
    const auto blend = [](std::uint32_t src, std::uint32_t dst, int shift) {
      return raster::BlendChannel(src >> shift & 0xFF, dst >> shift & 0xFF, 0x80) << shift;
    };
    // Alpha is blended like the colours. A colour channel climbs from 0 to roughly 128, 192 and
    // 224 over the three passes.
    expected = blend(0x80FFFFFFu, expected, 24) | blend(0x80FFFFFFu, expected, 16) |
               blend(0x80FFFFFFu, expected, 8) | blend(0x80FFFFFFu, expected, 0);
    EXPECT_EQ(Shown(5, 5), expected) << i;
  }
  EXPECT_EQ(Presents(), 3);
}

// Past the bound on waiting commands the frame draws what it holds so far;
// the texture of the draw that made it do so still belongs to the frame.
TEST_F(StillFrame, TextureOfTheDrawThatFlushesALongFrameKeepsWhatTheDrawSaw) {
  for (const bool release : {false, true}) {
    SCOPED_TRACE(release ? "texture released" : "texture written");
    Scene t;
    Direct3DTexture8* red = nullptr;
    ASSERT_EQ(t.f.device->CreateTexture(256, 256, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &red), S_OK);
    std::fill(red->Pixels(), red->Pixels() + 256 * 256, Red(0, 0));
    t.f.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1, 0);
    raster::Vertex quad[4];
    DeviceFixture::Quad(quad, 0, 0, 10, 10, 0, 0, 1, 1);
    // Twice the bound, so that the last of them is the one that flushes.
    for (int i = 0; i < 1 << 17; ++i) t.f.DrawStrip(red, quad);
    t.f.device->SetTexture(0, nullptr);
    if (release) {
      red->Release();
    } else {
      // Blue replaces red after the last draw; blue on screen would mean the texels were read too
      // late.
      std::fill(red->Pixels(), red->Pixels() + 256 * 256, 0xFF0000FFu);
    }
    ASSERT_EQ(t.Present(), S_OK);
    EXPECT_EQ(t.Shown(5, 5), 0xFFFF0000u);
    if (!release) red->Release();
  }
}

// Clears of rectangles chosen so that their values, laid end to end, read
// the same when split differently between the clears.
TEST_F(StillFrame, RectangleClearsSplitDifferentlyAreDifferentPictures) {
  const D3DCOLOR black = 0xFF000000u;
  // One clear's header in the record: its tag and colour.
  std::uint8_t bytes[37] = {};
  const std::uint8_t header[5] = {'c', 0x00, 0x00, 0x00, 0xFF};
  std::memcpy(bytes, header, 5);
  std::memcpy(bytes + 16, header, 5);
  const int right = 200, bottom = 300;
  std::memcpy(bytes + 8, &right, 4);
  std::memcpy(bytes + 12, &bottom, 4);
  const Rect last{500, 500, 600, 600};
  std::memcpy(bytes + 21, &last, 16);
  Rect first{10, 10, 20, 20}, a2, b2, b3;
  std::memcpy(&a2, bytes, 16);  // (99, 255) to (200, 300)
  // Its top comes out as 0x2C000000 and its bottom as 0xFF000000, which is negative, so it covers
  // no pixels.
  std::memcpy(&b2, bytes + 5, 16);  // empty
  std::memcpy(&b3, bytes + 21, 16);
  // Guards the byte layout: 'c' is 0x63, or 99, and the colour's last byte 0xFF begins the next
  // value, 255.
  ASSERT_EQ(a2.left, 99);
  ASSERT_EQ(a2.top, 255);

  const auto frame = [&](std::vector<std::vector<Rect>> clears) {
    f.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1, 0);
    for (const auto& rects : clears)
      f.device->Clear(static_cast<std::uint32_t>(rects.size()), rects.data(), D3DCLEAR_TARGET, black, 1, 0);
    ASSERT_EQ(Present(), S_OK);
  };
  frame({{first, a2}, {last}});
  ASSERT_EQ(Shown(150, 280), black);
  // If the record left out how many rectangles a clear has, this would look like a repeat and
  // (150, 280) would stay black from a2.
  frame({{first}, {b2, b3}});
  EXPECT_EQ(Presents(), 2);
  EXPECT_EQ(Shown(150, 280), 0xFFFFFFFFu);
  EXPECT_EQ(Shown(550, 550), black);
}
