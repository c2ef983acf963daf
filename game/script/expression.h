#pragma once
// Arithmetic of the number reader: tokens in reading order become postfix
// by precedence and are evaluated on a stack of doubles.

struct ExpressionToken {
  char op;  // 0 for a number, else one of ( ) + - * / %
  double value;
};

// Results: 0, or -4 when a stack of 63 entries would overflow, -5 when an
// operator lacks operands, -6 for ")" without "(" or "/" by exactly 0, -7
// for "%" by a divisor that truncates to 0. `value` is the bottom entry of
// the stack (0 when no number was read) and is written only on success.
int EvaluateExpression(const ExpressionToken* tokens, int count, double* value);
