// The ordered list of fields that serves as table schema, record buffer, variable set and the
// record that criteria read.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "record/field.h"

// A list holds at most 256 fields: the null bitmap of a stored record is addressed by 8-bit
// indexes.
constexpr uint32_t FIELD_LIST_MAX_FIELDS = 256;

// A set of positions in a field list (bit i: the field at index i), for readers that load only
// some fields of a record.
using FieldMask = std::bitset<FIELD_LIST_MAX_FIELDS>;

class FieldList {
 public:
  FieldList() {}
  ~FieldList();
  // Deep copy: each field of other with a name is copied (class, name, value, isNull); a field
  // without a name, or one whose copy cannot be allocated, is left out.
  FieldList(const FieldList& other);
  FieldList& operator=(const FieldList& other);

  // Appends a new null field of that class with a copy of the name. False for a null name, a
  // code outside 1..6, a full list (256 fields) or when memory runs out; nothing is added then.
  bool addField(const char16_t* name, FieldType type);
  // The field at index, or null past the end.
  Field* fieldAt(uint32_t index) const { return index < fields_.size() ? fields_[index] : nullptr; }
  uint32_t count() const { return uint32_t(fields_.size()); }
  // The first field whose name equals name exactly; null when there is none or name is null.
  Field* findField(const char16_t* name) const;
  // Position of the first field named name, or -1.
  int indexOf(const char16_t* name) const;
  // Deletes every field.
  void clear();
  // Field::setProcessHeapTexts for every field: a list read on a thread other than the host's
  // calling thread keeps its long texts in the process's heap. False when a field's block could
  // not be moved.
  bool setProcessHeapTexts(bool on);

 private:
  void copyFrom(const FieldList& other);

  std::vector<Field*> fields_;
};
