// Where a name operand of a compiled criteria text was last found.
#include "criteria/field_binding.h"

#include "record/field_list.h"

const Field* bindField(FieldBinding& binding, const FieldList* list, const CriteriaText& name) {
  if (list == nullptr) return nullptr;
  int index = list->indexOf(name.c_str());
  if (index < 0) {
    binding = FieldBinding();
    return nullptr;
  }
  binding = FieldBinding();
  if (fieldTextLength(name.c_str()) == name.length()) {
    binding.list = list;
    binding.index = uint32_t(index);
  }
  return list->fieldAt(uint32_t(index));
}
