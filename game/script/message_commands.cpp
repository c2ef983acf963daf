// MsgDraw: a message into its text layer, typed at the reader's speed, with
// its voice, and recorded for the save, the backlog and the read flags.
#include <cstring>
#include <string>

#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/cdxtextlayer.h"
#include "engine/graphics/motion_list.h"
#include "engine/system/cmain.h"
#include "game/app/capp.h"
#include "game/script/command_args.h"
#include "game/script/command_table.h"
#include "game/script/cscript.h"
#include "game/script/script_commands.h"
#include "game/script/script_errors.h"
#include "game/script/script_number.h"
#include "game/script/shared_string_arg.h"
#include "game/script/voice.h"

using Kestrune::GRAPHICS::CDXLAYER;
using Kestrune::GRAPHICS::CDXTEXTLAYER;
using Kestrune::GRAPHICS::kLayerText;
using Kestrune::GRAPHICS::NamedMotion;
using Kestrune::SYSTEM::CopyText;

namespace {

constexpr platform::D3DCOLOR kUnreadColour = 0xFFFFFFFF;
constexpr platform::D3DCOLOR kReadColour = 0xFFFFFF99;

// The block lines up to ";" or "}", each kept line followed by a line
// feed. A failed read has recorded its error and ends the block only.
std::string ReadMessageText(CSCRIPT& script) {
  std::string text;
  char line[kScriptLineSize];
  while (script.ReadContentLine(line)) {
    if (line[0] == ';' || line[0] == '}') break;
    text += line;
    text += '\n';
    if (static_cast<unsigned char>(line[0]) == 0xFF) break;
  }
  return text;
}

// The read flag of a tracked message id (1 to 16,383), else null: id 0
// and ids outside the table are never marked.
int* TrackedReadFlag(int messageId) {
  if (messageId < 1) return nullptr;
  return App().configData.ReadFlag(messageId);
}

char* BacklogEntry(char* (Backlog::*field)(int)) {
  CAPP& app = App();
  if (app.BacklogRing == nullptr) return nullptr;
  return (app.backlog.*field)(app.BacklogRing->cursor);
}

int FindMotion(const CSCRIPT& script, const char* name) {
  return script.motionList != nullptr ? script.motionList->FindMotion(name) : -1;
}

void PlayMessageVoice(const char* voice, SaveState& save) {
  if (voice[0] == '\0') {
    ReleaseVoiceChannel();
    CopyText(save.voiceMotion, sizeof save.voiceMotion, "sysSndStop");
    save.voicePlaying = 0;
    save.voiceKind = kVoiceNone;
    return;
  }
  save.voiceKind = StartVoice(voice);
  CopyText(save.voiceMotion, sizeof save.voiceMotion, "sysSndPlay2");
  save.voicePlaying = 1;
}

}  // namespace

int CommandMsgDraw(CSCRIPT& script, const char* params) {
  CAPP& app = App();
  SaveState& save = app.saveState;
  ConfigData& config = app.configData;
  save.resumeLine = script.lineCount;
  save.messageId = 0;

  double id = 0;
  if (!NumberArg(script, &id, params, 1)) return kEndStep;
  save.messageId = TruncateToInt(id);
  SharedStringArg names;
  if (!names.Name(params, script)) return kEndStep;
  CopyText(save.messageLayer, sizeof save.messageLayer, names.text());
  if (!names.Name(params, script)) return kEndStep;
  CopyText(save.messageMotion, sizeof save.messageMotion, names.text());
  // A voice name the reader rejects is not reported; it means no voice.
  std::string voice;
  if (names.Read(params, script) >= 0) voice = names.text();

  const std::string text = app.BarMode == 0 ? std::string("\n") : ReadMessageText(script);
  CopyText(save.messageText, sizeof save.messageText, text.c_str());
  const bool shown = !text.empty() && text != "\n";
  if (shown) {
    if (char* entry = BacklogEntry(&Backlog::Text)) {
      CopyText(entry, 256, text.c_str());
      *app.backlog.Used(app.BacklogRing->cursor) = 1;
    }
  }

  const int layerId = script.layerManager != nullptr ? script.layerManager->FindLayer(save.messageLayer) : -1;
  const int motionId = FindMotion(script, save.messageMotion);
  script.textLayerIds[0] = app.MessageLayerId = layerId;
  script.textMotionIds[0] = app.MessageMotionId = motionId;

  int* readFlag = TrackedReadFlag(save.messageId);
  if (readFlag != nullptr && *readFlag == 0 && config.skipSetting == 7) {
    app.SkipState = script.skipFlag == 1 ? 2 : 0;
    script.skipFlag = 0;
  }

  CDXLAYER* layer = layerId >= 0 ? script.layerManager->Layer(layerId) : nullptr;
  // Only a text layer can show a message.
  if (layer == nullptr || layer->kind != kLayerText) {
    script.RecordError(kErrNoLayer);
    return kEndStep;
  }
  if (motionId < 0) {
    script.RecordError(kErrNoMotion);
    return kEndStep;
  }
  auto* textLayer = static_cast<CDXTEXTLAYER*>(layer);
  NamedMotion* motion = script.motionList->Motion(motionId);
  textLayer->SetMotion(&motion->manager);
  textLayer->SetText(text.c_str());
  if (script.skipFlag == 0 && app.SkipState == 0) {
    if (save.choiceListOpen <= 0) {
      script.skipFlag = 0;
      textLayer->ApplyMotion(&motion->manager, config.textSpeed);
      script.typing = 1;
    } else {
      // Resumed at a choice: the message is shown at once.
      script.skipFlag = 1;
      textLayer->ApplyMotion(&motion->manager, -1);
      script.typing = 0;
    }
  } else {
    script.skipFlag = 1;
    textLayer->ApplyMotion(&motion->manager, -1);
    script.typing = 0;
    save.choiceListOpen = 0;
  }

  if (readFlag != nullptr && *readFlag == 1) {
    textLayer->RenderGlyphs(kReadColour);
  } else {
    textLayer->RenderGlyphs(kUnreadColour);
    if (readFlag != nullptr) *readFlag = 1;
  }

  save.voiceKind = kVoiceNone;
  // A skipped message neither starts nor stops a voice.
  if (script.skipFlag != 1) PlayMessageVoice(voice.c_str(), save);

  if (shown) {
    CopyText(save.voiceFile, sizeof save.voiceFile, voice.c_str());
    if (char* entry = BacklogEntry(&Backlog::Voice)) {
      CopyText(entry, 64, voice.c_str());
      app.BacklogRing->Advance();
    }
  }
  app.AutoWaitFrames = 0;
  app.AutoVoiceFrames = 0;
  if (motionId == FindMotion(script, "HideMsg")) script.typing = 0;
  return kGoOn;
}
