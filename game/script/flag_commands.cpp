// The flag commands that record progress, and the system commands.
#include "game/app/capp.h"
#include "game/script/command_args.h"
#include "game/script/command_table.h"
#include "game/script/cscript.h"
#include "game/script/script_commands.h"
#include "game/script/script_number.h"
#include "game/script/script_params.h"
#include "game/script/script_scene.h"
#include "game/script/voice.h"

namespace {

// SelectSaveOn, the clear flags and the route flags take a missing number
// as 0 and let a malformed one change nothing, silently.
void SetLenient(CSCRIPT& script, const char* params, int* flag) {
  double value = 0;
  const int rc = ParseNumberParam(&value, params, script);
  if (rc == -1) value = 0;
  else if (rc < 0) return;
  // Callers pass on the pointer they got without testing it, so null is dealt with here.
  if (flag != nullptr) *flag = TruncateToInt(value);
}

// The route commands below all come through here and differ only in the flag they name. The step
// goes on even when the number is malformed. ScpCall later reads these flags to choose the file it
// starts.
int SetRoute(CSCRIPT& script, const char* params, int route) {
  SetLenient(script, params, App().saveState.RouteFlag(route));
  return kGoOn;
}

}  // namespace

// The numbers are an entry and an index within it, with 1 and 0 as their defaults. The flag is
// only ever set here, so repeating the command changes nothing.
int CommandCgFlag(CSCRIPT& script, const char* params) {
  double entry = 0, index = 0;
  if (!NumberArg(script, &entry, params, 1) || !NumberArg(script, &index, params, 0)) return kEndStep;
  // Numbers outside the table are ignored.
  if (int* flag = App().configData.CgFlag(TruncateToInt(entry), TruncateToInt(index))) *flag = 1;
  return kGoOn;
}

int CommandSceneFlag(CSCRIPT& script, const char* params) {
  double entry = 0, index = 0;
  if (!NumberArg(script, &entry, params, 1) || !NumberArg(script, &index, params, 0)) return kEndStep;
  // As with CgFlag, a null result means there is no such flag, and the command passes without an
  // error.
  if (int* flag = App().configData.SceneFlag(TruncateToInt(entry), TruncateToInt(index))) *flag = 1;
  return kGoOn;
}

int CommandSelectSaveOn(CSCRIPT& script, const char* params) {
  double ignored = 0;
  // The number and the result of reading it are both dropped. The request is set to 1 whether the
  // number is 0, missing or malformed.
  ParseNumberParam(&ignored, params, script);
  App().ChoiceSaveRequest = 1;
  return kGoOn;
}

// This flag is kept in configData, while LocalClear writes to saveState. ScpCall hands both to the
// route lookup, so a change here can alter which file a later call starts.
int CommandGlobalClear(CSCRIPT& script, const char* params) {
  SetLenient(script, params, &App().configData.globalClear);
  return kGoOn;
}

int CommandLocalClear(CSCRIPT& script, const char* params) {
  SetLenient(script, params, &App().saveState.localClear);
  return kGoOn;
}

int CommandAruvel(CSCRIPT& script, const char* params) { return SetRoute(script, params, SaveState::Aruvel); }
int CommandBenisa(CSCRIPT& script, const char* params) { return SetRoute(script, params, SaveState::Benisa); }
int CommandBenisa2(CSCRIPT& script, const char* params) { return SetRoute(script, params, SaveState::Benisa2); }
int CommandCorvale(CSCRIPT& script, const char* params) { return SetRoute(script, params, SaveState::Corvale); }
int CommandDunmire(CSCRIPT& script, const char* params) { return SetRoute(script, params, SaveState::Dunmire); }
int CommandGroup(CSCRIPT& script, const char* params) { return SetRoute(script, params, SaveState::Group); }
int CommandHarlem(CSCRIPT& script, const char* params) { return SetRoute(script, params, SaveState::Harlem); }
int CommandHitori(CSCRIPT& script, const char* params) { return SetRoute(script, params, SaveState::Hitori); }
int CommandKobetu(CSCRIPT& script, const char* params) { return SetRoute(script, params, SaveState::Kobetu); }

int CommandIfMode(CSCRIPT& script, const char* params) {
  double mode = 0;
  if (!RequiredNumberArg(script, &mode, params)) return kEndStep;
  App().BarMode = TruncateToInt(mode);
  // The mode is truncated before the test, so 0.5 counts as 0 and hides the bar. A mode of 0 also
  // makes MsgDraw use a bare line feed instead of reading its text block; a negative one hides the
  // bar but does not do that.
  if (App().BarMode >= 1) {
    SetBarLayersShown(true);
  } else {
    StopVoiceChannel();
    SetBarLayersShown(false);
  }
  // Cleared in both cases, so a message that was still being typed no longer counts as such.
  script.typing = 0;
  return kGoOn;
}

int CommandMsgBox(CSCRIPT& script, const char* params) {
  char text[256];
  if (!StringArg(script, text, params)) return kEndStep;
  // The box is modal, so the script goes no further until it is closed. After that the same step
  // continues with the next line.
  platform::MessageBox(nullptr, text, "情報", platform::MB_OK);
  return kGoOn;
}

int CommandSetCaption(CSCRIPT& script, const char* params) {
  char text[256];
  if (!StringArg(script, text, params)) return kEndStep;
  // A child script is given its parent's window, so the command changes the same caption from
  // either.
  platform::SetWindowText(script.window, text);
  return kGoOn;
}

int CommandMovieLoad(CSCRIPT& script, const char* params) {
  char name[256];
  double width = 0, height = 0;
  if (!StringArg(script, name, params) || !NumberArg(script, &width, params, 800) ||
      !NumberArg(script, &height, params, 600))
    return kEndStep;
  return kGoOn;
}
