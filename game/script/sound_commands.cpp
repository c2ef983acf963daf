// BGMLoad, BGMDraw, SELoad and SEDraw: the music stream and the two script
// sound-effect streams, each kept in its save record so a loaded game can
// start the same sound again.
#include <cstring>
#include <string_view>

#include "engine/sound/cc3dsoundbgm.h"
#include "engine/system/cfile.h"
#include "engine/system/cmain.h"
#include "game/app/capp.h"
#include "game/script/command_args.h"
#include "game/script/command_table.h"
#include "game/script/cscript.h"
#include "game/script/script_commands.h"

using Kestrune::SOUND::CC3DSoundBGM;

namespace {

struct ScriptStream {
  int channel;
  int holder;  // in SoundFileHolders
  int category;
  int segments;
  int seconds;
  SoundRecord SaveState::*record;
};

constexpr ScriptStream kMusic{0, 2, 2, 32, 5, &SaveState::musicRecord};
constexpr ScriptStream kEffect1{2, 3, 1, 4, 20, &SaveState::se1Record};
constexpr ScriptStream kEffect2{3, 4, 1, 16, 10, &SaveState::se2Record};

const ScriptStream& EffectStream(const char* word) { return std::strcmp(word, "SE1Lay") == 0 ? kEffect1 : kEffect2; }

CC3DSoundBGM& Channel(const ScriptStream& stream) { return App().StreamChannels[stream.channel]; }
SoundRecord& Record(const ScriptStream& stream) { return App().saveState.*stream.record; }

void SetRecord(const ScriptStream& stream, int playing, int loop) {
  Record(stream).playing = playing;
  Record(stream).loop = loop;
}

// The file goes through the stream's holder and its temporary copy; a file
// that does not load leaves a stream that plays nothing.
void LoadStream(const ScriptStream& stream, const char* file) {
  CAPP& app = App();
  CC3DSoundBGM& channel = Channel(stream);
  channel.Stop();
  channel.Release();
  Kestrune::SYSTEM::CFILE& holder = app.SoundFileHolders[stream.holder];
  holder.Open(file);
  holder.MakeTempFile(1);
  SetRecord(stream, 0, 0);
  channel.Create(&app.soundDevice, holder.FileName(), stream.category, stream.segments, stream.seconds);
  Kestrune::SYSTEM::CopyText(Record(stream).file, sizeof Record(stream).file, file);
}

enum Operation { kPlayOnce, kPlayFade, kPlayLoop, kPlayLoopFade, kStop, kStopFade };

Operation OperationOf(std::string_view word) {
  if (word == "Sound_Play_Loop") return kPlayLoop;
  if (word == "Sound_Play_Loop_Fade") return kPlayLoopFade;
  if (word == "Sound_Play_Fade") return kPlayFade;
  if (word == "Sound_Stop") return kStop;
  if (word == "Sound_Stop_Fade") return kStopFade;
  return kPlayOnce;
}

// The loop flag goes first: the first fill of the buffer already decodes
// with it, so a file shorter than the buffer plays once or loops as asked.
void Play(const ScriptStream& stream, int loop, bool fade) {
  CC3DSoundBGM& channel = Channel(stream);
  if (fade) channel.FadeIn();
  channel.SetLoop(loop);
  channel.Play(fade ? -4000 : 0, 0);
  SetRecord(stream, 1, loop);
}

void Stop(const ScriptStream& stream) {
  Channel(stream).SetLoop(0);
  Channel(stream).Stop();
}

void Apply(const ScriptStream& stream, Operation operation) {
  switch (operation) {
    case kStopFade:
      Channel(stream).FadeOut();
      Channel(stream).SetLoop(0);
      SetRecord(stream, 0, 0);
      return;
    case kStop:
      Stop(stream);
      SetRecord(stream, 0, 0);
      return;
    case kPlayFade:
      return Play(stream, 0, true);
    case kPlayLoopFade:
      return Play(stream, 1, true);
    case kPlayLoop:
      return Play(stream, 1, false);
    case kPlayOnce:
      return Play(stream, 0, false);
  }
}

// Skipping uses no fades; the music keeps its recorded loop flag when it
// stops, and the first sound-effect stream plays no one-shot sound.
void ApplySkipping(const ScriptStream& stream, Operation operation) {
  switch (operation) {
    case kStop:
    case kStopFade:
      Stop(stream);
      if (&stream == &kMusic)
        Record(stream).playing = 0;
      else
        SetRecord(stream, 0, 0);
      return;
    case kPlayLoop:
    case kPlayLoopFade:
      return Play(stream, 1, false);
    case kPlayOnce:
    case kPlayFade:
      if (&stream != &kEffect1) Play(stream, 0, false);
      return;
  }
}

// The first parameter and the file or operation word after it.
bool ReadArgs(CSCRIPT& script, const char*& cursor, char (&first)[256], char (&second)[256], bool file) {
  if (!StringArg(script, first, cursor)) return false;
  return file ? NameArg(script, second, cursor) : StringArg(script, second, cursor);
}

int DrawCommand(CSCRIPT& script, const ScriptStream& stream, const char* word) {
  if (script.skipFlag == 1)
    ApplySkipping(stream, OperationOf(word));
  else
    Apply(stream, OperationOf(word));
  return kGoOn;
}

}  // namespace

int CommandBgmLoad(CSCRIPT& script, const char* params) {
  char unused[256], file[256];
  if (!ReadArgs(script, params, unused, file, true)) return kEndStep;
  LoadStream(kMusic, file);
  Channel(kMusic).SetLoop(1);
  return kGoOn;
}

int CommandSeLoad(CSCRIPT& script, const char* params) {
  char word[256], file[256];
  if (!ReadArgs(script, params, word, file, true)) return kEndStep;
  LoadStream(EffectStream(word), file);
  return kGoOn;
}

int CommandBgmDraw(CSCRIPT& script, const char* params) {
  char unused[256], operation[256];
  if (!ReadArgs(script, params, unused, operation, false)) return kEndStep;
  return DrawCommand(script, kMusic, operation);
}

int CommandSeDraw(CSCRIPT& script, const char* params) {
  char word[256], operation[256];
  if (!ReadArgs(script, params, word, operation, false)) return kEndStep;
  return DrawCommand(script, EffectStream(word), operation);
}
