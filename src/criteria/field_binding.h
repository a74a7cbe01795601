// Where a name operand of a compiled criteria text was last found, so that the evaluations after
// the first find its field against the same list without searching the list by name.
#pragma once

#include <cstdint>

#include "criteria/criteria_text.h"
#include "record/field_list.h"

// The list a name was last looked up in and the position of its field there. Empty (list null)
// until a lookup found the name.
struct FieldBinding {
  const FieldList* list = nullptr;
  uint32_t index = 0;
};

// True when the null-terminated fieldName equals the length units of name and ends there. name
// must hold no 0 unit: then fieldName is read only while it matches, so never past its end.
inline bool fieldHasName(const char16_t* fieldName, const char16_t* name, size_t length) {
  if (fieldName == nullptr) return false;
  for (size_t i = 0; i < length; ++i)
    if (fieldName[i] != name[i]) return false;
  return fieldName[length] == 0;
}

// Searches list for the first field named name and records it in binding (emptied when there is
// none, and left empty for a name with a 0 unit inside, which findBoundField cannot check in
// place). Null when list is null or holds no such field.
const Field* bindField(FieldBinding& binding, const FieldList* list, const CriteriaText& name);

// The first field of list named name (as FieldList::findField finds it), or null when list is
// null or holds no field of that name. When binding holds list and the field at its position
// still has that name, that field is taken at once; otherwise bindField searches. Checking the
// name at the position keeps the answer right when the list was rebuilt, reordered, renamed or
// replaced by another at the same address; only a list that holds two fields of the same name,
// and after the binding gives that name to an earlier field, would be answered with the later.
inline const Field* findBoundField(FieldBinding& binding, const FieldList* list, const CriteriaText& name) {
  if (list != nullptr && binding.list == list) {
    const Field* field = list->fieldAt(binding.index);
    if (field != nullptr && fieldHasName(field->name(), name.c_str(), name.length())) return field;
  }
  return bindField(binding, list, name);
}
