/*
 * Draws the shared parts of the interface pictures onto a Canvas. Button is DrawButton on a canvas
 * of its own size, and a Look picks both the colours and, through LookSuffix, the file name's
 * ending.
 */
#include "tools/demo_style.h"

#include <algorithm>

namespace tools {

const char* LookSuffix(Look look) {
  switch (look) {
    case Look::kNormal: return "_n";
    case Look::kOver: return "_o";
    // Pressed and chosen share a suffix, so one base name can hold only one of them.
    case Look::kPressed:
    case Look::kChosen: return "_c";
    case Look::kGrey: return "_g_n";
  }
  return "_n";
}

void DrawButton(Canvas& canvas, int x, int y, int w, int h, const std::string& label, Look look, int textHeight) {
  Rgba face{34, 46, 84, 235}, edge{150, 170, 215, 255}, ink = kInk;
  switch (look) {
    case Look::kNormal: break;
    case Look::kOver: face = {62, 96, 160, 245}, edge = kGold; break;
    case Look::kPressed: face = kGold, edge = {255, 240, 190, 255}, ink = {30, 30, 50, 255}; break;
    case Look::kChosen: face = {200, 120, 60, 245}, edge = kGold; break;
    case Look::kGrey: face = {70, 70, 76, 200}, edge = {110, 110, 116, 255}, ink = {150, 150, 156, 255}; break;
  }
  canvas.FillRect(x, y, w, h, face);
  // A sixteenth of the shorter side, at least 1: a 400 x 48 button gets an edge of 3.
  canvas.Frame(x, y, w, h, std::max(1, std::min(w, h) / 16), edge);
  // Five ninths of the height, held to 10 to 22: height 36 gives 20, height 48 gives 22.
  const int size = textHeight > 0 ? textHeight : std::clamp(h * 5 / 9, 10, 22);
  canvas.CentredText(x, y, w, h, label, size, ink, look != Look::kGrey);
}

Canvas Button(int w, int h, const std::string& label, Look look, int textHeight) {
  Canvas c(w, h);
  DrawButton(c, 0, 0, w, h, label, look, textHeight);
  return c;
}

Canvas Backdrop(const std::string& heading, Rgba top, Rgba bottom) {
  Canvas c(800, 600);
  c.VerticalGradient(0, 0, 800, 600, top, bottom);
  // The remainders scatter the discs along the bottom the same way each time; the second lies at
  // (127, 533) with radius 43.
  for (int i = 0; i < 12; ++i) c.Disc(60 + i * 67, 570 - (i * 37) % 90, 30 + (i * 13) % 25, {255, 255, 255, 14});
  c.FillRect(0, 0, 800, 2, kGold);
  c.Text(24, 14, heading, 26, kInk, true);
  return c;
}

void DrawPanel(Canvas& canvas, int x, int y, int w, int h) {
  canvas.FillRect(x, y, w, h, {10, 16, 40, 170});
  canvas.Frame(x, y, w, h, 1, {150, 170, 215, 200});
}

}  // namespace tools
