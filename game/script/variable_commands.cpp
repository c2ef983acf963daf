// VarStr, VarNum and VarSet.
#include <cstring>

#include "game/script/command_args.h"
#include "game/script/command_table.h"
#include "game/script/cscript.h"
#include "game/script/script_commands.h"
#include "game/script/script_errors.h"
#include "game/script/variable_table.h"

namespace {

// The value of a string variable; with nothing at all after the name on
// the line, the name itself.
bool StringValueArg(CSCRIPT& script, const char* name, char* value, const char*& cursor) {
  if (*cursor == '\0') {
    std::strcpy(value, name);
    return true;
  }
  return StringArg(script, value, cursor);
}

}  // namespace

int CommandVarStr(CSCRIPT& script, const char* params) {
  char name[256], value[256];
  if (!StringArg(script, name, params) || !StringValueArg(script, name, value, params)) return kEndStep;
  if (script.variableTable->SetStringVariable(kVarDefineString, name, value) != 0) {
    script.RecordError(kErrVariableDefined, name);
    return kEndStep;
  }
  return kGoOn;
}

int CommandVarNum(CSCRIPT& script, const char* params) {
  char name[256];
  double value = 0;
  if (!StringArg(script, name, params) || !NumberArg(script, &value, params, 0)) return kEndStep;
  // Defining a number twice keeps the first value and is no error.
  script.variableTable->SetNumberVariable(kVarDefineNumber, name, value);
  return kGoOn;
}

int CommandVarSet(CSCRIPT& script, const char* params) {
  char name[256];
  if (!StringArg(script, name, params)) return kEndStep;
  VariableTable& table = *script.variableTable;
  if (table.FindString(name) != nullptr) {
    char value[256];
    if (!StringValueArg(script, name, value, params)) return kEndStep;
    table.SetStringVariable(kVarAssign, name, value);
  } else if (table.FindNumber(name) != nullptr) {
    double value = 0;
    if (!NumberArg(script, &value, params, 0)) return kEndStep;
    table.SetNumberVariable(kVarAssign, name, value);
  }
  return kGoOn;
}
