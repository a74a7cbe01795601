// Decoding of stored records: loading them into field lists, their text lengths, and single
// values read in place. Every read is bounded by the bytes given.
#include "base/little_endian.h"
#include "record/bitmap.h"
#include "record/stored_form.h"

namespace {

// The unread bytes of a record.
struct Cursor {
  const uint8_t* p;
  const uint8_t* end;
  size_t left() const { return size_t(end - p); }
};

// A little-endian number of width bytes; false when it does not fit.
inline bool takeLE(Cursor& c, size_t width, uint64_t* value) {
  if (c.left() < width) return false;
  *value = loadLE(c.p, width);
  c.p += width;
  return true;
}

// A variable-length number accumulated in the width of T; false when it does not end in time.
template <typename T>
inline bool takeVarUInt(Cursor& c, uint64_t* value) {
  T v = 0;
  while (c.p < c.end) {
    uint8_t b = *c.p++;
    v = T((v << 7) + T(b >> 1));
    if ((b & 1) == 0) {
      *value = v;
      return true;
    }
  }
  return false;
}

// The bytes of the variable-length number at p when it ends within its first 8 bytes (up to and
// including the first byte whose low bit is clear), else 0. Reads p[0..8), which the caller
// has checked to lie inside; no branch depends on the number's length.
inline size_t varUIntLengthIn8(const uint8_t* p) {
  uint64_t ends = ~loadLE(p, 8) & 0x0101010101010101ull;
  uint64_t lowest = ends & (0 - ends);  // 1 << 8k for a number of k + 1 bytes, or 0
  // Multiplying by 1 << 8k moves byte 7 - k of the constant, which holds k + 1, to the top.
  return size_t((lowest * 0x0102030405060708ull) >> 56);
}

// One integer field's stored value, zero-extended from its width.
inline bool takeInteger(Cursor& c, FieldType type, bool compressed, uint64_t* value) {
  switch (type) {
    case FIELD_INT8:
      return takeLE(c, 1, value);
    case FIELD_INT16:
      return compressed ? takeVarUInt<uint16_t>(c, value) : takeLE(c, 2, value);
    case FIELD_INT32:
      return compressed ? takeVarUInt<uint32_t>(c, value) : takeLE(c, 4, value);
    default:
      return compressed ? takeVarUInt<uint64_t>(c, value) : takeLE(c, 8, value);
  }
}

// Passes over an integer field's stored value without reading it; false as takeInteger.
inline bool skipInteger(Cursor& c, FieldType type, bool compressed) {
  if (compressed && type != FIELD_INT8 && c.left() >= 8) {
    size_t length = varUIntLengthIn8(c.p);
    if (length != 0) {
      c.p += length;
      return true;
    }
  }
  uint64_t ignored = 0;
  return takeInteger(c, type, compressed, &ignored);
}

// A text value's byte length L; its L bytes follow at c.p (checked to lie inside).
inline bool takeTextLength(Cursor& c, bool compressed, uint32_t* length) {
  uint64_t v = 0;
  if (!(compressed ? takeVarUInt<uint16_t>(c, &v) : takeLE(c, 2, &v)) || c.left() < v) return false;
  *length = uint32_t(v);
  return true;
}

inline bool isIntegerType(FieldType type) {
  return type >= FIELD_INT8 && type <= FIELD_INT64;
}

// Loads one text value from its UTF-8 bytes into the field: L bytes never make more than L units.
inline void loadText(Field* f, const uint8_t* utf8, uint32_t length) {
  char16_t* target = f->beginTextWrite(size_t(length) + 1);
  if (target) f->endTextWrite(fromUtf8(utf8, length, target, size_t(length) + 1));
}

// Walks a stored record: with Load, values go into fields (only those whose bit is set in mask,
// when there is one); without, text lengths are collected. A field that is not loaded is still
// read through with the same bounds checks, so the answer never depends on the mask.
template <bool Load>
DecodeResult walkRecord(const uint8_t* in, size_t available, const FieldList& fields, bool compressed,
                        const FieldMask* mask, std::vector<uint32_t>* lengths, size_t* used) {
  uint32_t count = fields.count();
  size_t bitmap = nullBitmapSize(count);
  if (available < bitmap) return DecodeResult::NeedMore;
  Cursor c = {in + bitmap, in + available};
  for (uint32_t i = 0; i < count; ++i) {
    Field* f = fields.fieldAt(i);
    FieldType type = f->type();
    bool load = Load && (!mask || (*mask)[i]);
    if (type == FIELD_TEXT) {
      uint32_t length = 0;
      if (!takeTextLength(c, compressed, &length)) return DecodeResult::NeedMore;
      if (load)
        loadText(f, c.p, length);
      else if (!Load)
        lengths->push_back(length);
      c.p += length;
    } else if (isIntegerType(type)) {
      if (load) {
        uint64_t number = 0;
        if (!takeInteger(c, type, compressed, &number)) return DecodeResult::NeedMore;
        f->setInt64(int64_t(number));
      } else if (!skipInteger(c, type, compressed)) {
        return DecodeResult::NeedMore;
      }
    } else {
      return DecodeResult::Invalid;
    }
    // The setters clear isNull: the bitmap's bit is applied after the value.
    if (load) f->setNull(bitmapTest(in, uint8_t(i)));
  }
  *used = size_t(c.p - in);
  return DecodeResult::Ok;
}

}  // namespace

DecodeResult decodeRecord(const uint8_t* bytes, size_t available, FieldList& fields, bool compressed,
                          RecordScratch& scratch, size_t* used) {
  (void)scratch;
  return walkRecord<true>(bytes, available, fields, compressed, nullptr, nullptr, used);
}

DecodeResult decodeRecordFields(const uint8_t* bytes, size_t available, FieldList& fields, bool compressed,
                                const FieldMask& mask, size_t* used) {
  return walkRecord<true>(bytes, available, fields, compressed, &mask, nullptr, used);
}

DecodeResult storedTextLengths(const uint8_t* bytes, size_t available, const FieldList& fields,
                               bool compressed, std::vector<uint32_t>& lengths, size_t* used) {
  lengths.clear();
  return walkRecord<false>(bytes, available, fields, compressed, nullptr, &lengths, used);
}

DecodeResult readStoredValue(const uint8_t* bytes, size_t available, const FieldList& fields, bool compressed,
                             uint32_t fieldIndex, StoredValue* value) {
  uint32_t count = fields.count();
  if (fieldIndex >= count) return DecodeResult::Invalid;
  size_t bitmap = nullBitmapSize(count);
  if (available < bitmap) return DecodeResult::NeedMore;
  Cursor c = {bytes + bitmap, bytes + available};
  for (uint32_t i = 0;; ++i) {
    FieldType type = fields.fieldAt(i)->type();
    uint64_t number = 0;
    uint32_t length = 0;
    if (type == FIELD_TEXT) {
      if (!takeTextLength(c, compressed, &length)) return DecodeResult::NeedMore;
    } else if (isIntegerType(type)) {
      if (!takeInteger(c, type, compressed, &number)) return DecodeResult::NeedMore;
    } else {
      return DecodeResult::Invalid;
    }
    if (i == fieldIndex) {
      value->type = type;
      value->number = number;
      value->utf8 = type == FIELD_TEXT ? c.p : nullptr;
      value->utf8Length = length;
      value->isNull = bitmapTest(bytes, uint8_t(fieldIndex));
      return DecodeResult::Ok;
    }
    c.p += length;
  }
}

DecodeResult checkedStoredText(const uint8_t* bytes, size_t available, const FieldList& fields,
                               bool compressed, uint32_t fieldIndex, StoredValue* value) {
  uint32_t count = fields.count();
  if (fieldIndex >= count || fields.fieldAt(fieldIndex)->type() != FIELD_TEXT) return DecodeResult::Invalid;
  size_t bitmap = nullBitmapSize(count);
  if (available < bitmap) return DecodeResult::NeedMore;
  Cursor c = {bytes + bitmap, bytes + available};
  StoredValue found;
  for (uint32_t i = 0; i < count; ++i) {
    FieldType type = fields.fieldAt(i)->type();
    if (type == FIELD_TEXT) {
      uint32_t length = 0;
      if (!takeTextLength(c, compressed, &length)) return DecodeResult::NeedMore;
      if (i == fieldIndex) {
        found.utf8 = c.p;
        found.utf8Length = length;
      }
      c.p += length;
    } else if (!isIntegerType(type)) {
      return DecodeResult::Invalid;
    } else if (!skipInteger(c, type, compressed)) {
      return DecodeResult::NeedMore;
    }
  }
  found.type = FIELD_TEXT;
  found.isNull = bitmapTest(bytes, uint8_t(fieldIndex));
  *value = found;
  return DecodeResult::Ok;
}
