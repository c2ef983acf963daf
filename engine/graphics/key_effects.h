#pragma once
// What a motion key does to the mover that applies it, by keyword index.
#include "engine/graphics/motion_list.h"

namespace Kestrune::GRAPHICS {

class CDXMOVER;

// The run-to-end manner (the skip and run-to-end passes) differs from the
// normal one only in that a VA key sets VA to 0.
enum class KeyManner { Normal, RunToEnd };

// Keys with index 125 (NONE) or above do nothing.
void ApplyMotionKey(CDXMOVER& mover, const MotionKey& key, KeyManner manner);

}  // namespace Kestrune::GRAPHICS
