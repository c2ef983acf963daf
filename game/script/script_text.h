#pragma once
#include "platform/cp932.h"
// Byte-level helpers for Shift-JIS script text.

// True for the bytes that start a two-byte character.
inline bool IsSjisLead(unsigned char c) { return platform::IsSjisLeadByte(c); }

// True for "a"-"z", "A"-"Z" and "0"-"9" only.
bool IsAsciiAlnum(char c);

// Removes every occurrence of `character` (one or two bytes, zero-terminated)
// from the zero-terminated text, in place; the second byte of a two-byte
// character is never taken on its own. Returns 1 and changes nothing when
// the text is empty, else 0.
int StripChar(char* text, const char* character);

// Length of the run of ASCII letters, digits and "_" that starts the text
// (a command word or a label name).
int WordLength(const char* text);

// Empty lines, lines that begin with a line feed or CR LF, and comments
// ("//") are passed over without being looked at.
bool IsSkippedLine(const char* line);
