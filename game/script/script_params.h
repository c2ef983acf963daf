#pragma once
// The parameter readers of every script command. Both read from a cursor
// into the command line (tabs and spaces already removed) and move it on;
// both replace "[name]" with the value of the variable of that name.

class CSCRIPT;
class VariableTable;

// A quoted text into `out` (at least 256 bytes). Returns its length, or
// -1 no opening quote (out empty), -2 not closed (out empty), -3 longer
// than 255 bytes, -4 "[" without "]" (out untouched in both). On success
// the cursor stands past the closing quote or semicolon.
int ParseStringParam(char* out, const char*& cursor, const VariableTable* variables);
int ParseStringParam(char* out, const char*& cursor, const CSCRIPT& script);

// An expression begun by a comma and ended by "," or ";". Returns 1 for a
// positive value, 2 negative, 0 otherwise, with the value written and the
// cursor on the ending character; or, writing nothing, -1 no parameter,
// -2 not closed, -4 "[" without "]" or stack overflow, -5 stack underflow,
// -6 bad ")" or division by 0, -7 remainder by 0.
int ParseNumberParam(double* out, const char*& cursor, const VariableTable* variables);
int ParseNumberParam(double* out, const char*& cursor, const CSCRIPT& script);
