/*
 * Walks Shift-JIS script text byte by byte, without copying it or allocating memory.
 */
#include "game/script/script_text.h"

#include <cstring>

bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Compacts the text in one pass: `out` never gets ahead of `in`, so kept characters move only
// toward the start.
int StripChar(char* text, const char* character) {
  if (text[0] == '\0') return 1;
  const std::size_t width = std::strlen(character);
  char* out = text;
  const char* in = text;
  while (*in != '\0') {
    std::size_t length = 1;
    // A lead byte at the very end stays and ends the walk.
    if (IsSjisLead(static_cast<unsigned char>(*in)) && in[1] != '\0') length = 2;
    // Lengths are compared first, so a one-byte `character` cannot match half of a pair, and an
    // empty one matches nothing.
    const bool same = length == width && std::memcmp(in, character, length) == 0;
    if (!same) {
      std::memmove(out, in, length);
      out += length;
    }
    in += length;
  }
  *out = '\0';
  return 0;
}

int WordLength(const char* text) {
  int n = 0;
  while (IsAsciiAlnum(text[n]) || text[n] == '_') ++n;
  return n;
}

bool IsSkippedLine(const char* line) {
  return line[0] == '\0' || line[0] == '\n' || (line[0] == '\r' && line[1] == '\n') ||
         (line[0] == '/' && line[1] == '/');
}
