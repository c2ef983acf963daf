/*
 * Evaluates a token list in two passes: an operator stack reorders it into postfix, then a value
 * stack folds that into one number. Parentheses only steer the first pass and do not reach the
 * output. Both passes use fixed arrays, so a long expression fails with a code and nothing is
 * allocated.
 */
#include "game/script/expression.h"

#include <cstdint>

#include "game/script/script_number.h"

namespace {

constexpr int kStackSize = 63;

int Precedence(char op) {
  switch (op) {
    case '*':
    case '/':
    case '%':
      return 3;
    case '+':
    case '-':
      return 2;
    default:
      return 1;
  }
}

}  // namespace

int EvaluateExpression(const ExpressionToken* tokens, int count, double* value) {
  ExpressionToken output[kStackSize];
  char ops[kStackSize];
  int outCount = 0, opCount = 0;

  auto emit = [&](ExpressionToken token) {
    if (outCount == kStackSize) return false;
    output[outCount++] = token;
    return true;
  };

  for (int i = 0; i < count; ++i) {
    const ExpressionToken& t = tokens[i];
    if (t.op == 0) {
      if (!emit(t)) return -4;
    } else if (t.op == '(') {
      if (opCount == kStackSize) return -4;
      ops[opCount++] = '(';
    } else if (t.op == ')') {
      while (opCount > 0 && ops[opCount - 1] != '(')
        if (!emit({ops[--opCount], 0})) return -4;
      if (opCount == 0) return -6;
      --opCount;
    } else {
      const int p = Precedence(t.op);
      // Equal precedence pops as well, which groups from the left: 8 - 3 - 2 becomes 8 3 - 2 - and
      // gives 3. With ">" it would give 7.
      while (opCount > 0 && ops[opCount - 1] != '(' && Precedence(ops[opCount - 1]) >= p)
        if (!emit({ops[--opCount], 0})) return -4;
      if (opCount == kStackSize) return -4;
      ops[opCount++] = t.op;
    }
  }
  while (opCount > 0) {
    const char op = ops[--opCount];
    if (op != '(' && !emit({op, 0})) return -4;  // an unmatched "(" is dropped
  }

  double stack[kStackSize];
  int depth = 0;
  for (int i = 0; i < outCount; ++i) {
    const ExpressionToken& t = output[i];
    if (t.op == 0) {
      // This needs no bounds check, since the output holds at most 63 tokens and each adds at most
      // one entry.
      stack[depth++] = t.value;
      continue;
    }
    // A sign passed as an operator token lacks its left operand: "-" then 5 ends here.
    if (depth < 2) return -5;
    const double right = stack[--depth];
    const double left = stack[depth - 1];
    double result = 0;
    switch (t.op) {
      case '+': result = left + right; break;
      case '-': result = left - right; break;
      case '*': result = left * right; break;
      case '/':
        if (right == 0) return -6;
        result = left / right;
        break;
      default: {  // '%': in 64 bits, so INT32_MIN % -1 cannot trap
        const std::int64_t divisor = TruncateToInt(right);
        if (divisor == 0) return -7;
        // Both sides lose their fractions first: 7.9 % 3.2 is 7 % 3, which is 1.
        result = static_cast<double>(TruncateToInt(left) % divisor);
        break;
      }
    }
    stack[depth - 1] = result;
  }
  *value = depth > 0 ? stack[0] : 0.0;
  return 0;
}
