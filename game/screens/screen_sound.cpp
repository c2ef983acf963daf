/*
 * Thin calls from the screens into CAPP's sound objects. The range check in StopStreamChannel also
 * covers StopStreamChannels, which passes every index through it.
 */
#include "game/screens/screen_sound.h"

#include "game/app/capp.h"

void PlayOverSound(CAPP& app) { app.OverSound.Play(0, 0); }
void PlayClickSound(CAPP& app) { app.ClickSound.Play(0, 0); }

void StopStreamChannel(CAPP& app, int channel) {
  if (channel >= 0 && channel < 8) app.StreamChannels[channel].Stop();
}

void StopStreamChannels(CAPP& app, int first, int last) {
  // Both ends are included, so 1 to 3 stops three channels and leaves channel 0 alone; a first
  // above last stops nothing.
  for (int channel = first; channel <= last; ++channel) StopStreamChannel(app, channel);
}

void ApplyVolumeLevels(CAPP& app) {
  const ConfigData& config = app.configData;
  app.soundDevice.SetCategoryVolume(2, config.musicLevel);
  app.soundDevice.SetCategoryVolume(1, config.scriptSeLevel);
  app.soundDevice.SetCategoryVolume(0, config.systemSeLevel);
  app.soundDevice.SetCategoryVolume(3, config.voiceLevel);
}
