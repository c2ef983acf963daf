/*
 * Checks how an 800 by 600 picture is scaled and centred in an output of another size, and how
 * output positions map back to picture pixels.
 */
#include "platform/sdl/letterbox.h"

#include <gtest/gtest.h>

#include <array>

using namespace platform;

TEST(Letterbox, ThePictureFillsAsMuchAsFitsCentredWithItsAspectKept) {
  const struct {
    int width, height;
    Rect picture;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}},        {1600, 1200, {0, 0, 1600, 1200}},
      {1920, 1080, {240, 0, 1680, 1080}},  {1280, 1024, {0, 32, 1280, 992}},
      {1366, 768, {171, 0, 1195, 768}},    {801, 600, {0, 0, 800, 600}},
  };
  // For 1920x1080 the height limits the scale to 1080 / 600 = 1.8; the picture is 800 * 1.8 = 1440
  // wide, which leaves 240 on each side. Right and bottom are exclusive.
  for (const auto& c : cases) {
    const Rect r = LetterboxIn(c.width, c.height);
    EXPECT_EQ((std::array{r.left, r.top, r.right, r.bottom}),
              (std::array{c.picture.left, c.picture.top, c.picture.right, c.picture.bottom}))
        << c.width << "x" << c.height;
  }
}

TEST(Letterbox, OutputPositionsMapToPicturePixelsAndOutsideItBeyondTheEdges) {
  const Rect wide = LetterboxIn(1920, 1080);  // 240..1679 across, scale 1.8
  const struct {
    int x, y;
    Point picture;
  } cases[] = {
      {240, 0, {0, 0}},        {1679, 1079, {799, 599}}, {960, 540, {400, 300}},
      {239, 10, {-1, 5}},      {0, 0, {-134, 0}},         {1680, 1080, {800, 600}},
      {1919, 540, {932, 300}},
  };
  for (const auto& c : cases) {
    // Positions round down, not toward zero: 239 lies (239 - 240) / 1.8 = -0.56 from the edge and
    // must give -1, since 0 would be a pixel inside the picture.
    const Point p = PictureFromOutput(wide, c.x, c.y);
    EXPECT_EQ(p.x, c.picture.x) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.picture.y) << c.x << "," << c.y;
  }
  const Point same = PictureFromOutput(LetterboxIn(800, 600), 123, 456);
  EXPECT_EQ(same.x, 123);
  EXPECT_EQ(same.y, 456);
}
