#pragma once
// The demo's sounds: the two system sounds, the ten music tracks and the
// title music, voices (one short, one long) and two sound effects.
#include "tools/demo_files.h"

namespace tools {

// Voice files below this size play as short voices.
inline constexpr int kShortVoiceBytes = 30000;

void WriteSounds(DemoFiles& files);

}  // namespace tools
