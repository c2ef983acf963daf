#pragma once
// Sound files of the screens onto stream channels, the one path they all
// take: the file is loaded into one of CAPP's SoundFileHolders, moved to its
// temporary copy, and the channel is created on that copy.
namespace Kestrune::SYSTEM {
class CFILE;
}
class CAPP;

// The holder index of each kind of sound in CAPP::SoundFileHolders.
enum SoundHolder { kVoiceHolder = 0, kBacklogVoiceHolder, kMusicHolder, kSe1Holder, kSe2Holder };

// CFILE::Open of `file` into the holder, CFILE::MakeTempFile(1), then
// CC3DSoundBGM::Create on stream `channel` (0 music, 1 voice, 2 and 3
// script sound effects) with the holder's path. A file that does not open
// leaves the channel silent.
void CreateStreamFromFile(CAPP& app, int channel, Kestrune::SYSTEM::CFILE& holder, const char* file, int category,
                          int segments, int seconds);
// CC3DSoundBGM::Release (stops the worker, frees the stream),
// CC3DSoundBGM::SetLoop, and CC3DSoundBGM::Play at volume 0 and pan 0 (from
// the start), on stream `channel`.
void ReleaseStreamChannel(CAPP& app, int channel);
void SetStreamLoop(CAPP& app, int channel, int loop);
void PlayStreamChannel(CAPP& app, int channel);
