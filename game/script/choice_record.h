#pragma once
// One answer of an open choice list.
#include <string>

struct ChoiceRecord {
  unsigned char valid = 0;  // 1 when the button layer exists
  unsigned char taken = 0;  // set when this answer is taken
  int layerId = -1;
  int number1 = 0;
  double number2 = 0;
  std::string label;  // where the script goes on when this answer is taken
  std::string text;
};
