// The field list: an ordered, owning sequence of fields with lookup by name and deep copy.
#include "record/field_list.h"

#include <new>

// Keeps heap-allocated fields as raw pointers in one vector, which owns them: clear deletes them,
// and the destructor and assignment go through it, while copying allocates new fields. A pointer
// is stored only once its field exists and has its name, so the vector holds no null entries.
// Lookup scans in list order, so with duplicate names the earliest wins.
FieldList::~FieldList() {
  clear();
}

FieldList::FieldList(const FieldList& other) {
  copyFrom(other);
}

FieldList& FieldList::operator=(const FieldList& other) {
  // Without this test, clear would delete the very fields copyFrom is about to read.
  if (this == &other) return *this;
  clear();
  copyFrom(other);
  return *this;
}

bool FieldList::addField(const char16_t* name, FieldType type) {
  if (!name || !isValidFieldType(type) || fields_.size() >= FIELD_LIST_MAX_FIELDS) return false;
  Field* field = newFieldOfType(type);
  if (!field) return false;
  if (!field->setName(name)) {
    delete field;
    return false;
  }
  fields_.push_back(field);
  return true;
}

Field* FieldList::findField(const char16_t* name) const {
  int i = indexOf(name);
  return i < 0 ? nullptr : fields_[size_t(i)];
}

int FieldList::indexOf(const char16_t* name) const {
  if (!name) return -1;
  for (size_t i = 0; i < fields_.size(); ++i)
    if (fieldNamesEqual(fields_[i]->name(), name)) return int(i);
  return -1;
}

void FieldList::clear() {
  for (Field* f : fields_) delete f;
  fields_.clear();
}

bool FieldList::setProcessHeapTexts(bool on) {
  for (Field* f : fields_)
    if (!f->setProcessHeapTexts(on)) return false;
  return true;
}

// Copies one field's class, name, value and null flag; null when it cannot be copied.
static Field* copyField(const Field& source) {
  if (!source.name()) return nullptr;
  Field* copy = newFieldOfType(source.type());
  if (!copy) return nullptr;
  if (!copy->setName(source.name())) {
    delete copy;
    return nullptr;
  }
  switch (source.type()) {
    case FIELD_TEXT:
      // A false from setText counts as failure only when the source has a text to lose.
      if (!copy->setText(source.getText(), source.getTextLength()) && source.getText()) {
        delete copy;
        return nullptr;
      }
      break;
    case FIELD_HEX:
      copy->setHex(source.getHex());
      break;
    default:
      copy->setInt64(source.getInt64());
      break;
  }
  // Set last, because the value setters clear isNull.
  copy->setNull(source.isNull());
  return copy;
}

void FieldList::copyFrom(const FieldList& other) {
  fields_.reserve(other.fields_.size());
  for (const Field* f : other.fields_) {
    Field* copy = copyField(*f);
    // A skipped field shifts later ones down: if index 1 of 3 fails, old index 2 becomes 1.
    if (copy) fields_.push_back(copy);
  }
}
