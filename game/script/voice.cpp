#include "game/script/voice.h"

#include "engine/system/cfile.h"
#include "game/app/capp.h"

namespace {

constexpr int kVoiceHolder = 0;
constexpr unsigned kLongVoiceBytes = 30000;

}  // namespace

void StopVoiceChannel() {}

void ReleaseVoiceChannel() {}

int StartVoice(const char* file) {
  ReleaseVoiceChannel();
  Kestrune::SYSTEM::CFILE& holder = App().SoundFileHolders[kVoiceHolder];
  const unsigned size = holder.Open(file) == 0 ? holder.GetSize() : 0;
  if (holder.GetData() != nullptr) holder.MakeTempFile(1);
  return size < kLongVoiceBytes ? kVoiceShort : kVoiceLong;
}

bool VoiceChannelPlaying() { return false; }

void StopVoiceAndEffects() {}

void PlayOverSound() {}

void PlayClickSound() {}
