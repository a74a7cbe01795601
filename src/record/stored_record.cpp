// Encoding of whole records: the null bitmap, then each field's stored form. The record is
// written straight into the output buffer, sized once for the longest form the fields can take
// and cut to the bytes written.
#include <cstring>

#include "base/little_endian.h"
#include "record/bitmap.h"
#include "record/stored_form.h"

namespace {

// Most bytes the stored form of field f can take: its number's widest form, or a text's
// length prefix and three UTF-8 bytes per unit.
size_t longestForm(const Field& f) {
  switch (f.type()) {
    case FIELD_INT8:
      return 1;
    case FIELD_TEXT:
      return VARUINT_MAX_BYTES + 3 * (f.getText() ? f.getTextLength() : 0);
    default:
      return VARUINT_MAX_BYTES;
  }
}

// Writes value as a fixed-width little-endian number (plain form) or as a varint (compressed
// form) at out; answers the bytes written.
size_t putNumber(uint64_t value, size_t width, bool compressed, uint8_t* out) {
  if (compressed) return encodeVarUInt(value, out);
  storeLE(out, value, width);
  return width;
}

// Writes one field's stored form at out and sets *written to its bytes; false for a type
// without one or an over-long text.
bool encodeField(const Field& f, bool compressed, RecordScratch& scratch, uint8_t* out, size_t* written) {
  switch (f.type()) {
    case FIELD_INT8:
      *out = uint8_t(f.getInt8());
      *written = 1;
      return true;
    case FIELD_INT16:
      *written = putNumber(f.getInt16(), 2, compressed, out);
      return true;
    case FIELD_INT32:
      *written = putNumber(uint32_t(f.getInt32()), 4, compressed, out);
      return true;
    case FIELD_INT64:
      *written = putNumber(uint64_t(f.getInt64()), 8, compressed, out);
      return true;
    case FIELD_TEXT: {
      const char16_t* text = f.getText();
      size_t length = text ? toUtf8(text, f.getTextLength(), scratch.utf8) : 0;
      if (length > STORED_TEXT_MAX_BYTES) return false;
      size_t prefix = putNumber(length, 2, compressed, out);
      if (length) std::memcpy(out + prefix, scratch.utf8.data(), length);
      *written = prefix + length;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

bool encodeRecord(const FieldList& fields, bool compressed, RecordScratch& scratch,
                  std::vector<uint8_t>& out) {
  uint32_t count = fields.count();
  if (count > FIELD_LIST_MAX_FIELDS) return false;
  size_t start = out.size();
  size_t bitmap = nullBitmapSize(count);
  size_t longest = bitmap;
  for (uint32_t i = 0; i < count; ++i) longest += longestForm(*fields.fieldAt(i));
  if (longest == 0) return true;  // a record without fields is empty (and out may hold no buffer)
  out.resize(start + longest);
  uint8_t* record = out.data() + start;
  std::memset(record, 0, bitmap);
  for (uint32_t i = 0; i < count; ++i)
    if (fields.fieldAt(i)->isNull()) bitmapSet(record, uint8_t(i));
  size_t used = bitmap;
  for (uint32_t i = 0; i < count; ++i) {
    size_t written = 0;
    if (!encodeField(*fields.fieldAt(i), compressed, scratch, record + used, &written)) {
      out.resize(start);
      return false;
    }
    used += written;
  }
  out.resize(start + used);
  return true;
}
