// The commands that make a script wait: for clicks, for a time, for the
// end of running motions; and Reset, which ends skip and auto mode.
#include "game/app/capp.h"
#include "game/script/command_args.h"
#include "game/script/command_table.h"
#include "game/script/cscript.h"
#include "game/script/scene_flags.h"
#include "game/script/script_commands.h"
#include "game/script/script_number.h"
#include "game/script/wait_clock.h"

namespace {

constexpr int kEffectsOff = 6;

}  // namespace

int CommandInputWait(CSCRIPT& script, const char* params) {
  script.clicksLeft = 0;
  script.timedWaitSeconds = 0;
  for (int& edge : script.waitRect) edge = 0;
  double value = 0;
  if (!NumberArg(script, &value, params, 1)) return kEndStep;
  script.clicksLeft = TruncateToInt(value);
  if (!NumberArg(script, &value, params, 0)) return kEndStep;
  script.timedWaitSeconds = value;
  constexpr double kWindowRect[4] = {0, 0, 800, 600};
  for (int i = 0; i < 4; ++i) {
    if (!NumberArg(script, &value, params, kWindowRect[i])) return kEndStep;
    script.waitRect[i] = TruncateToInt(value);
  }
  RestartWaitClock(script.waitClock);
  return kEndStep;
}

int CommandInputWait2(CSCRIPT& script, const char* params) {
  if (App().configData.effectSpeed == kEffectsOff) return kGoOn;
  return CommandInputWait(script, params);
}

int CommandWaitTime(CSCRIPT& script, const char* params) {
  script.waitSeconds = 0;
  double seconds = 0;
  if (!NumberArg(script, &seconds, params, 1)) return kEndStep;
  script.waitSeconds = seconds;
  RestartWaitClock(script.waitClock);
  return kEndStep;
}

int CommandReset(CSCRIPT& script, const char*) {
  script.waitSeconds = 0;
  SetLayersSkip(script.layerManager, 0);
  CAPP& app = App();
  app.SkipState = 2;
  script.skipFlag = 0;
  app.AutoState = 2;
  return kEndStep;
}

// Every step waits for moving layers, so ending this one is enough.
int CommandMoveWait(CSCRIPT&, const char*) { return kEndStep; }
