/*
 * Plays one voice at a time on its own stream channel and passes stop and click requests to the
 * app's sound objects. StartVoice runs in a fixed order: free the channel, load the file, create
 * the stream, clear the loop flag, play.
 */
#include "game/script/voice.h"

#include "engine/sound/cc3dsoundbgm.h"
#include "engine/system/cfile.h"
#include "game/app/capp.h"

namespace {

constexpr int kVoiceChannel = 1;
constexpr int kVoiceHolder = 0;
constexpr int kVoiceCategory = 3;
constexpr unsigned kLongVoiceBytes = 30000;

Kestrune::SOUND::CC3DSoundBGM& VoiceChannel() { return App().StreamChannels[kVoiceChannel]; }

}  // namespace

void StopVoiceChannel() { VoiceChannel().Stop(); }

void ReleaseVoiceChannel() {
  VoiceChannel().Stop();
  VoiceChannel().Release();
}

int StartVoice(const char* file) {
  ReleaseVoiceChannel();
  CAPP& app = App();
  Kestrune::SYSTEM::CFILE& holder = app.SoundFileHolders[kVoiceHolder];
  // A failed open counts as size 0, which selects the short layout below.
  const unsigned size = holder.Open(file) == 0 ? holder.GetSize() : 0;
  if (holder.GetData() != nullptr) holder.MakeTempFile(1);
  // Exactly 30000 bytes is already long: 30 segments of 2 seconds, against a single one of 10
  // seconds at 29999.
  const bool longVoice = size >= kLongVoiceBytes;
  // A file that did not load or decode leaves the channel silent.
  VoiceChannel().Create(&app.soundDevice, holder.FileName(), kVoiceCategory, longVoice ? 30 : 1, longVoice ? 2 : 10);
  // Once, from the first fill on, which already reads the loop flag.
  VoiceChannel().SetLoop(0);
  VoiceChannel().Play(0, 0);
  return longVoice ? kVoiceLong : kVoiceShort;
}

bool VoiceChannelPlaying() { return VoiceChannel().playing != 0; }

void StopVoiceAndEffects() {
  // Starts at 1 so that the music on channel 0 plays on.
  for (int channel = 1; channel <= 3; ++channel) App().StreamChannels[channel].Stop();
}

void PlayOverSound() { App().OverSound.Play(0, 0); }

void PlayClickSound() { App().ClickSound.Play(0, 0); }
