// Encoding of whole records: the null bitmap, then each field's stored form.
#include <cstring>

#include "fscommon/field/bitmap.h"
#include "fscommon/field/little_endian.h"
#include "fscommon/field/stored_form.h"

// Appends one record to a byte vector: a zeroed null bitmap sized by the field count, then the
// fields in list order, in a compressed or fixed-width form. encodeRecord fills the bitmap and
// calls encodeField per field, which converts texts through the caller's scratch buffer and writes
// compressed numbers through putVarUInt.
static void putVarUInt(std::vector<uint8_t>& out, uint64_t value) {
  uint8_t bytes[VARUINT_MAX_BYTES];
  size_t n = encodeVarUInt(value, bytes);
  out.insert(out.end(), bytes, bytes + n);
}

// Appends one field's stored form; false for a type without one or an over-long text.
static bool encodeField(const Field& f, bool compressed, RecordScratch& scratch, std::vector<uint8_t>& out) {
  switch (f.type()) {
    case FIELD_INT8:
      out.push_back(uint8_t(f.getInt8()));
      return true;
    case FIELD_INT16:
      if (compressed)
        putVarUInt(out, f.getInt16());
      else
        appendLE(out, f.getInt16(), 2);
      return true;
    case FIELD_INT32:
      // The cast to uint32_t stops sign extension to 64 bits: -1 becomes 0xFFFFFFFF and takes 5
      // varuint bytes instead of 10.
      if (compressed)
        putVarUInt(out, uint32_t(f.getInt32()));
      else
        appendLE(out, uint32_t(f.getInt32()), 4);
      return true;
    case FIELD_INT64:
      if (compressed)
        putVarUInt(out, uint64_t(f.getInt64()));
      else
        appendLE(out, uint64_t(f.getInt64()), 8);
      return true;
    case FIELD_TEXT: {
      const char16_t* text = f.getText();
      // A null text is stored as length 0; otherwise the length and its limit count UTF-8 bytes,
      // not UTF-16 units.
      size_t length = text ? toUtf8(text, f.getTextLength(), scratch.utf8) : 0;
      if (length > STORED_TEXT_MAX_BYTES) return false;
      if (compressed)
        putVarUInt(out, length);
      else
        appendLE(out, length, 2);
      if (length) out.insert(out.end(), scratch.utf8.data(), scratch.utf8.data() + length);
      return true;
    }
    default:
      return false;
  }
}

bool encodeRecord(const FieldList& fields, bool compressed, RecordScratch& scratch,
                  std::vector<uint8_t>& out) {
  uint32_t count = fields.count();
  if (count > FIELD_LIST_MAX_FIELDS) return false;
  size_t start = out.size();
  size_t bitmap = nullBitmapSize(count);
  out.resize(start + bitmap, 0);
  for (uint32_t i = 0; i < count; ++i)
    if (fields.fieldAt(i)->isNull()) bitmapSet(&out[start], uint8_t(i));
  // Null fields are encoded too: the bitmap marks them but leaves no value out.
  for (uint32_t i = 0; i < count; ++i) {
    if (!encodeField(*fields.fieldAt(i), compressed, scratch, out)) {
      // Drops the bitmap and the fields already appended, so bytes that out held before the call
      // survive a failure.
      out.resize(start);
      return false;
    }
  }
  return true;
}
