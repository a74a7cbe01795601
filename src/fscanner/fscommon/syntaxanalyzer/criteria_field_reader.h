// Reading a named operand: a [FIELD] from the record fields or a bare variable from the variables.
#pragma once

#include "fscommon/syntaxanalyzer/criteria_token.h"
#include "fscommon/syntaxanalyzer/criteria_value.h"

class FieldList;

enum class NameReadStatus {
  OK,
  NOT_FOUND,     // no list, or no field of that name (names are compared exactly)
  UNKNOWN_TYPE,  // a hex field, or any type the language does not read
  NO_SPACE       // the text reaches the string space limit, or memory ran out
};

// Reads the field named by a FIELD token from recordFields, or by a VARIABLE token from
// variables, into out: integer fields as NUMERIC (8, 16 and 32-bit contents zero-extended,
// 64-bit signed), text fields as STRING (an absent text reads as empty). out gets the field's
// name, referenceCount 1 and constantCount 0. On failure out is left in an unspecified state.
NameReadStatus readNamedValue(const CriteriaToken& token, const FieldList* recordFields,
                              const FieldList* variables, CriteriaValue& out);
