// Reading a named operand: a [FIELD] from the record fields or a bare variable from the variables.
#include "fscommon/syntaxanalyzer/criteria_field_reader.h"

#include "fscommon/field/field_list.h"
#include "fscommon/syntaxanalyzer/criteria_limits.h"

// Resolves a name token to a field and loads its content into a criteria value, with the list
// chosen by the token's kind and the conversion by the field's type. The steps after the switch
// are shared by the numeric and text cases, while a failure returns early and may leave the value
// half written.
NameReadStatus readNamedValue(const CriteriaToken& token, const FieldList* recordFields,
                              const FieldList* variables, CriteriaValue& out) {
  const FieldList* list = token.kind == CriteriaToken::FIELD ? recordFields : variables;
  if (list == nullptr) return NameReadStatus::NOT_FOUND;
  const Field* field = list->findField(token.text.c_str());
  if (field == nullptr) return NameReadStatus::NOT_FOUND;
  out.patternSet = nullptr;
  out.carriesKey = false;
  switch (field->type()) {
    case FIELD_INT8:
      out.setNumber(int64_t(field->getInt8()));
      break;
    case FIELD_INT16:
      out.setNumber(int64_t(field->getInt16()));
      break;
    case FIELD_INT32:
      // The step through uint32_t stops sign extension: a stored -1 reads as 4294967295.
      out.setNumber(int64_t(uint32_t(field->getInt32())));
      break;
    case FIELD_INT64:
      out.setNumber(field->getInt64());
      break;
    case FIELD_TEXT: {
      size_t length = field->getTextLength();
      // A text of exactly CRITERIA_TEXT_LIMIT units is already refused.
      if (length >= CRITERIA_TEXT_LIMIT) return NameReadStatus::NO_SPACE;
      const char16_t* text = field->getText();
      if (!out.text.assign(text, text != nullptr ? length : 0)) return NameReadStatus::NO_SPACE;
      out.type = CriteriaValue::STRING;
      out.num = 0;
      out.name.clear();
      break;
    }
    default:
      return NameReadStatus::UNKNOWN_TYPE;
  }
  // The name must be set after the switch, because setNumber clears it.
  if (!out.name.assign(field->name())) return NameReadStatus::NO_SPACE;
  out.referenceCount = 1;
  out.constantCount = 0;
  return NameReadStatus::OK;
}
