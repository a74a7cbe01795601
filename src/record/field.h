// Typed fields of the record store: one named value of a table column, a record buffer slot,
// a criteria variable or a record field read by criteria.
#pragma once

#include <cstddef>
#include <cstdint>

// Type codes of fields, as stored in a table's field descriptors.
typedef uint32_t FieldType;
constexpr FieldType FIELD_INT8 = 1;   // unsigned 8-bit
constexpr FieldType FIELD_INT16 = 2;  // unsigned 16-bit
constexpr FieldType FIELD_INT32 = 3;  // 32-bit, read as signed
constexpr FieldType FIELD_INT64 = 4;  // 64-bit, read as signed
constexpr FieldType FIELD_TEXT = 5;   // UTF-16 text
constexpr FieldType FIELD_HEX = 6;    // length-prefixed byte string (first byte = length)

// True for the codes 1..6.
inline bool isValidFieldType(FieldType type) {
  return type >= FIELD_INT8 && type <= FIELD_HEX;
}

// Texts of 128 units or more live on the heap; shorter ones in the field itself.
constexpr size_t TEXT_FIELD_INLINE_UNITS = 128;
// A hex value is at most 1 length byte + 255 bytes.
constexpr size_t HEX_FIELD_BYTES = 256;

// The base of all field classes. The value accessors are not virtual: each dispatches on the
// type code, so a caller that uses the accessor of another type gets a converted value
// (integers) or nothing (text and hex on integer fields) instead of undefined behaviour.
class Field {
 public:
  virtual void resetValue() = 0;
  virtual ~Field();
  // Bytes the value takes in memory: 3, 4, 6, 10, 2 x text length + 6, hex length + 1.
  virtual uint32_t valueSize() const = 0;

  const char16_t* name() const { return name_; }
  FieldType type() const { return type_; }
  bool isNull() const { return isNull_ != 0; }
  void setNull(bool isNull) { isNull_ = isNull ? 1 : 0; }

  // Replaces the name with a zytm_malloc copy; false for a null text or when memory runs out
  // (the old name is kept then).
  bool setName(const char16_t* text);

  // Integer getters: 8/16-bit values zero-extended, 32/64-bit values signed. On a text or hex
  // field they answer 0.
  uint32_t getInt8() const { return uint32_t(uint8_t(getInt64())); }
  uint32_t getInt16() const { return uint32_t(uint16_t(getInt64())); }
  int32_t getInt32() const { return int32_t(getInt64()); }
  inline int64_t getInt64() const;
  // The text value (null when the field holds no text, or is not a text field). Valid until the
  // field is next set or destroyed.
  inline const char16_t* getText() const;
  // Length in units of the text value (0 when there is none).
  inline size_t getTextLength() const;
  // The hex value: its first byte is its length n, then n bytes. Null on other fields.
  const uint8_t* getHex() const;

  // Integer setters store the value truncated to the field's width and clear isNull. On a text
  // or hex field they do nothing.
  void setInt8(uint32_t value) { setInt64(int64_t(uint8_t(value))); }
  void setInt16(uint32_t value) { setInt64(int64_t(uint16_t(value))); }
  void setInt32(int32_t value) { setInt64(value); }
  inline void setInt64(int64_t value);
  // Text setter of text fields: nothing when the field has no name or is not a text field. A
  // non-null text is copied (inline below 128 units, else into a block of length + 1 units; see
  // setProcessHeapTexts) and isNull cleared; a null text makes getText answer null and leaves isNull. When
  // memory for a long text runs out the field holds no text afterwards and false is answered.
  bool setText(const char16_t* text);
  // The same with the length known (text[length] must be 0).
  bool setText(const char16_t* text, size_t length);
  // Direct text writing for decoders: a buffer of at least maxUnits units (inline when
  // maxUnits <= 128, else a new block of the field's heap) that becomes the value once endTextWrite
  // gives its length (units < maxUnits). Null, with the value unchanged, on a field that is not a
  // named text field or when memory runs out.
  inline char16_t* beginTextWrite(size_t maxUnits);
  inline void endTextWrite(size_t units);
  // Hex setter: copies value[0] + 1 bytes (null: the empty string) and clears isNull. Nothing
  // on other fields.
  void setHex(const uint8_t* value);

  // Where the blocks of long text values come from: the host's memory blocks (zytm_malloc, the
  // default), or, for a field read on a thread other than the host's calling thread, the
  // process's own heap, since the host is only ever called on its thread. A block already held
  // is moved to the new heap; false (the field unchanged) when memory runs out. Called on the
  // host's thread.
  bool setProcessHeapTexts(bool on);

 protected:
  explicit Field(FieldType type) : type_(type) {}
  // The text writing of long texts (heap blocks) and of fields that take no text.
  char16_t* beginLongTextWrite(size_t maxUnits);
  void endLongTextWrite(size_t units);
  // A block for a long text value of units units, from this field's heap; null when none.
  char16_t* allocateText(size_t units) const;
  // Releases a block of allocateText (null is ignored).
  void releaseText(char16_t* block) const;

 private:
  Field(const Field&) = delete;
  Field& operator=(const Field&) = delete;

  char16_t* name_ = nullptr;
  FieldType type_;
  uint8_t isNull_ = 1;
  uint8_t processHeap_ = 0;  // long text blocks from the process's heap, not the host's
};

class Int8Field : public Field {
 public:
  Int8Field() : Field(FIELD_INT8) {}
  void resetValue() override {}
  uint32_t valueSize() const override { return 3; }
  uint8_t value = 0;
};

class Int16Field : public Field {
 public:
  Int16Field() : Field(FIELD_INT16) {}
  void resetValue() override {}
  uint32_t valueSize() const override { return 4; }
  uint16_t value = 0;
};

class Int32Field : public Field {
 public:
  Int32Field() : Field(FIELD_INT32) {}
  void resetValue() override {}
  uint32_t valueSize() const override { return 6; }
  int32_t value = 0;
};

class Int64Field : public Field {
 public:
  Int64Field() : Field(FIELD_INT64) {}
  void resetValue() override {}
  uint32_t valueSize() const override { return 10; }
  int64_t value = 0;
};

class TextField : public Field {
 public:
  TextField() : Field(FIELD_TEXT) { inlineBuffer[0] = 0; }
  ~TextField() override;
  void resetValue() override {}
  uint32_t valueSize() const override;
  // True while the value lives in a heap block (texts of 128 units or more).
  bool usesHeapBuffer() const { return value != nullptr && value != inlineBuffer; }

  char16_t inlineBuffer[TEXT_FIELD_INLINE_UNITS];
  char16_t* value = inlineBuffer;  // inlineBuffer, a block of allocateText, or null
  size_t length = 0;               // units of value before its terminator
};

class HexField : public Field {
 public:
  HexField() : Field(FIELD_HEX) { inlineBuffer[0] = 0; }
  void resetValue() override {}
  uint32_t valueSize() const override { return value ? uint32_t(value[0]) + 1 : 1; }

  uint8_t inlineBuffer[HEX_FIELD_BYTES];
  uint8_t* value = inlineBuffer;
};

// The accessors every record read and every criteria evaluation goes through, inline.

int64_t Field::getInt64() const {
  switch (type_) {
    case FIELD_INT8:
      return static_cast<const Int8Field*>(this)->value;
    case FIELD_INT16:
      return static_cast<const Int16Field*>(this)->value;
    case FIELD_INT32:
      return static_cast<const Int32Field*>(this)->value;
    case FIELD_INT64:
      return static_cast<const Int64Field*>(this)->value;
    default:
      return 0;
  }
}

void Field::setInt64(int64_t value) {
  switch (type_) {
    case FIELD_INT8:
      static_cast<Int8Field*>(this)->value = uint8_t(value);
      break;
    case FIELD_INT16:
      static_cast<Int16Field*>(this)->value = uint16_t(value);
      break;
    case FIELD_INT32:
      static_cast<Int32Field*>(this)->value = int32_t(uint32_t(uint64_t(value)));
      break;
    case FIELD_INT64:
      static_cast<Int64Field*>(this)->value = value;
      break;
    default:
      return;
  }
  isNull_ = 0;
}

const char16_t* Field::getText() const {
  return type_ == FIELD_TEXT ? static_cast<const TextField*>(this)->value : nullptr;
}

size_t Field::getTextLength() const {
  if (type_ != FIELD_TEXT) return 0;
  const TextField* f = static_cast<const TextField*>(this);
  return f->value ? f->length : 0;
}

// Short texts are written into the inline buffer; an old heap block is released first.
char16_t* Field::beginTextWrite(size_t maxUnits) {
  if (type_ != FIELD_TEXT || !name_ || maxUnits == 0 || maxUnits > TEXT_FIELD_INLINE_UNITS ||
      static_cast<TextField*>(this)->usesHeapBuffer())
    return beginLongTextWrite(maxUnits);
  TextField* f = static_cast<TextField*>(this);
  f->value = f->inlineBuffer;
  f->length = 0;
  f->inlineBuffer[0] = 0;
  return f->inlineBuffer;
}

void Field::endTextWrite(size_t units) {
  if (type_ != FIELD_TEXT) return;
  TextField* f = static_cast<TextField*>(this);
  if (f->value != f->inlineBuffer) return endLongTextWrite(units);
  f->value[units] = 0;
  f->length = units;
  isNull_ = 0;
}

// A new field of the class for type with no name; null for a code outside 1..6.
Field* newFieldOfType(FieldType type);

// Length in units of a null-terminated UTF-16 text (0 for null).
size_t fieldTextLength(const char16_t* text);
// True when both texts are equal unit by unit (ordinal, letter case significant).
bool fieldNamesEqual(const char16_t* a, const char16_t* b);
