// The value of a criteria operand or intermediate result.
#include "fscommon/syntaxanalyzer/criteria_value.h"

void CriteriaValue::reset() {
  text.clear();
  name.clear();
  type = NUMERIC;
  constantCount = 1;
  referenceCount = 0;
  num = 0;
  patternSet = nullptr;
  carriesKey = false;
}

void CriteriaValue::setNumber(int64_t number) {
  text.clear();
  name.clear();
  type = NUMERIC;
  num = number;
  patternSet = nullptr;
}
