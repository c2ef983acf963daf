#pragma once
// The sounds the interface screens make. The sound device and its buffers
// are not part of the application object yet, so until they are these
// calls play, stop and set nothing; every screen goes through them.
class CAPP;

void PlayOverSound(CAPP& app);
void PlayClickSound(CAPP& app);
// Stops stream channel 0 to 7 (0 music, 1 voice, 2 and 3 script effects).
void StopStreamChannel(CAPP& app, int channel);
void StopStreamChannels(CAPP& app, int first, int last);
// The settings' four levels become the volume-category factors: music 2,
// script effects 1, system effects 0, voice 3.
void ApplyVolumeLevels(CAPP& app);
