/*
 * Walks a manager's layer list and writes the skip or finished flag into each entry, which must
 * not be null.
 */
#include "game/script/scene_flags.h"

#include <cstdint>

#include "engine/graphics/cdxlayermanager.h"

using Kestrune::GRAPHICS::CDXLAYERMANAGER;

void SetLayersSkip(CDXLAYERMANAGER* layers, int skip) {
  if (layers == nullptr) return;
  // The cast keeps the low eight bits, so 256 would store 0.
  for (auto& layer : layers->layers) layer->skip = static_cast<std::uint8_t>(skip);
}

void MarkLayersFinished(CDXLAYERMANAGER* layers) {
  if (layers == nullptr) return;
  for (auto& layer : layers->layers) layer->finished = 1;
}
