// The application's sound: start-up, release at shutdown, and the stop of
// every stream worker before the objects it reads go away.
#include "game/app/capp.h"

using namespace platform;

void CAPP::InitSound() {
  // Any failure here leaves the game mute, silently.
  platform::DirectSound8*& sound = soundDevice.directSound;
  if (Failed(DirectSoundCreate8(nullptr, &sound, nullptr))) return;
  if (Failed(sound->SetCooperativeLevel(mainWindow, DSSCL_PRIORITY))) return;
  soundDevice.caps.dwSize = sizeof(DSCAPS);
  if (Failed(sound->GetCaps(&soundDevice.caps))) return;
  soundDevice.master = 1.0f;
  soundDevice.SetCategoryVolume(1, 0.9f);
  soundDevice.SetCategoryVolume(2, 0.9f);
  soundDevice.SetCategoryVolume(0, 0.9f);
  soundDevice.SetCategoryVolume(3, 1.0f);
  OverSound.Create(&soundDevice, "data/sysse/sysover.wav", 10);
  ClickSound.Create(&soundDevice, "data/sysse/sysclick.wav", 10);
}

void CAPP::ReleaseSound() {
  OverSound.Release();
  ClickSound.Release();
  for (Kestrune::SOUND::CC3DSoundBGM& channel : StreamChannels) channel.Release();
}

void CAPP::StopStreams() {
  for (Kestrune::SOUND::CC3DSoundBGM& channel : StreamChannels) channel.Stop();
}
