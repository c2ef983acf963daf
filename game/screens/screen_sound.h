#pragma once
// The sounds the interface screens make, through the application's sound
// device, its two system sound sets and its stream channels; without a
// device they play nothing.
class CAPP;

void PlayOverSound(CAPP& app);
void PlayClickSound(CAPP& app);
// Stops stream channel 0 to 7 (0 music, 1 voice, 2 and 3 script effects).
void StopStreamChannel(CAPP& app, int channel);
void StopStreamChannels(CAPP& app, int first, int last);
// The settings' four levels become the volume-category factors: music 2,
// script effects 1, system effects 0, voice 3.
void ApplyVolumeLevels(CAPP& app);
