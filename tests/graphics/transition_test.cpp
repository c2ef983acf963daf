/*
 * Draws a blind wipe frame by frame on a black screen 800 pixels wide and compares the painted
 * columns with expected ranges written as text. Each picture column has its own colour, so one row
 * shows both what is painted and where in the picture it comes from. Frame draws and reads, and
 * drawing also advances the wipe, so a result depends on how many frames came before it. The
 * hand-over tests run the manager's update and draw instead, to follow the picture to the target
 * layer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/cdxlayer.h"
#include "tests/graphics/layer_fixture.h"

using namespace Kestrune::GRAPHICS;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr int kRow = 300;

// Every column its own colour: a pixel shows which picture column it came from.
std::uint32_t Columns(int x, int) { return 0xFF800000u | static_cast<std::uint32_t>(x); }

struct Interval {
  int from, to;  // [from, to)
};

// "a-b,c-d": the painted columns of a row as ranges.
std::string Ranges(const std::vector<bool>& painted) {
  std::string out;
  for (int x = 0; x < static_cast<int>(painted.size());) {
    if (!painted[x]) {
      ++x;
      continue;
    }
    int end = x;
    while (end + 1 < static_cast<int>(painted.size()) && painted[end + 1]) ++end;
    if (!out.empty()) out += ",";
    out += std::to_string(x) + "-" + std::to_string(end);
    x = end + 1;
  }
  return out;
}

// Pieces of `width` every `period` pixels from `first` (`count` of them), within the screen.
std::string Teeth(std::initializer_list<Interval> solid, int first, int period, int width, int count) {
  // Solid parts and pieces share one array, so overlapping or touching ones merge as they do on
  // screen: Teeth({{10, 20}}, 0, 40, 10, 20) begins with "0-19", then "40-49".
  std::vector<bool> painted(800, false);
  for (const Interval& i : solid)
    for (int x = std::max(i.from, 0); x < std::min(i.to, 800); ++x) painted[x] = true;
  for (int k = 0; k < count; ++k)
    for (int x = first + k * period; x < first + k * period + width; ++x)
      if (x >= 0 && x < 800) painted[x] = true;
  return Ranges(painted);
}

class BlindTest : public LayerFixture {
 protected:
  BlindTest() {
    WritePicture("data/bg/new.png", 800, 600, Columns);
    layer = manager->CreateLayer("blind", 0, 0);
    Show(*layer, "data/bg/new.png");
    layer->transition = kTransitionBlind;
  }
  // Starts a wipe from scratch, so a test may call it again for another case. ClearTransition
  // drops the progress of the previous wipe, and Update has to come before the first Frame, which
  // draws without updating.
  void Blind(int mode, int strips, int delay, int stripWidth, int delayStep) {
    layer->blindMode = mode;
    layer->stripCount = strips;
    layer->delay = delay;
    layer->stripWidth = stripWidth;
    layer->delayStep = delayStep;
    layer->transitionState = kTransitionRunning;
    layer->ClearTransition();
    layer->Update();  // the layer matrix
  }
  // One drawn frame of the wipe on a black screen; the painted columns of
  // the test row, each showing the picture column `shift` to its left.
  std::string Frame(int shift = 0) {
    manager->ClearScreen();
    manager->SetRenderStates();
    layer->DrawTransition();
    std::vector<bool> painted(800);
    for (int x = 0; x < 800; ++x) {
      const std::uint32_t p = Pixel(x, kRow);
      painted[x] = p == Columns(x - shift, kRow);
      // A pixel that is neither the expected picture column nor black fails at once, so a wrong
      // shift or a blended colour cannot pass as unpainted. Picture colours have the bit
      // 0x00800000 set, so none of them equals kBlack.
      if (!painted[x] && p != kBlack) ADD_FAILURE() << "column " << x << " shows " << std::hex << p;
    }
    return Ranges(painted);
  }
  // Frames until the wipe reports itself finished; `limit` when it does not.
  int FramesToFinish(int limit) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frame();
      if (layer->transitionState == kTransitionFinished) return frame;
    }
    return limit;
  }

  CDXLAYER* layer = nullptr;
};

TEST_F(BlindTest, ModeZeroSweepsStripsLeftToRightOneAfterTheOther) {
  // 800 / 40 = 20 pieces for each of the 4 strips, one piece a frame, gives 80 frames. Strip 1
  // begins in frame 21 with the piece at 10.
  Blind(0, 4, 0, 10, 0);  // periods of 40: strip j at 10 j + 40 k
  EXPECT_EQ(Frame(), "0-9");
  for (int frame = 2; frame < 20; ++frame) Frame();
  EXPECT_EQ(layer->blindWork.activeStrip, 0);
  EXPECT_EQ(Frame(), Teeth({}, 0, 40, 10, 20)) << "frame 20: strip 0 has its 20 pieces";
  EXPECT_EQ(layer->blindWork.activeStrip, 1);
  EXPECT_EQ(Frame(), Teeth({{10, 20}}, 0, 40, 10, 20));
  EXPECT_EQ(FramesToFinish(100), 80 - 21);
  EXPECT_EQ(layer->stripCount, 0);
  EXPECT_EQ(Frame(), "0-799") << "afterwards the whole picture";
}

TEST_F(BlindTest, ModeOneSweepsFromTheRightWithOneMorePiecePerStrip) {
  Blind(1, 4, 0, 10, 0);
  EXPECT_EQ(Frame(), "") << "the first piece lies just right of the picture";
  EXPECT_EQ(Frame(), "760-769");
  for (int frame = 3; frame < 21; ++frame) Frame();
  EXPECT_EQ(layer->blindWork.activeStrip, 0);
  EXPECT_EQ(Frame(), Teeth({}, 0, 40, 10, 20)) << "frame 21: the piece at the left edge completes strip 0";
  EXPECT_EQ(layer->blindWork.activeStrip, 1);
  // A strip takes 21 frames, one for the piece off the right edge and 20 on screen, so four strips
  // need 4 * 21 = 84.
  EXPECT_EQ(FramesToFinish(200), 84 - 21);
}

TEST_F(BlindTest, StripCountAboveSixteenIsClampedInTheSweepModes) {
  for (int mode : {0, 1}) {
    Blind(mode, 20, 0, 10, 0);  // 16 strips of 10 in periods of 160
    // 800 / 160 = 5 pieces a strip give 16 * 5 = 80 frames. Mode 1 adds one off-screen piece to
    // each strip, which gives 16 * 6 = 96.
    EXPECT_EQ(FramesToFinish(200), mode == 0 ? 16 * 5 : 16 * 6) << mode;
    Blind(mode, 20, 0, 10, 0);
    for (int frame = 0; frame < (mode == 0 ? 79 : 95); ++frame) Frame();
    EXPECT_EQ(Frame(), "0-799") << mode;
  }
}

TEST_F(BlindTest, ModeTwoFillsACombThenSlidesItBehindASolidPiece) {
  Blind(2, 5, 0, 20, 0);
  EXPECT_EQ(Frame(), "0-19");
  Frame();
  EXPECT_EQ(Frame(), Teeth({}, 0, 40, 20, 3));
  Frame();
  EXPECT_EQ(Frame(), Teeth({}, 0, 40, 20, 5)) << "five teeth at 0 to 160";
  // From frame 6 on the comb moves right by one period of 40 a frame, and the columns it leaves
  // behind become solid. Five filling frames and 20 * 40 = 800 solid columns make 25 frames in
  // all.
  EXPECT_EQ(Frame(), Teeth({{0, 40}}, 40, 40, 20, 5));
  EXPECT_EQ(Frame(), Teeth({{0, 80}}, 80, 40, 20, 5));
  EXPECT_EQ(FramesToFinish(100), 25 - 7) << "20 sweep steps of 40 pixels";
  EXPECT_EQ(layer->blindWork.stripCounters[1], 20);
}

TEST_F(BlindTest, ModeThreeMirrorsModeTwoFromTheRight) {
  Blind(3, 5, 0, 20, 0);
  EXPECT_EQ(Frame(), "");
  Frame();
  EXPECT_EQ(Frame(), "720-739,760-779");
  Frame();
  Frame();
  EXPECT_EQ(Frame(), Teeth({{760, 800}}, 600, 40, 20, 5));
  EXPECT_EQ(FramesToFinish(100), 25 - 6);
}

TEST_F(BlindTest, SharedTimerStepsEveryDelayFramesAndShrinksTheDelay) {
  struct Case {
    int mode, strips, delay, delayStep;
    std::vector<int> counters;  // stripCounters[0] after each drawn frame
    int finalDelay;
  };
  // In the first case delay 3 holds the counter until frame 4, where it steps from 0 and the delay
  // drops to 2. Steps follow in frames 6, 8 and 10; the one in frame 12 starts from counter 4 and
  // drops the delay to 1, so frames 13 and 14 step too. In the second case the five steps from
  // counters 3 to 7 take the delay from 2 to -3, and a delay of 0 or less still steps once a
  // frame.
  const Case cases[] = {
      // Subtracts when the counter is a multiple of 4: at the first step and the fifth.
      {0, 4, 3, 1, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7}, 1},
      // Subtracts once the counter is above N / 4 = 2.
      {4, 8, 2, 1, {0, 0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8}, -3},
  };
  for (const Case& c : cases) {
    Blind(c.mode, c.strips, c.delay, 10, c.delayStep);
    for (std::size_t frame = 0; frame < c.counters.size(); ++frame) {
      Frame();
      EXPECT_EQ(layer->blindWork.stripCounters[0], c.counters[frame]) << "mode " << c.mode << " frame " << frame + 1;
    }
    EXPECT_EQ(layer->delay, c.finalDelay) << c.mode;
  }
}

TEST_F(BlindTest, VenetianModesGrowOnePixelPerFrameAndFinishInFrameSixtyNine) {
  struct Case {
    int mode, strips;
    const char* frameFour;
    const char* frameFive;
  };
  // Mode 5 grows staggered pieces, mode 6 one-pixel lines.
  const Case cases[] = {
      {5, 1, "0-1", "0-2,32-33"}, {5, 2, "0-1", "0-2,32-33"}, {6, 1, "0-0", "0-0,32-32"}, {6, 0, "0-0", "0-0,32-32"}};
  for (const Case& c : cases) {
    Blind(c.mode, c.strips, 0, 10, 0);
    EXPECT_EQ(Frame(), "") << "the first frame only starts the wipe";
    Frame();
    Frame();
    EXPECT_EQ(Frame(), c.frameFour) << c.mode;
    EXPECT_EQ(Frame(), c.frameFive) << c.mode;
    EXPECT_EQ(FramesToFinish(100), 69 - 5) << c.mode << " N " << c.strips;
    EXPECT_EQ(Frame(), "0-799");
  }
}

TEST_F(BlindTest, ModeFiveWithoutStripsEndsInItsSecondFrame) {
  Blind(5, 0, 0, 10, 0);
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(layer->transitionState, kTransitionRunning);
  EXPECT_EQ(Frame(), "");
  EXPECT_EQ(layer->transitionState, kTransitionFinished);
}

TEST_F(BlindTest, SlowerVenetianFrontWithMoreStrips) {
  Blind(5, 3, 0, 10, 0);  // the front is calls / 2
  for (int frame = 0; frame < 6; ++frame) Frame();
  EXPECT_EQ(Frame(), "0-2,32-33") << "frame 7: front 2";
}

TEST_F(BlindTest, NoStripsDrawTheWholePictureAtTheLayersPosition) {
  layer->params[MP::X] = 100;
  Blind(0, 0, 0, 10, 0);
  // The shift of 100 matches the layer's X: screen column 100 shows picture column 0, and columns
  // 0 to 99 stay black.
  for (int frame = 0; frame < 50; ++frame) ASSERT_EQ(Frame(100), "100-799");
  EXPECT_EQ(layer->transitionState, kTransitionRunning) << "only the motion ends it";

  Blind(0, 4, 0, 10, 0);
  EXPECT_EQ(Frame(), "0-9") << "pieces sit at their own source position";
}

TEST_F(BlindTest, UnknownModeDrawsNothing) {
  Blind(7, 4, 0, 10, 0);
  const int before = Quads();
  for (int frame = 0; frame < 100; ++frame) Frame();
  EXPECT_EQ(Quads(), before);
  EXPECT_EQ(layer->transitionState, kTransitionRunning);
}

class BlindHandOverTest : public BlindTest {
 protected:
  BlindHandOverTest() {
    WriteFlat(kBlankPicturePath, 8, 8, 0x00000000u);
    WriteFlat("data/bg/old.png", 800, 600, 0xFF0000FFu);
    target = manager->CreateLayer("bg", 0, 0);
    Show(*target, "data/bg/old.png");
    // The wipe is drawn above the target.
    std::swap(manager->layers[0], manager->layers[1]);
    // The ids change places together with the pointers, so each slot keeps its id. The target id
    // below has to be read after this swap.
    std::swap(manager->layers[0]->id, manager->layers[1]->id);
    layer->targetId = target->id;
    layer->SetMotion(Motion({{0, "A", 1.0}, {1000, "END", 0}}));  // outlasts every wipe here
  }
  void RunFrame() {
    manager->UpdateAll();
    manager->ClearScreen();
    manager->SetRenderStates();
    manager->DrawAll();
  }
  CDXLAYER* target = nullptr;
};

TEST_F(BlindHandOverTest, CompletedWipeHandsOverInTheNextUpdate) {
  Blind(0, 1, 0, 800, 0);  // one piece covers the picture
  RunFrame();
  // The wipe finishes while drawing but hands over in an update, so for one frame it is complete
  // while the target still holds the old picture.
  ASSERT_EQ(layer->transitionState, kTransitionFinished);
  EXPECT_EQ(std::string(target->imagePath), "data/bg/old.png");
  EXPECT_EQ(Pixel(5, 5), Columns(5, 5));
  RunFrame();
  EXPECT_EQ(layer->transitionState, kTransitionHandedOver);
  EXPECT_EQ(std::string(target->imagePath), "data/bg/new.png");
  EXPECT_EQ(Pixel(5, 5), Columns(5, 5)) << "now from the target";
  EXPECT_EQ(layer->transition, kTransitionNone);
  EXPECT_EQ(std::string(layer->imagePath), kBlankPicturePath);
}

TEST_F(BlindHandOverTest, MotionEndFinishesAWipeThatNeverCompletes) {
  for (int mode : {7, 0}) {
    Blind(mode, mode == 0 ? 0 : 4, 0, 10, 0);
    layer->transitionState = kTransitionRunning;
    // The first pass ends in a hand-over, which leaves the transition at kTransitionNone, so the
    // second pass has to set it again.
    layer->transition = kTransitionBlind;
    layer->SetMotion(Motion({{0, "A", 1.0}, {3, "END", 0}}));
    // The motion ends within these four frames while the wipe still counts as running. The fifth
    // update finds the motion finished and hands over.
    for (int frame = 0; frame < 4; ++frame) RunFrame();
    EXPECT_EQ(layer->transitionState, kTransitionRunning) << mode;
    ASSERT_TRUE(layer->finished);
    RunFrame();
    EXPECT_EQ(layer->transitionState, kTransitionHandedOver) << mode;
  }
}

TEST_F(BlindHandOverTest, UndrawnFramesDoNotAdvanceTheWipe) {
  Blind(0, 4, 0, 10, 0);
  RunFrame();
  // With zero alpha the layer is updated but not drawn, and the counter stays at 1: the wipe
  // counts draws, not updates.
  layer->params[MP::A] = 0.0;
  for (int frame = 0; frame < 10; ++frame) RunFrame();
  EXPECT_EQ(layer->blindWork.stripCounters[0], 1);
  layer->params[MP::A] = 1.0;
  RunFrame();
  EXPECT_EQ(layer->blindWork.stripCounters[0], 2);
}

}  // namespace
