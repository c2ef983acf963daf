/*
 * Hands the whole string to the layer's image in one call; the caller gets no extent back.
 */
#include "engine/graphics/cdxstatictextlayer.h"

#include "engine/graphics/cdximage.h"

namespace Kestrune::GRAPHICS {

void CDXSTATICTEXTLAYER::PaintText(const char* text, platform::FontHandle font, int boxWidth, int boxHeight) {
  image->DrawText(text, 0, 0, 0xFFFFFFFFu, font, nullptr, boxWidth, boxHeight);
}

}  // namespace Kestrune::GRAPHICS
