// The operators of the criteria language on values.
#include "criteria/criteria_operators.h"

#include "base/text_utils.h"
#include "criteria/criteria_limits.h"
#include "criteria/criteria_token.h"
#include "criteria/pattern_set.h"
#include "platform/name_rules.h"

namespace {

int64_t wrap(uint64_t value) {
  return static_cast<int64_t>(value);
}

OperatorStatus numericArithmetic(int64_t code, int64_t a, int64_t b, int64_t& result) {
  uint64_t ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  switch (code) {
    case CriteriaToken::ARITH_PLUS:
      result = wrap(ua + ub);
      return OperatorStatus::OK;
    case CriteriaToken::ARITH_MINUS:
      result = wrap(ua - ub);
      return OperatorStatus::OK;
    case CriteriaToken::ARITH_MULTIPLY:
      result = wrap(ua * ub);
      return OperatorStatus::OK;
    case CriteriaToken::ARITH_DIVIDE:
      if (b == 0) return OperatorStatus::DIVISION_BY_ZERO;
      result = (b == -1) ? negateWrapping(a) : a / b;
      return OperatorStatus::OK;
    case CriteriaToken::ARITH_BIT_AND:
      result = a & b;
      return OperatorStatus::OK;
    case CriteriaToken::ARITH_BIT_OR:
      result = a | b;
      return OperatorStatus::OK;
    default:
      return OperatorStatus::NOT_NUMERIC;
  }
}

// The folded form of a text about to be matched with a folding pattern set. A view is folded
// into owned storage as it is copied; false when that storage cannot be had.
bool foldForMatch(CriteriaText& text) {
  const char16_t* source = text.c_str();
  size_t n = text.length();
  char16_t* units = text.overwrite(n);  // source stays readable (see overwrite)
  if (units == nullptr) return false;
  PatternSet::foldForMatch(source, n, units);
  return true;
}

// The same names without case for two texts of n units: up to the first 0 unit, each pair of
// units has the same folded value (the system's fold, as names compare on a volume that folds).
bool equalIgnoringCase(const char16_t* a, const char16_t* b, size_t n) {
  NameRule fold = systemNameFold();
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i], y = b[i];
    if (x == y) {
      if (x == 0) return true;
      continue;
    }
    if (fold.fold(x) != fold.fold(y)) return false;  // also when one of them is 0
  }
  return true;
}

// The "==" test on two texts into equal; false when the left text could not be folded.
bool textsEqual(CriteriaValue& left, const CriteriaValue& right, bool caseSensitive, bool& equal) {
  if (right.patternSet != nullptr) {
    const PatternSet& set = right.patternSet->form(caseSensitive);
    if (!set.caseSensitive() && !foldForMatch(left.text)) return false;
    equal = set.match(left.text.c_str(), left.text.length());
  } else if (hasWildcard(right.text.c_str())) {
    NameRule names = caseSensitive ? NameRule::exact() : systemNameFold();
    equal = matchPattern(right.text.c_str(), left.text.c_str(), names);
  } else {
    // Equal texts have equal lengths in both modes.
    size_t n = left.text.length();
    if (n != right.text.length())
      equal = false;
    else if (caseSensitive)
      equal = compareText(left.text.c_str(), right.text.c_str(), true) == 0;
    else
      equal = equalIgnoringCase(left.text.c_str(), right.text.c_str(), n);
  }
  return true;
}

// The comparison of two texts into truth; false when the left text could not be lowered.
bool compareStrings(int64_t code, CriteriaValue& left, const CriteriaValue& right, bool caseSensitive,
                    bool& truth) {
  if (code == CriteriaToken::REL_EQ || code == CriteriaToken::REL_NE) {
    if (!textsEqual(left, right, caseSensitive, truth)) return false;
    if (code == CriteriaToken::REL_NE) truth = !truth;
    return true;
  }
  int order = compareText(left.text.c_str(), right.text.c_str(), caseSensitive);
  switch (code) {
    case CriteriaToken::REL_GE:
      truth = order >= 0;
      break;
    case CriteriaToken::REL_LE:
      truth = order <= 0;
      break;
    case CriteriaToken::REL_GT:
      truth = order > 0;
      break;
    case CriteriaToken::REL_LT:
      truth = order < 0;
      break;
    default:
      truth = false;
      break;
  }
  return true;
}

bool compareNumbers(int64_t code, int64_t a, int64_t b) {
  switch (code) {
    case CriteriaToken::REL_EQ:
      return a == b;
    case CriteriaToken::REL_GE:
      return a >= b;
    case CriteriaToken::REL_LE:
      return a <= b;
    case CriteriaToken::REL_GT:
      return a > b;
    case CriteriaToken::REL_LT:
      return a < b;
    case CriteriaToken::REL_NE:
      return a != b;
    default:
      return false;
  }
}

}  // namespace

int64_t negateWrapping(int64_t value) {
  return wrap(0 - static_cast<uint64_t>(value));
}

OperatorStatus applyArithmetic(int64_t code, CriteriaValue& left, const CriteriaValue& right) {
  if (left.type == CriteriaValue::STRING && right.type == CriteriaValue::STRING) {
    if (code == CriteriaToken::ARITH_MINUS || code == CriteriaToken::ARITH_BIT_OR)
      return OperatorStatus::STRING_NOT_PERMITTED;
    if (code != CriteriaToken::ARITH_PLUS) return OperatorStatus::NOT_NUMERIC;
    if (left.text.length() + right.text.length() + 1 >= CRITERIA_TEXT_LIMIT) return OperatorStatus::NO_SPACE;
    if (!left.text.append(right.text.c_str(), right.text.length())) return OperatorStatus::NO_SPACE;
    left.patternSet = nullptr;
  } else if (left.type == CriteriaValue::NUMERIC && right.type == CriteriaValue::NUMERIC) {
    int64_t result = 0;
    OperatorStatus status = numericArithmetic(code, left.num, right.num, result);
    if (status != OperatorStatus::OK) return status;
    left.num = result;
    left.name.clear();
  } else {
    return OperatorStatus::NOT_NUMERIC;
  }
  left.constantCount += right.constantCount;
  left.referenceCount += right.referenceCount;
  return OperatorStatus::OK;
}

bool applyComparison(int64_t code, CriteriaValue& left, const CriteriaValue& right, bool caseSensitive) {
  bool truth = false;
  if (left.type != CriteriaValue::STRING)
    truth = compareNumbers(code, left.num, right.num);
  else if (!compareStrings(code, left, right, caseSensitive, truth))
    return false;
  left.setNumber(truth ? 1 : 0);
  return true;
}
