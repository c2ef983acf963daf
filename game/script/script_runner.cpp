// The per-frame runner: decides whether a script may take its next step.
#include "engine/graphics/cdxlayermanager.h"
#include "engine/graphics/cdxtextlayer.h"
#include "engine/graphics/motion_list.h"
#include "engine/system/cdxinput.h"
#include "game/app/capp.h"
#include "game/script/choice_pass.h"
#include "game/script/cscript.h"
#include "game/script/scene_flags.h"
#include "game/script/voice.h"

using Kestrune::GRAPHICS::CDXLAYER;
using Kestrune::GRAPHICS::CDXTEXTLAYER;
using Kestrune::GRAPHICS::kLayerText;
using Kestrune::GRAPHICS::NamedMotion;
using Kestrune::SYSTEM::PadState;

namespace {

constexpr int kEnter = 0, kCtrl = 2;
constexpr int kSkipReadOnly = 7;
constexpr int kEffectsOn = 1;
constexpr int kAutoExtraFrames = 60;

const PadState& Pad(const CSCRIPT& script) {
  static const PadState kNoPad{};
  return script.input != nullptr ? script.input->pad : kNoPad;
}

const MouseState& Mouse(const CSCRIPT& script) {
  static const MouseState kNoMouse{};
  return script.mouseState != nullptr ? *script.mouseState : kNoMouse;
}

CDXLAYER* SceneLayer(const CSCRIPT& script, int id) {
  return script.layerManager != nullptr ? script.layerManager->Layer(id) : nullptr;
}

// Skipping shows every message at once and needs no clicks; the layers
// and the voice are told once when the skip begins.
void SkipThisFrame(CSCRIPT& script) {
  if (script.skipFlag != 1) {
    SetLayersSkip(script.layerManager, 1);
    script.skipFlag = 1;
    if (App().saveState.voicePlaying == 1) StopVoiceChannel();
  }
  script.typing = 0;
  script.clicksLeft = 0;
}

// Ctrl skips while the message after this one has been read; a message id
// at the end of the table has no such message.
bool NextMessageRead(const CAPP& app) {
  const int next = app.saveState.messageId + 1;
  if (next < 0 || next >= ConfigData::kReadFlags) return false;
  return app.configData.ReadFlags[next] != 0;
}

void FollowSkipMode(CSCRIPT& script) {
  CAPP& app = App();
  if (app.SkipState == 0) {
    SetLayersSkip(script.layerManager, 0);
    script.skipFlag = 0;
  } else if (app.SkipState == 1) {
    SkipThisFrame(script);
  }
  const PadState& pad = Pad(script);
  if (pad.buttonChanged[kCtrl] && pad.buttonReleased[kCtrl]) {
    SetLayersSkip(script.layerManager, 0);
    script.skipFlag = 0;
    app.AutoWaitFrames = 0;
    app.AutoVoiceFrames = 0;
  } else if (pad.buttonPressed[kCtrl] && (NextMessageRead(app) || app.configData.skipSetting != kSkipReadOnly)) {
    SkipThisFrame(script);
  }
}

void AutoAdvance(CSCRIPT& script) {
  script.clicksLeft = 0;
  script.timedWaitSeconds = 0;
  script.typing = 0;
  App().AutoWaitFrames = 0;
}

void FollowAutoMode(CSCRIPT& script) {
  CAPP& app = App();
  if (app.AutoState < 1) return;
  const int autoWait = app.configData.autoWait;
  if (app.AutoWaitFrames == 0) {
    // Counting starts once the whole message has been typed.
    if (script.layerManager == nullptr || script.layerManager->Count() < 1) return;
    const CDXLAYER* text = SceneLayer(script, script.textLayerIds[0]);
    if (text != nullptr && text->IsFinished()) app.AutoWaitFrames = 1;
  } else if (app.saveState.voiceKind == kVoiceLong) {
    if (VoiceChannelPlaying()) return;
    if (app.AutoVoiceFrames > autoWait) {
      AutoAdvance(script);
      app.AutoVoiceFrames = 0;
    } else {
      ++app.AutoVoiceFrames;
    }
  } else {
    const bool longer = app.saveState.voiceKind == kVoiceShort || app.configData.effectSpeed != kEffectsOn;
    // Widened: the wait comes from the settings file.
    if (++app.AutoWaitFrames > static_cast<long long>(autoWait) + (longer ? kAutoExtraFrames : 0)) AutoAdvance(script);
  }
}

// A click on typing text shows it whole; on text that has finished it
// counts as a click.
void CompleteMessage(CSCRIPT& script) {
  CAPP& app = App();
  for (int i = 0; i < 3; ++i) {
    const int motionId = script.textMotionIds[i];
    if (motionId == 0) return;
    app.AutoWaitFrames = 0;
    CDXLAYER* layer = SceneLayer(script, script.textLayerIds[i]);
    NamedMotion* motion = script.motionList != nullptr ? script.motionList->Motion(motionId) : nullptr;
    if (layer == nullptr || layer->kind != kLayerText || motion == nullptr || layer->IsFinished()) {
      --script.clicksLeft;
      script.typing = 0;
      return;
    }
    static_cast<CDXTEXTLAYER*>(layer)->ApplyMotion(&motion->manager, -1);
  }
}

void TakeClick(CSCRIPT& script) {
  CAPP& app = App();
  const MouseState& mouse = Mouse(script);
  const PadState& pad = Pad(script);
  const bool click = (mouse.leftChanged && mouse.leftUp) || (pad.buttonChanged[kEnter] && pad.buttonReleased[kEnter]);
  if (!click) return;
  if (app.SkipState != 0) app.SkipState = 2;
  script.skipFlag = 0;
  const int* rect = script.waitRect;
  if (mouse.x < rect[0] || mouse.x > rect[2] || mouse.y < rect[1] || mouse.y > rect[3]) return;
  if (script.clicksLeft > 0 || script.timedWaitSeconds > 0 || script.typing > 0) {
    if (script.typing < 1) {
      --script.clicksLeft;
    } else if (--script.typing <= 1) {
      CompleteMessage(script);
    }
  } else {
    script.timedWaitSeconds = 0;
    script.clicksLeft = 0;
    script.typing = 0;
  }
}

}  // namespace

int CSCRIPT::RunFrame() {
  // Each child in the list at the start is visited once; removing one
  // does not pass over the next.
  for (std::size_t i = 0; i < children.size();) {
    CSCRIPT* child = children[i];
    if (child->runState == kScriptRunning || child->runState == kScriptWaitingForChild) {
      child->RunFrame();
      if (child->runState == kScriptFinished && child->mode == kScriptChild) {
        child->runState = kScriptToDelete;
        child->DeletingDestructor(1);
        children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
        runState = kScriptRunning;
        continue;
      }
    } else if (child->runState == kScriptToDelete) {
      child->DeletingDestructor(1);
      children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  if (runState != kScriptRunning) return runState;

  if (choicesOpen >= 1) {
    RunChoicePass(*this);
  } else {
    FollowSkipMode(*this);
    FollowAutoMode(*this);
    // Resumed at a choice: nothing waits until the list is open again.
    if (App().saveState.choiceListOpen == 1) {
      timedWaitSeconds = 0;
      clicksLeft = 0;
      typing = 0;
    }
    TakeClick(*this);
  }

  if (exitRequest == kExitRequested) return runState = kScriptFinished;
  if (choicesOpen >= 1) return runState;
  if (waitSeconds > 0) {
    if (waitClock.SinceLap() < waitSeconds) return runState;
    waitSeconds = 0;
    waitClock.Lap();
    return runState;
  }
  if (typing >= 1) return runState;
  if (timedWaitSeconds > 0) {
    if (clicksLeft > 0) {
      if (waitClock.SinceLap() >= timedWaitSeconds) {
        clicksLeft = 0;
        timedWaitSeconds = 0;
        waitClock.Lap();
      }
      return runState;
    }
    // Clicked before the limit: moving layers must not hold the step.
    timedWaitSeconds = 0;
    clicksLeft = 0;
    MarkLayersFinished(layerManager);
    Execute();
    return runState;
  }
  if (clicksLeft >= 1) return runState;
  if (Execute() != 0) runState = kScriptStopped;
  return runState;
}
