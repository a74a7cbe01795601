// The value of a criteria operand or intermediate result: a signed 64-bit number or a UTF-16 text,
// with the name of the field it came from and the counters that index-key detection reads.
#pragma once

#include <cstdint>

#include "criteria/criteria_text.h"

class PatternSet;

class CriteriaValue {
 public:
  enum Type : uint8_t { NUMERIC = 0, STRING = 1 };

  // NUMERIC 0, empty text and name, constantCount 1, referenceCount 0, no pattern set.
  CriteriaValue() {}

  // Replace one of the two texts with a copy (null: empty). False when a block for a long text
  // cannot be had; the text is then empty.
  bool setText(const char16_t* value) { return text.assign(value); }
  bool setName(const char16_t* value) { return name.assign(value); }

  // Back to the state of a new value (blocks of long texts are kept for reuse).
  void reset() {
    setNumber(0);
    constantCount = 1;
    referenceCount = 0;
    carriesKey = false;
  }
  // A NUMERIC value number with empty text and name and no pattern set; counters unchanged.
  void setNumber(int64_t number) {
    text.clear();
    name.clear();
    type = NUMERIC;
    num = number;
    patternSet = nullptr;
  }

  CriteriaText text;  // the text of a STRING value
  CriteriaText name;  // the field or variable the value was read from; empty otherwise
  uint8_t type = NUMERIC;
  uint32_t constantCount = 1;        // literal operands that went into the value
  uint32_t referenceCount = 0;       // field or variable operands that went into the value
  int64_t num = 0;                   // number of a NUMERIC value; truth value of a comparison
  PatternSet* patternSet = nullptr;  // the set of a pattern-list literal; not owned
  // First evaluation only: the value holds the outcome of the equality that supplied the
  // captured index key, so any operator other than "&&" applied to it invalidates the key.
  bool carriesKey = false;
};
