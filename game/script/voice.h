#pragma once
// The sounds the script runner and the message commands reach: the voice
// on stream channel 1, the script sound effects on channels 2 and 3, and
// the over and click sounds of choice buttons.

// Voice kinds as the save records them.
enum VoiceKind : int { kVoiceNone = 0, kVoiceLong = 1, kVoiceShort = 2 };

// Stops stream channel 1; Release also frees the channel.
void StopVoiceChannel();
void ReleaseVoiceChannel();
// Releases channel 1, loads the voice file (plain or packed) into its holder,
// exports it to a temporary file and plays it once on channel 1. Returns
// the voice kind: short below 30,000 bytes (one 10-second segment), long
// otherwise (30 segments of 2 seconds); a file that does not load is short.
int StartVoice(const char* file);
// True while channel 1 is playing.
bool VoiceChannelPlaying();
// Stops channels 1, 2 and 3: the voice and both script sound effects.
void StopVoiceAndEffects();
void PlayOverSound();
void PlayClickSound();
