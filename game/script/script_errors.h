#pragma once
// The kinds of error an interpreter step reports, with the texts of their
// box; a text follows the line number in decimal.
#include <string>
#include <string_view>

enum ScriptErrorKind : int {
  kErrNone = 0,
  kErrEndOfScript = 1,
  kErrLineTooLong = 2,
  kErrNotLoaded = 3,
  kErrBadCommand = 4,
  kErrNoString = 5,
  kErrOpenString = 6,
  kErrStringOverflow = 7,
  kErrStackOver = 8,
  kErrStackUnder = 9,
  kErrBadExpression = 10,
  kErrNoParameter = 11,
  kErrUnparsable = 12,
  kErrMissingParameter = 13,
  kErrDivideByZero = 14,
  kErrVariableDefined = 16,
  kErrBadFormat = 18,
  kErrLayerDefined = 19,
  kErrNoLayer = 20,
  kErrNoMotion = 22,
};

// The box text of an error on `line`; `name` is the variable of kind 16.
std::string ScriptErrorText(int kind, int line, std::string_view name);

// The error kind of a failed string reader result (-1 to -4).
int StringReaderError(int result);
// The error kind of a failed number reader result (-2 to -7); -1 becomes
// kind 11, which only commands that require the number report.
int NumberReaderError(int result);
