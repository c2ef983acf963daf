/*
 * Splits a message into characters that move on their own, and draws each from a cell in a shared
 * glyph image. SetText builds the characters, ApplyMotion staggers their start, and RenderGlyphs
 * records where each glyph was painted. RenderGlyphs takes the font from each character's motion
 * and fills in the cells, so it has to follow the other two and precede the first useful Draw.
 */
#include "engine/graphics/cdxtextlayer.h"

#include "engine/graphics/cdximage.h"
#include "engine/graphics/cdximagemanager.h"
#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/layer_matrix.h"
#include "engine/system/whole_number.h"
#include "platform/cp932.h"

using namespace platform;

namespace Kestrune::GRAPHICS {
namespace {

constexpr char kLineFeed = '\n';

// The alignment shift of text over content of this size.
double AlignShift(int align, int size) {
  // Centring content 800 wide gives -400. Values other than 0 and 1 count as right or bottom and
  // give -800.
  if (align == 0) return 0.0;
  if (align == 1) return -size * 0.5;
  return -size;
}

}  // namespace

CDXTEXTLAYER::CDXTEXTLAYER(CDXLAYERMANAGER* manager, const char* layerName, int x, int y)
    : CDXLAYER(manager, layerName, 0, 0), offsetX(x), offsetY(y) {
  glyphImage = owner->imageManager->CreateImage(kGlyphImageWidth, kGlyphImageHeight);
}

void CDXTEXTLAYER::SetText(const char* text) {
  chars.clear();
  if (text == nullptr) text = "";
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;) {
    CDXMOVINGCHAR character;
    character.text[0] = static_cast<char>(*p);
    if (platform::IsSjisLeadByte(*p)) {
      // A lead byte without its trail byte ends the text.
      if (p[1] == 0) break;
      character.text[1] = static_cast<char>(p[1]);
      p += 2;
    } else {
      p += 1;
    }
    chars.push_back(character);
  }
  // Motions start once the list is complete; the cells stay 0 x 0 until RenderGlyphs.
  for (CDXMOVINGCHAR& character : chars) character.SetMotion(motion);
}

void CDXTEXTLAYER::ApplyMotion(CDXMOTIONMANAGER* characterMotion, int characterDelay) {
  const int d = characterDelay < 0 ? 0 : characterDelay;
  if (characterDelay >= 0 && characterMotion != nullptr) characterMotion->charDelay = characterDelay;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    chars[i].SetMotion(characterMotion);
    // SetMotion has just put the step at 0, so the delay must be written after it: with a delay of
    // 3, character 2 starts at step -6.
    chars[i].step = SYSTEM::SaturatingProduct(-static_cast<int>(i), d);
  }
}

void CDXTEXTLAYER::RenderGlyphs(D3DCOLOR argb) {
  glyphImage->Clear();
  Pen pen;
  int lastLine = pen.line;
  for (CDXMOVINGCHAR& character : chars) {
    PaintChar(character, pen, argb);
    if (pen.line != lastLine) {
      // PaintChar has already moved down by the line height, so with 24-pixel text the second line
      // starts at 24 + 8 = 32.
      pen.y += kGlyphLineGap;
      lastLine = pen.line;
    }
  }
}

void CDXTEXTLAYER::PaintChar(CDXMOVINGCHAR& character, Pen& pen, D3DCOLOR argb) {
  const FontHandle font = character.motion ? character.motion->font : nullptr;
  SIZE extent;
  // A box of 0 x 0 makes DrawText use the character's own extent, which then becomes its cell.
  glyphImage->DrawText(character.text, pen.x, pen.y, argb, font, &extent, 0, 0);
  character.cellX = pen.x;
  character.cellY = pen.y;
  character.cellWidth = extent.cx;
  character.cellHeight = extent.cy;
  pen.x += extent.cx;
  if (character.text[0] == kLineFeed) {
    pen.line += 1;
    pen.x = 0;
    pen.y += extent.cy;
  }
}

void CDXTEXTLAYER::Update() {
  CDXLAYER::Update();
  for (CDXMOVINGCHAR& character : chars) character.Update();
}

bool CDXTEXTLAYER::IsFinished() const {
  // Without characters the layer's own flag decides alone.
  for (const CDXMOVINGCHAR& character : chars)
    if (!character.IsFinished()) return false;
  return finished != 0;
}

void CDXTEXTLAYER::Draw() {
  CDXLAYER::Draw();
  const int bx = SYSTEM::SaturatingInt(params[MP::X] + AlignShift(alignX, image->contentWidth) + offsetX);
  const int by = SYSTEM::SaturatingInt(params[MP::Y] + AlignShift(alignY, image->contentHeight) + offsetY);
  for (const CDXMOVINGCHAR& character : chars) DrawChar(character, bx, by, layerMatrix);
}

void CDXTEXTLAYER::DrawChar(const CDXMOVINGCHAR& character, int bx, int by, const D3DXMATRIX& layer) {
  // Line feeds and other control characters hold a cell but show nothing.
  if (static_cast<unsigned char>(character.text[0]) < 0x20) return;
  const double x = static_cast<double>(bx) + character.cellX + character.params[MP::X];
  const double y = static_cast<double>(by) + character.cellY + character.params[MP::Y];
  // The pivot is the cell's centre. The halves are whole-number divisions, so a cell 25 wide
  // pivots at 12.
  D3DXMATRIX m = PivotMatrix(x + character.cellWidth / 2, y + character.cellHeight / 2, character.params[MP::W],
                             character.params[MP::H], character.params[MP::T]);
  // With row vectors the character's matrix applies first, so the layer then scales and turns the
  // character as part of the whole text.
  D3DXMatrixMultiply(&m, &m, &layer);
  glyphImage->DrawRect(character.cellX, character.cellY, character.cellWidth, character.cellHeight,
                       PackMoverColor(character), m, 0, 0, x, y);
}

}  // namespace Kestrune::GRAPHICS
