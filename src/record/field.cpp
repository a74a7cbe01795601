// Values, names and accessors of the field classes.
#include "record/field.h"

#include <cstdlib>
#include <cstring>

#include "host/zytm.h"

// Fields own their names and long texts as zytm_malloc blocks, and the type code guards each cast
// to a derived class. A text value points to the inline buffer, a heap block or nothing, so code
// that redirects it must first deal with the old block. Decoders call the begin function, fill the
// buffer, then call the end function, which sets the length and clears isNull_.
size_t fieldTextLength(const char16_t* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}

bool fieldNamesEqual(const char16_t* a, const char16_t* b) {
  // Two nulls are equal; a null and a text are not.
  if (!a || !b) return a == b;
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  // The loop stops at the first difference or at the end of a, so "ab" against "abc" compares 0
  // with 'c' and gives false.
  return *a == *b;
}

Field::~Field() {
  zytm_free(name_);
}

bool Field::setName(const char16_t* text) {
  if (!text) return false;
  size_t units = fieldTextLength(text) + 1;
  char16_t* copy = static_cast<char16_t*>(zytm_malloc(units * sizeof(char16_t)));
  if (!copy) return false;
  std::memcpy(copy, text, units * sizeof(char16_t));
  // Freeing after the copy lets text be the current name itself.
  zytm_free(name_);
  name_ = copy;
  return true;
}

char16_t* Field::allocateText(size_t units) const {
  size_t bytes = units * sizeof(char16_t);
  return static_cast<char16_t*>(processHeap_ ? std::malloc(bytes) : zytm_malloc(bytes));
}

void Field::releaseText(char16_t* block) const {
  if (processHeap_)
    std::free(block);
  else
    zytm_free(block);
}

bool Field::setProcessHeapTexts(bool on) {
  uint8_t wanted = on ? 1 : 0;
  if (processHeap_ == wanted) return true;
  TextField* f = type_ == FIELD_TEXT ? static_cast<TextField*>(this) : nullptr;
  if (!f || !f->usesHeapBuffer()) {
    processHeap_ = wanted;
    return true;
  }
  char16_t* held = f->value;
  size_t units = f->length + 1;
  processHeap_ = wanted;
  char16_t* moved = allocateText(units);
  processHeap_ = wanted ? 0 : 1;
  if (!moved) return false;
  std::memcpy(moved, held, units * sizeof(char16_t));
  releaseText(held);
  processHeap_ = wanted;
  f->value = moved;
  return true;
}

const uint8_t* Field::getHex() const {
  return type_ == FIELD_HEX ? static_cast<const HexField*>(this)->value : nullptr;
}

bool Field::setText(const char16_t* text) {
  return setText(text, fieldTextLength(text));
}

bool Field::setText(const char16_t* text, size_t length) {
  if (type_ != FIELD_TEXT || !name_) return false;
  TextField* f = static_cast<TextField*>(this);
  // The old heap block is released only after the copy: text may point into it.
  char16_t* oldBlock = f->usesHeapBuffer() ? f->value : nullptr;
  bool ok = true;
  if (!text) {
    f->value = nullptr;
    f->length = 0;
  } else {
    char16_t* target = f->inlineBuffer;
    if (length >= TEXT_FIELD_INLINE_UNITS) target = allocateText(length + 1);
    if (target) {
      std::memmove(target, text, length * sizeof(char16_t));
      target[length] = 0;
      f->value = target;
      f->length = length;
      isNull_ = 0;
    } else {
      f->value = nullptr;
      f->length = 0;
      ok = false;
    }
  }
  releaseText(oldBlock);
  return ok;
}

char16_t* Field::beginLongTextWrite(size_t maxUnits) {
  if (type_ != FIELD_TEXT || !name_ || maxUnits == 0) return nullptr;
  TextField* f = static_cast<TextField*>(this);
  if (maxUnits <= TEXT_FIELD_INLINE_UNITS) {
    if (f->usesHeapBuffer()) releaseText(f->value);
    f->value = f->inlineBuffer;
    f->length = 0;
    f->inlineBuffer[0] = 0;
    return f->inlineBuffer;
  }
  char16_t* block = allocateText(maxUnits);
  if (!block) return nullptr;
  if (f->usesHeapBuffer()) releaseText(f->value);
  block[0] = 0;
  f->value = block;
  f->length = 0;
  return block;
}

void Field::endLongTextWrite(size_t units) {
  if (type_ != FIELD_TEXT) return;
  TextField* f = static_cast<TextField*>(this);
  if (!f->value) return;
  f->value[units] = 0;
  f->length = units;
  // A text of fewer than 128 units always lives inline, as setText keeps it.
  if (f->usesHeapBuffer() && units < TEXT_FIELD_INLINE_UNITS) {
    std::memcpy(f->inlineBuffer, f->value, (units + 1) * sizeof(char16_t));
    releaseText(f->value);
    f->value = f->inlineBuffer;
  }
  isNull_ = 0;
}

void Field::setHex(const uint8_t* value) {
  if (type_ != FIELD_HEX) return;
  HexField* f = static_cast<HexField*>(this);
  f->value = f->inlineBuffer;
  if (value)
    std::memcpy(f->inlineBuffer, value, size_t(value[0]) + 1);
  else
    f->inlineBuffer[0] = 0;
  isNull_ = 0;
}

TextField::~TextField() {
  if (usesHeapBuffer()) releaseText(value);
}

uint32_t TextField::valueSize() const {
  return value ? uint32_t(2 * length + 6) : 6;
}

Field* newFieldOfType(FieldType type) {
  switch (type) {
    case FIELD_INT8:
      return new Int8Field();
    case FIELD_INT16:
      return new Int16Field();
    case FIELD_INT32:
      return new Int32Field();
    case FIELD_INT64:
      return new Int64Field();
    case FIELD_TEXT:
      return new TextField();
    case FIELD_HEX:
      return new HexField();
    default:
      return nullptr;
  }
}
