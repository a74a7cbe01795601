// Reading a named operand: a [FIELD] from the record fields or a bare variable from the variables.
#pragma once

#include "criteria/criteria_token.h"
#include "criteria/criteria_value.h"

class Field;
class FieldList;

enum class NameReadStatus {
  OK,
  NOT_FOUND,     // no list, or no field of that name (names are compared exactly)
  UNKNOWN_TYPE,  // a hex field, or any type the language does not read
  NO_SPACE       // the text reaches the string space limit, or memory ran out
};

// How a field's texts get into a value.
enum class FieldReadMode {
  COPY,     // the value owns copies of the content and the name
  IN_PLACE  // the value views the field's text and the name's text (see readFieldValue)
};

// The list a FIELD token reads from (recordFields) or a VARIABLE token (variables).
inline const FieldList* listForName(const CriteriaToken& token, const FieldList* recordFields,
                                    const FieldList* variables) {
  return token.kind == CriteriaToken::FIELD ? recordFields : variables;
}

// Reads field, found under name, into out: integer fields as NUMERIC (8, 16 and 32-bit contents
// zero-extended, 64-bit signed), text fields as STRING (an absent text reads as empty). out gets
// name as its name, referenceCount 1 and constantCount 0. IN_PLACE copies nothing: out views the
// field's text and name's units, so both must stay unchanged while out is read (copies of out own
// their texts). On failure out is left in an unspecified state.
NameReadStatus readFieldValue(const Field& field, const CriteriaText& name, FieldReadMode mode,
                              CriteriaValue& out);

// Reads the field named by a FIELD token from recordFields, or by a VARIABLE token from
// variables, into out as readFieldValue does with COPY; the first field of that name is taken.
NameReadStatus readNamedValue(const CriteriaToken& token, const FieldList* recordFields,
                              const FieldList* variables, CriteriaValue& out);
