/*
 * Carries a sound file through a CFILE holder onto a stream channel. The channel index is used
 * unchecked, so callers must pass a valid one.
 */
#include "game/screens/stream_files.h"

#include "engine/system/cfile.h"
#include "game/app/capp.h"

void CreateStreamFromFile(CAPP& app, int channel, Kestrune::SYSTEM::CFILE& holder, const char* file, int category,
                          int segments, int seconds) {
  holder.Open(file);
  // Comes before FileName is read, so that Create gets the temporary copy's path.
  holder.MakeTempFile(1);
  app.StreamChannels[channel].Create(&app.soundDevice, holder.FileName(), category, segments, seconds);
}

void ReleaseStreamChannel(CAPP& app, int channel) { app.StreamChannels[channel].Release(); }

void SetStreamLoop(CAPP& app, int channel, int loop) { app.StreamChannels[channel].SetLoop(loop); }

void PlayStreamChannel(CAPP& app, int channel) { app.StreamChannels[channel].Play(0, 0); }
