/*
 * Reads quoted texts and numeric expressions from a command line, replacing variable references as
 * it goes. Both readers advance a local pointer and copy it back to the cursor when they stop, so
 * parameters must be read in the order they are written. The number reader only splits the text
 * into tokens; EvaluateExpression computes the result. Text is stepped by whole Shift-JIS
 * characters, because a trail byte can equal an ASCII sign such as "[".
 */
#include "game/script/script_params.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "game/script/cscript.h"
#include "game/script/expression.h"
#include "game/script/script_text.h"
#include "game/script/variable_table.h"

namespace {

constexpr std::size_t kMaxText = 255;

bool AtLineEnd(char c) { return c == '\0' || c == '\n'; }

// Bytes of the character at p: a lead byte takes the next byte with it,
// unless the text ends there.
int CharWidth(const char* p) { return IsSjisLead(static_cast<unsigned char>(*p)) && p[1] != '\0' ? 2 : 1; }

// Reads the name of a reference whose "[" is at p. Returns false when one
// of `stops` or the line end comes first; p is then left there, else just
// past the "]".
bool ReadReference(const char*& p, const char* stops, std::string_view* name) {
  const char* start = ++p;
  while (*p != ']') {
    if (AtLineEnd(*p) || std::strchr(stops, *p) != nullptr) return false;
    p += CharWidth(p);
  }
  *name = std::string_view(start, static_cast<std::size_t>(p - start));
  ++p;
  return true;
}

}  // namespace

int ParseStringParam(char* out, const char*& cursor, const VariableTable* variables) {
  // Text is gathered here and copied out only at the closing mark, so an error halfway cannot
  // leave a partial result.
  char text[kMaxText + 1];
  std::size_t length = 0;
  bool open = false;
  const char* p = cursor;
  for (;;) {
    const char c = *p;
    if (AtLineEnd(c)) {
      cursor = p;
      out[0] = '\0';
      return open ? -2 : -1;
    }
    // Single-byte spaces are dropped even between the quotes; a double-byte space passes as an
    // ordinary character.
    if (c == ' ') {
      ++p;
      continue;
    }
    // Tested before the quote state, so a reference outside the quotes counts too: with name
    // holding x, [name]"abc" gives xabc.
    if (c == '[') {
      std::string_view name;
      if (!ReadReference(p, "\";", &name)) {
        cursor = p;
        return -4;
      }
      std::string value;
      // A name defined as both kinds yields the text followed by the number: "ab" and 2 give
      // "ab2.000". An unknown name adds nothing.
      if (variables != nullptr) {
        if (const StrVar* s = variables->FindString(name)) value = s->value;
        if (const NumVar* n = variables->FindNumber(name)) {
          // The longest double in this format takes about 315 bytes, so it is never cut.
          char number[400];
          std::snprintf(number, sizeof number, "%2.3f", n->value);
          value += number;
        }
      }
      if (length + value.size() > kMaxText) {
        cursor = p;
        return -3;
      }
      std::memcpy(text + length, value.data(), value.size());
      length += value.size();
      continue;
    }
    if (!open) {
      open = c == '"';
      p += CharWidth(p);
      continue;
    }
    if (c == '"' || c == ';') {
      cursor = p + 1;
      std::memcpy(out, text, length);
      out[length] = '\0';
      return static_cast<int>(length);
    }
    const int width = CharWidth(p);
    // A two-byte character is refused whole: at length 254 it would need 256 bytes.
    if (length + width > kMaxText) {
      cursor = p;
      return -3;
    }
    std::memcpy(text + length, p, width);
    length += width;
    p += width;
  }
}

int ParseNumberParam(double* out, const char*& cursor, const VariableTable* variables) {
  const char* p = cursor;
  if (AtLineEnd(*p)) return -1;
  // Whatever stands before the comma is passed over unread.
  while (*p != ',') {
    if (AtLineEnd(*p)) {
      cursor = p;
      return -1;
    }
    p += CharWidth(p);
  }
  ++p;

  // Every token takes at least one byte of a line, so a line never holds
  // more; the evaluator bounds what its stacks take.
  constexpr int kMaxTokens = 256;
  ExpressionToken tokens[kMaxTokens];
  int count = 0;
  bool tooMany = false;
  double sign = 1;
  bool afterOperand = false;  // a "-" here subtracts
  auto push = [&](ExpressionToken t) {
    if (count == kMaxTokens)
      tooMany = true;
    else
      tokens[count++] = t;
  };

  for (;;) {
    const char c = *p;
    if (AtLineEnd(c)) {
      cursor = p;
      return -2;
    }
    if (c == ',' || c == ';') break;
    if (c >= '0' && c <= '9') {
      double whole = 0;
      while (*p >= '0' && *p <= '9') whole = whole * 10 + (*p++ - '0');
      if (*p == '.') {
        ++p;
        // The digits are collected as a whole number and scaled afterwards: for 12.25, 25 is
        // divided by 10 twice and 0.25 is added to 12.
        double fraction = 0;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
          fraction = fraction * 10 + (*p++ - '0');
          ++digits;
        }
        for (int i = 0; i < digits; ++i) fraction /= 10;
        whole += fraction;
      }
      push({0, whole * sign});
      sign = 1;
      afterOperand = true;
    } else if (c == '-') {
      // In 5--3 the first minus follows an operand and becomes an operator; the second only sets
      // the sign, so the tokens are 5, "-" and -3, giving 8.
      if (afterOperand)
        push({'-', 0});
      else
        sign = -1;
      afterOperand = false;
      ++p;
    } else if (std::strchr("()+*/%", c) != nullptr) {
      push({c, 0});
      // After ")" a minus subtracts, as in (4)-1; after "(" or an operator it is a sign, as in
      // 4*-1.
      afterOperand = c == ')';
      ++p;
    } else if (c == '[') {
      std::string_view name;
      if (!ReadReference(p, ",;", &name)) {
        cursor = p;
        return -4;
      }
      if (const NumVar* n = variables != nullptr ? variables->FindNumber(name) : nullptr) {
        push({0, n->value * sign});
        sign = 1;
        afterOperand = true;
      }
    } else {
      p += CharWidth(p);
    }
  }
  cursor = p;
  // Reported only after the scan, so the cursor still reaches the ending character.
  if (tooMany) return -4;
  double value = 0;
  if (const int rc = EvaluateExpression(tokens, count, &value); rc != 0) return rc;
  *out = value;
  // NaN fails both comparisons and returns 0.
  return value > 0 ? 1 : value < 0 ? 2 : 0;
}

int ParseStringParam(char* out, const char*& cursor, const CSCRIPT& script) {
  return ParseStringParam(out, cursor, script.variableTable);
}

int ParseNumberParam(double* out, const char*& cursor, const CSCRIPT& script) {
  return ParseNumberParam(out, cursor, script.variableTable);
}
