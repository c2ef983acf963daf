// IF, ELSE, ENDIF, LabelJump, the script calls and the script's ends.
#include <string_view>

#include "engine/system/cmain.h"
#include "game/app/capp.h"
#include "game/script/command_args.h"
#include "game/script/command_table.h"
#include "game/script/cscript.h"
#include "game/script/route_table.h"
#include "game/script/script_commands.h"
#include "game/script/script_errors.h"
#include "game/script/script_text.h"

namespace {

// Passes over the lines of an IF or ELSE branch up to and including the
// line that ends it: ELSE (when `elseEnds`) or ENDIF, or a line beginning
// with ";" or "}". A failed read only ends the skip.
int SkipBranch(CSCRIPT& script, bool elseEnds) {
  // The ending line is consumed here, so its own handler does not run and ifState keeps the value
  // the caller left. Reading goes on with the line below it.
  char line[kScriptLineSize];
  for (;;) {
    if (!script.ReadContentLine(line)) return kGoOn;
    if (line[0] == ';' || line[0] == '}') return kGoOn;
    if (line[0] != '#') continue;
    const int length = WordLength(line + 1);
    // A word must have some character after it. One that runs straight to the terminating null is
    // recorded as a bad command and ends the step.
    if (line[1 + length] == '\0') {
      script.RecordError(kErrBadCommand);
      return kEndStep;
    }
    const std::string_view word(line + 1, static_cast<std::size_t>(length));
    if (word == "ENDIF" || (elseEnds && word == "ELSE")) return kGoOn;
  }
}

CSCRIPT* StartChild(CSCRIPT& script, const char* file) {
  // The child shares the parent's window, layers, input, variables and motions, but opens its own
  // file and keeps its own line count. The parent owns it through `children` and deletes it in its
  // destructor.
  auto* child = new CSCRIPT(script.window, file, kScriptChild, script.layerManager, script.mouseState,
                            script.input, script.variableTable, script.motionList);
  child->runState = kScriptRunning;
  script.children.push_back(child);
  return child;
}

}  // namespace

// Only arms the search. RunLines then reads on from the current position and passes over
// everything until an "@" line carries this name, so a label above the command is not reached.
int CommandLabelJump(CSCRIPT& script, const char* params) {
  script.labelSearch = 1;
  char label[256];
  if (!StringArg(script, label, params)) return kEndStep;
  script.labelName = label;
  return kGoOn;
}

int CommandIf(CSCRIPT& script, const char* params) {
  double left = 0, right = 0;
  char op[256] = {};
  if (!RequiredNumberArg(script, &left, params) || !StringArg(script, op, params) ||
      !RequiredNumberArg(script, &right, params))
    return kEndStep;
  bool holds = false;
  // The two-character operators are tested first, or "<=" would be taken for "<". With 3 <= 3 the
  // switch sees '<' and `holds` becomes true. A lone "=" matches neither group and is an error.
  if (op[0] != '\0' && op[1] == '=') {
    switch (op[0]) {
      case '!': holds = left != right; break;
      case '<': holds = left <= right; break;
      case '=': holds = left == right; break;
      case '>': holds = left >= right; break;
      default: script.RecordError(kErrBadExpression); return kEndStep;
    }
  } else if (op[0] == '<') {
    holds = left < right;
  } else if (op[0] == '>') {
    holds = left > right;
  } else {
    script.RecordError(kErrBadExpression);
    return kEndStep;
  }
  if (holds) {
    script.ifState = 1;
    return kGoOn;
  }
  script.ifState = 2;
  return SkipBranch(script, true);
}

// When ifState is 1, the branch above this ELSE has just run, so the lines down to ENDIF are
// passed over.
int CommandElse(CSCRIPT& script, const char*) {
  if (script.ifState != 1) return kGoOn;
  return SkipBranch(script, false);
}

int CommandEndIf(CSCRIPT& script, const char*) {
  script.ifState = 0;
  return kGoOn;
}

int CommandScpCall(CSCRIPT& script, const char* params) {
  char name[256];
  if (!NameArg(script, name, params)) return kEndStep;
  SaveState& save = App().saveState;
  const RouteFlagValues flags{save.RouteFlags, save.localClear, App().configData.globalClear};
  // The route table may replace the name according to the flags. Without an entry the name itself
  // is the file.
  const char* route = RouteTableLookup(name, flags);
  const char* file = route != nullptr ? route : name;
  StartChild(script, file);
  script.runState = kScriptWaitingForChild;
  Kestrune::SYSTEM::CopyText(save.scenarioScript, sizeof save.scenarioScript, file);
  script.lineCount = 0;
  return kEndStep;
}

// Unlike ScpCall, this uses the name as given, does not set the parent waiting and leaves the
// save's scenario name alone.
int CommandScpProcess(CSCRIPT& script, const char* params) {
  char name[256];
  if (!NameArg(script, name, params)) return kEndStep;
  StartChild(script, name);
  return kEndStep;
}

int CommandExitScp(CSCRIPT& script, const char*) {
  script.exitRequest = kExitRequested;
  return kEndStep;
}

int CommandDeleteScp(CSCRIPT&, const char*) { return kEndStep; }

int CommandTitleBack(CSCRIPT& script, const char*) {
  script.exitRequest = kExitRequested;
  App().ScreenPhase = 3;
  return kEndStep;
}
