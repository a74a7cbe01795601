// Reading a named operand: a [FIELD] from the record fields or a bare variable from the variables.
#include "criteria/criteria_field_reader.h"

#include "criteria/criteria_limits.h"
#include "record/field_list.h"

namespace {

// The number an integer field reads as; false for the types that are not integers.
bool integerOf(const Field& field, int64_t& number) {
  // FIELD_TEXT also takes the default branch; readFieldValue tests for it after this fails.
  switch (field.type()) {
    case FIELD_INT8:
      number = static_cast<const Int8Field&>(field).value;
      return true;
    case FIELD_INT16:
      number = static_cast<const Int16Field&>(field).value;
      return true;
    case FIELD_INT32:
      // The step through uint32_t drops the sign: a stored -1 reads as 4294967295, not as -1.
      number = int64_t(uint32_t(static_cast<const Int32Field&>(field).value));
      return true;
    case FIELD_INT64:
      number = static_cast<const Int64Field&>(field).value;
      return true;
    default:
      return false;
  }
}

}  // namespace

NameReadStatus readFieldValue(const Field& field, const CriteriaText& name, FieldReadMode mode,
                              CriteriaValue& out) {
  // out may still hold an earlier value, so its pattern set and key mark are cleared before either
  // branch fills it.
  out.patternSet = nullptr;
  out.carriesKey = false;
  int64_t number = 0;
  if (integerOf(field, number)) {
    out.setNumber(number);
  } else if (field.type() == FIELD_TEXT) {
    const TextField& textField = static_cast<const TextField&>(field);
    const char16_t* text = textField.value;
    // An absent text counts as 0 units whatever length the field states, so both modes below give
    // the empty text.
    size_t length = text != nullptr ? textField.length : 0;
    if (length >= CRITERIA_TEXT_LIMIT) return NameReadStatus::NO_SPACE;
    if (mode == FieldReadMode::IN_PLACE)
      out.text.view(text, length);
    else if (!out.text.assign(text, length))
      return NameReadStatus::NO_SPACE;
    out.type = CriteriaValue::STRING;
    out.num = 0;
  } else {
    return NameReadStatus::UNKNOWN_TYPE;
  }
  // The name is set after the content because setNumber empties it. In IN_PLACE mode it views the
  // units of the name argument, not of the field.
  if (mode == FieldReadMode::IN_PLACE)
    out.name.view(name.c_str(), name.length());
  else if (!out.name.assign(name.c_str(), name.length()))
    return NameReadStatus::NO_SPACE;
  // One operand read counts as one reference and no constant; applyArithmetic later sums these
  // counters.
  out.referenceCount = 1;
  out.constantCount = 0;
  return NameReadStatus::OK;
}

NameReadStatus readNamedValue(const CriteriaToken& token, const FieldList* recordFields,
                              const FieldList* variables, CriteriaValue& out) {
  const FieldList* list = listForName(token, recordFields, variables);
  if (list == nullptr) return NameReadStatus::NOT_FOUND;
  const Field* field = list->findField(token.text.c_str());
  if (field == nullptr) return NameReadStatus::NOT_FOUND;
  // COPY keeps out readable after the lexer reuses the token for its next read.
  return readFieldValue(*field, token.text, FieldReadMode::COPY, out);
}
