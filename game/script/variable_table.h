#pragma once
// Script variables: one table shared by every script for the whole run.
// Numbers and strings are separate name spaces; names compare byte for byte.
#include <string>
#include <string_view>
#include <vector>

struct NumVar {
  NumVar(std::string_view name, int value) : name(name), value(value) {}
  std::string name;
  double value;
};

struct StrVar {
  StrVar(std::string_view name, std::string_view value) : name(name), value(value) {}
  std::string name;
  std::string value;
};

// Operation codes of the set operations (the codes of their commands).
enum VariableOperation : int { kVarAssign = 131, kVarDefineString = 132, kVarDefineNumber = 133 };

class VariableTable {
 public:
  VariableTable() = default;
  ~VariableTable();
  VariableTable(const VariableTable&) = delete;
  VariableTable& operator=(const VariableTable&) = delete;

  // Define: -1 when the name exists (nothing changes). Assign: -1 when it
  // does not. Any other code changes nothing and gives 0.
  int SetStringVariable(int code, std::string_view name, std::string_view value);
  // As above; a defined number starts truncated toward zero, an assigned
  // one keeps its fraction.
  int SetNumberVariable(int code, std::string_view name, double value);

  StrVar* FindString(std::string_view name) const;
  NumVar* FindNumber(std::string_view name) const;

  std::vector<NumVar*> numbers;
  std::vector<StrVar*> strings;
};
