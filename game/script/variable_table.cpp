/*
 * Keeps script variables as heap objects that the table owns and searches from front to back. Both
 * set operations look the name up first, then let the code decide whether a hit or a miss is the
 * failure.
 */
#include "game/script/variable_table.h"

#include "game/script/script_number.h"

VariableTable::~VariableTable() {
  for (NumVar* v : numbers) delete v;
  for (StrVar* v : strings) delete v;
}

StrVar* VariableTable::FindString(std::string_view name) const {
  for (StrVar* v : strings)
    if (v->name == name) return v;
  return nullptr;
}

NumVar* VariableTable::FindNumber(std::string_view name) const {
  for (NumVar* v : numbers)
    if (v->name == name) return v;
  return nullptr;
}

int VariableTable::SetStringVariable(int code, std::string_view name, std::string_view value) {
  StrVar* found = FindString(name);
  if (code == kVarDefineString) {
    if (found != nullptr) return -1;
    // The vector holds pointers, so a StrVar handed out by FindString stays valid when later
    // definitions make the vector grow.
    strings.push_back(new StrVar(name, value));
  } else if (code == kVarAssign) {
    if (found == nullptr) return -1;
    found->value = value;
  }
  return 0;
}

int VariableTable::SetNumberVariable(int code, std::string_view name, double value) {
  NumVar* found = FindNumber(name);
  if (code == kVarDefineNumber) {
    if (found != nullptr) return -1;
    // Defining with 2.7 stores 2 and with -2.7 stores -2.
    numbers.push_back(new NumVar(name, TruncateToInt(value)));
  } else if (code == kVarAssign) {
    if (found == nullptr) return -1;
    found->value = value;
  }
  return 0;
}
