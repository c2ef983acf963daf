#include "game/screens/screen_sound.h"

#include "game/app/capp.h"

// No sound device yet: nothing to play, stop or set.
void PlayOverSound(CAPP&) {}
void PlayClickSound(CAPP&) {}
void StopStreamChannel(CAPP&, int) {}

void StopStreamChannels(CAPP& app, int first, int last) {
  for (int channel = first; channel <= last; ++channel) StopStreamChannel(app, channel);
}

void ApplyVolumeLevels(CAPP&) {}
