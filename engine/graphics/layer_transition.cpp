// CDXLAYER::DrawTransition: the Blind wipe, drawn piece by piece through
// the layer matrix, each piece at its own source position on screen.
#include <algorithm>

#include "engine/graphics/cdximage.h"
#include "engine/graphics/cdxlayer.h"

namespace Kestrune::GRAPHICS {
namespace {

// Venetian modes: what the counters hold.
enum VenetianSlot { kPhase = 0, kFront = 2, kCellWidth = 3, kCalls = 4 };
constexpr int kVenetianCell = 32;
constexpr int kVenetianCells = 32;

}  // namespace

void CDXLAYER::DrawPiece(int x, int pieceWidth) {
  image->DrawRect(x, 0, pieceWidth, height, PackColor(), layerMatrix, alignX, alignY, x, 0.0);
}

void CDXLAYER::DrawWhole() {
  image->DrawContent(PackColor(), layerMatrix, params[MP::X], params[MP::Y], alignX, alignY);
}

// The timer modes 0 to 4 share: every `delay` drawn frames the active
// counter grows, and the delay shrinks by `delayStep` on the way.
void CDXLAYER::StepTimer() {
  BlindWork& w = blindWork;
  if (w.frameCount < delay) return;
  if (w.activeStrip >= 0 && w.activeStrip < kBlindStripLimit) {
    std::int32_t& counter = w.stripCounters[w.activeStrip];
    const bool shrink = blindMode == 4 ? counter > stripCount / 4 : counter % 4 == 0;
    if (shrink) delay -= delayStep;
    counter += 1;
  }
  w.frameCount = 0;
}

// Modes 0 and 1: strip j is the column j x Wd of every period of N x Wd
// pixels; a strip is drawn only once the one before it is complete.
void CDXLAYER::DrawStrips(bool fromRight) {
  BlindWork& w = blindWork;
  const int strips = std::min(stripCount, kBlindStripLimit);
  const int period = strips * stripWidth;
  for (int j = 0; j <= w.activeStrip && j < strips; ++j) {
    bool complete = false;
    for (int k = 0; k < w.stripCounters[j]; ++k) {
      const int x = fromRight ? width - w.sweepOffset + j * stripWidth : j * stripWidth + w.sweepOffset;
      DrawPiece(x, stripWidth);
      w.sweepOffset += period;
      // From the right the piece at the left edge still belongs to the strip.
      if (fromRight ? w.sweepOffset > width : w.sweepOffset >= width) {
        complete = true;
        w.currentStrip = w.activeStrip = j + 1;
        break;
      }
    }
    w.sweepOffset = 0;
    if (!complete) break;
  }
  if (w.currentStrip >= strips) {
    stripCount = 0;
    transitionState = kTransitionFinished;
  }
  w.frameCount += 1;
}

// Modes 2 to 4: a comb of N teeth fills in, then slides on behind a solid
// piece that grows by two strip widths a step.
void CDXLAYER::DrawComb(bool fromRight) {
  BlindWork& w = blindWork;
  const int pitch = 2 * stripWidth;
  if (w.stripCounters[0] < stripCount) {
    for (int k = 0; k < w.stripCounters[0]; ++k) {
      const int x = fromRight ? width - pitch * k : pitch * k;
      if (!fromRight && x >= width) break;
      DrawPiece(x, stripWidth);
    }
    w.frameCount += 1;
    return;
  }
  w.activeStrip = 1;
  const int solid = pitch * w.stripCounters[1];
  for (int n = 0; n < stripCount; ++n) {
    if (fromRight) {
      DrawPiece(width - pitch * n - solid, stripWidth);
    } else if (solid + pitch * n < width) {
      DrawPiece(solid + pitch * n, stripWidth);
    }
  }
  DrawPiece(fromRight ? width - solid : 0, solid);
  if (solid >= width) {
    w.currentStrip = 1;
    stripCount = 0;
    transitionState = kTransitionFinished;
    return;
  }
  w.frameCount += 1;
}

// Modes 5 and 6 over 32 cells of 32 pixels: the front grows one pixel a
// call (N slows it); mode 5 first grows staggered pieces, mode 6 first one
// line per cell; then every cell grows to full width.
void CDXLAYER::DrawVenetian(bool linesFirst) {
  std::int32_t* c = blindWork.stripCounters;
  // Mode 5 divides for every count but 1, mode 6 only above 1.
  const auto advance = [&] {
    const bool divide = linesFirst ? stripCount > 1 : stripCount != 1;
    c[kFront] = divide ? c[kCalls] / (stripCount - 1) : c[kCalls];
    c[kCalls] += 1;
  };
  const auto finish = [&] {
    c[kFront] = 0;
    c[kCalls] = 0;
    stripCount = 0;
    transitionState = kTransitionFinished;
  };
  switch (c[kPhase]) {
    case 0:
      c[kPhase] = 1;
      c[kFront] = 0;
      c[kCellWidth] = kVenetianCell;
      c[kCalls] = 0;
      return;
    case 1:
      for (int i = 0; i < c[kFront]; ++i) DrawPiece(kVenetianCell * i, linesFirst ? 1 : c[kFront] - i + 1);
      if (c[kFront] >= kVenetianCells) {
        c[kPhase] = 2;
        c[kFront] = 0;
        c[kCalls] = 0;
      } else if (!linesFirst && stripCount <= 0) {
        finish();
      } else {
        advance();
      }
      return;
    case 2:
      for (int i = 0; i < kVenetianCells; ++i) DrawPiece(kVenetianCell * i, c[kFront] - i + kVenetianCell + 1);
      if (c[kFront] >= kVenetianCells) {
        finish();
        c[kPhase] = 3;
      } else {
        advance();
      }
      return;
    default:
      DrawWhole();
      return;
  }
}

void CDXLAYER::DrawTransition() {
  if (blindMode < 0 || blindMode > 6) return;
  if (blindMode >= 5) {
    DrawVenetian(blindMode == 6);
    return;
  }
  BlindWork& w = blindWork;
  StepTimer();
  if (stripCount <= 0) {
    DrawWhole();
    return;
  }
  w.currentStrip = 0;
  if (blindMode <= 1) {
    DrawStrips(blindMode == 1);
  } else {
    DrawComb(blindMode == 3);
  }
  w.sweepOffset = 0;
}

}  // namespace Kestrune::GRAPHICS
