/*
 * Joins a mover's parameters to an image: Update advances the mover and derives the layer matrix,
 * and Draw passes position, scale, turn and packed colour to the image. The image is created with
 * the layer but belongs to the image manager, so nothing here frees it.
 */
#include "engine/graphics/cdxlayer.h"

#include <cstring>

#include "engine/graphics/cdximage.h"
#include "engine/graphics/cdximagemanager.h"
#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/layer_matrix.h"
#include "engine/system/cfile.h"
#include "engine/system/cmain.h"
#include "engine/system/whole_number.h"

using namespace platform;

namespace Kestrune::GRAPHICS {

// A = 1, R = 0.5, G = B = 0 gives 255, 127, 0, 0, or 0xFF7F0000. A channel above 255 would spill
// into the bits of its neighbour.
D3DCOLOR PackMoverColor(const CDXMOVER& mover) {
  const auto channel = [&](int index) { return static_cast<std::uint32_t>(SYSTEM::SaturatingInt(mover.params[index] * 255)); };
  return ((channel(MP::A) << 8 | channel(MP::R)) << 8 | channel(MP::G)) << 8 | channel(MP::B);
}

CDXLAYER::CDXLAYER(CDXLAYERMANAGER* manager, const char* layerName, int w, int h) : owner(manager) {
  ClearTransition();
  // Must precede the assignments below, as it zeroes name, width and height.
  ClearSettings();
  D3DXMatrixIdentity(&layerMatrix);
  CDXIMAGEMANAGER* images = owner->imageManager;
  if (w <= 0 || h <= 0) {
    w = images->defaultWidth;
    h = images->defaultHeight;
  }
  width = w;
  height = h;
  SYSTEM::CopyText(name, sizeof name, layerName ? layerName : "");
  image = images->CreateImage(w, h);
}

int CDXLAYER::ClearTransition() {
  std::memset(&blindWork, 0, sizeof blindWork);
  return 0;
}

int CDXLAYER::ClearSettings() {
  std::memset(name, 0, sizeof name);
  std::memset(imagePath, 0, sizeof imagePath);
  kind = id = hover = press = 0;
  buttonOrigin = {0.0, 0.0};
  width = height = 0;
  pointerCopy = {0, 0};
  transition = targetId = 0;
  stripCount = delay = blindMode = stripWidth = delayStep = 0;
  transitionState = 0;
  return 0;
}

void CDXLAYER::LoadImage(const char* path) {
  if (path == nullptr) path = "";
  {
    SYSTEM::CFILE file;
    file.Open(path);
    // The content becomes 800x600 whatever the layer's own size; width and height, which Draw
    // uses, stay as they were.
    image->LoadFromMemory(Rect{0, 0, 800, 600}, file.GetData(), file.GetSize());
  }
  SYSTEM::CopyText(imagePath, sizeof imagePath, path);
}

void CDXLAYER::Update() {
  // The mover goes first so that the matrix holds this frame's values. Draw does not read this
  // matrix: it turns about the aligned anchor, not the content centre.
  CDXMOVER::Update();
  const double x = params[MP::X], y = params[MP::Y];
  layerMatrix = PivotMatrix(x + image->contentWidth * 0.5, y + image->contentHeight * 0.5, params[MP::W],
                            params[MP::H], params[MP::T]);
}

void CDXLAYER::Draw() {
  image->Draw(SYSTEM::SaturatingInt(params[MP::SX]), SYSTEM::SaturatingInt(params[MP::SY]), width, height, PackColor(),
              params[MP::X], params[MP::Y], params[MP::W], params[MP::H], params[MP::T], alignX, alignY);
}

}  // namespace Kestrune::GRAPHICS
