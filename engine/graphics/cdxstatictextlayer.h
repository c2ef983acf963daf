#pragma once
// A layer whose image receives a whole string at once (slot dates, the
// settings screen's sample text).
#include "engine/graphics/cdxlayer.h"
#include "platform/font/gdi_font.h"

namespace Kestrune::GRAPHICS {

class CDXSTATICTEXTLAYER final : public CDXLAYER {
 public:
  CDXSTATICTEXTLAYER(CDXLAYERMANAGER* manager, const char* name, int width, int height)
      : CDXLAYER(manager, name, width, height) {}

  // The text in opaque white at the image's top-left corner, in the box
  // (a size below 1: the text's own extent); null font = the default one.
  void PaintText(const char* text, platform::FontHandle font, int boxWidth, int boxHeight);

  void Update() override { CDXLAYER::Update(); }
  void Draw() override { CDXLAYER::Draw(); }
};

}  // namespace Kestrune::GRAPHICS
