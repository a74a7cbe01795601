// The operators of the criteria language on values, shared by the first evaluation (the parser)
// and the later ones (the tree walk), which differ only in what they report.
#pragma once

#include <cstdint>

#include "criteria/criteria_value.h"

enum class OperatorStatus {
  OK,
  NOT_NUMERIC,           // the operands are not both NUMERIC (nor both STRING for "+")
  STRING_NOT_PERMITTED,  // "-" or "|" between two STRING values
  NO_SPACE,              // a concatenation would reach the string space limit
  DIVISION_BY_ZERO
};

// Applies the two-operand arithmetic operator code (CriteriaToken::ARITH_...) to left and right,
// leaving the result in left. NUMERIC operands: 64-bit "+", "-", "*" wrapping modulo 2^64, "/"
// truncating toward zero (INT64_MIN / -1 wraps to INT64_MIN), bitwise "&" and "|"; the counters
// are summed. Two STRING operands with "+": left followed by right, the counters summed too (a
// name with text added to it is no longer that name alone). On any other status left is
// unchanged.
OperatorStatus applyArithmetic(int64_t code, CriteriaValue& left, const CriteriaValue& right);

// Applies the relational operator code (CriteriaToken::REL_...) to two values of the same type,
// leaving NUMERIC 1 or 0 with empty text and name in left; the counters of left are kept.
// STRING "==" and "!=": a pattern set on the right is matched against the lowered left text
// (whatever the mode); else a right text with '*' or '?' is a pattern for the left text in the
// given mode; else the texts are compared. The order operators compare texts in the mode.
// False, with left unspecified, only when the left text is a view that must be lowered for a
// pattern set and a block for its copy cannot be had.
bool applyComparison(int64_t code, CriteriaValue& left, const CriteriaValue& right, bool caseSensitive);

// The negation of a number, wrapping modulo 2^64.
int64_t negateWrapping(int64_t value);
