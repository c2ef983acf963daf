#pragma once
// A text layer shows a message one character at a time: every character is
// a mover of its own, running the layer's message motion a fixed number of
// frames after its predecessor. Glyphs are painted once into an 800x200
// glyph image; each frame every character is drawn from its glyph cell with
// its own offset, scale, turn and colour, through the layer's matrix. The
// layer's own image (a window frame) is drawn first.
#include <vector>

#include "engine/graphics/cdxlayer.h"
#include "engine/graphics/cdxmover.h"
#include "platform/d3d/d3d8.h"

namespace Kestrune::GRAPHICS {

class CDXIMAGE;

class CDXMOVINGCHAR : public CDXMOVER {
 public:
  char text[3] = {};  // one or two Shift-JIS bytes
  // The glyph cell in the glyph image: the extent of the character alone.
  int cellX = 0, cellY = 0;
  int cellWidth = 0, cellHeight = 0;
};

inline constexpr int kGlyphImageWidth = 800, kGlyphImageHeight = 200;
inline constexpr int kGlyphLineGap = 8;  // added to the line height between lines

class CDXTEXTLAYER final : public CDXLAYER {
 public:
  // An 800x600 layer image; offsets move the glyphs from the layer's
  // aligned position. Only the manager creates text layers.
  CDXTEXTLAYER(CDXLAYERMANAGER* manager, const char* name, int offsetX, int offsetY);

  // One finished character per character of the text, each given the
  // layer's own motion.
  void SetText(const char* text);
  // Every character gets the motion, character i starting i x delay frames
  // after the first; a negative delay starts all at once and keeps the
  // motion's stored delay.
  void ApplyMotion(CDXMOTIONMANAGER* motion, int delay);
  // Clears the glyph image and paints every character in the colour, with
  // its motion's font (the default font without one). Lines are a line
  // height plus 8 apart; line feeds are the only breaks.
  void RenderGlyphs(platform::D3DCOLOR argb);

  void Update() override;
  // False while a character is unfinished; otherwise the layer's own flag.
  bool IsFinished() const override;
  void Draw() override;

  std::vector<CDXMOVINGCHAR> chars;
  int offsetX, offsetY;
  CDXIMAGE* glyphImage;  // owned by the owner's image manager

 private:
  struct Pen {
    int x = 0, y = 0;
    int line = 1;
  };
  void PaintChar(CDXMOVINGCHAR& character, Pen& pen, platform::D3DCOLOR argb);
  void DrawChar(const CDXMOVINGCHAR& character, int bx, int by, const platform::D3DXMATRIX& layer);
};

}  // namespace Kestrune::GRAPHICS
