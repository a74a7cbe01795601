// Encoding and decoding of whole records: the null bitmap, then each field's stored form.
#include <cstring>

#include "fscommon/field/stored_form.h"

// Appends the little-endian bytes of value.
static void putLE(std::vector<uint8_t>& out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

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
        putLE(out, f.getInt16(), 2);
      return true;
    case FIELD_INT32:
      if (compressed)
        putVarUInt(out, uint32_t(f.getInt32()));
      else
        putLE(out, uint32_t(f.getInt32()), 4);
      return true;
    case FIELD_INT64:
      if (compressed)
        putVarUInt(out, uint64_t(f.getInt64()));
      else
        putLE(out, uint64_t(f.getInt64()), 8);
      return true;
    case FIELD_TEXT: {
      const char16_t* text = f.getText();
      size_t length = text ? toUtf8(text, f.getTextLength(), scratch.utf8) : 0;
      if (length > STORED_TEXT_MAX_BYTES) return false;
      if (compressed)
        putVarUInt(out, length);
      else
        putLE(out, length, 2);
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
    if (fields.fieldAt(i)->isNull()) out[start + i / 8] |= uint8_t(0x80 >> (i % 8));
  for (uint32_t i = 0; i < count; ++i) {
    if (!encodeField(*fields.fieldAt(i), compressed, scratch, out)) {
      out.resize(start);
      return false;
    }
  }
  return true;
}

// Reads a little-endian number of bytes bytes; false when it does not fit.
static bool getLE(const uint8_t* in, size_t available, size_t* pos, size_t bytes, uint64_t* value) {
  if (available - *pos < bytes) return false;
  uint64_t v = 0;
  for (size_t i = 0; i < bytes; ++i) v |= uint64_t(in[*pos + i]) << (8 * i);
  *pos += bytes;
  *value = v;
  return true;
}

// Reads one integer field's stored value into *value; false when it runs past available.
static bool readInteger(const uint8_t* in, size_t available, size_t* pos, FieldType type, bool compressed,
                        uint64_t* value) {
  if (type == FIELD_INT8) return getLE(in, available, pos, 1, value);
  size_t width = type == FIELD_INT16 ? 2 : type == FIELD_INT32 ? 4 : 8;
  if (!compressed) return getLE(in, available, pos, width, value);
  size_t used = 0;
  if (type == FIELD_INT16) {
    uint16_t v = 0;
    used = decodeVarUInt16(in + *pos, available - *pos, &v);
    *value = v;
  } else if (type == FIELD_INT32) {
    uint32_t v = 0;
    used = decodeVarUInt32(in + *pos, available - *pos, &v);
    *value = v;
  } else {
    used = decodeVarUInt64(in + *pos, available - *pos, value);
  }
  *pos += used;
  return used != 0;
}

// Reads a text value's byte length L; false when it runs past available.
static bool readTextLength(const uint8_t* in, size_t available, size_t* pos, bool compressed,
                           uint32_t* length) {
  if (!compressed) {
    uint64_t v = 0;
    if (!getLE(in, available, pos, 2, &v)) return false;
    *length = uint32_t(v);
    return true;
  }
  uint16_t v = 0;
  size_t used = decodeVarUInt16(in + *pos, available - *pos, &v);
  *pos += used;
  *length = v;
  return used != 0;
}

// Walks a stored record: with Load, values go into fields; without, text lengths are collected.
// Shared by both decoders.
template <bool Load>
static DecodeResult walkRecord(const uint8_t* in, size_t available, const FieldList& fields, bool compressed,
                               std::vector<uint32_t>* lengths, size_t* used) {
  uint32_t count = fields.count();
  size_t bitmap = nullBitmapSize(count);
  if (available < bitmap) return DecodeResult::NeedMore;
  size_t pos = bitmap;
  for (uint32_t i = 0; i < count; ++i) {
    Field* f = fields.fieldAt(i);
    FieldType type = f->type();
    if (type == FIELD_TEXT) {
      uint32_t length = 0;
      if (!readTextLength(in, available, &pos, compressed, &length)) return DecodeResult::NeedMore;
      if (available - pos < length) return DecodeResult::NeedMore;
      if (Load) {
        // Decoded straight into the field: L bytes never make more than L units.
        char16_t* target = f->beginTextWrite(size_t(length) + 1);
        if (target) f->endTextWrite(fromUtf8(in + pos, length, target, size_t(length) + 1));
      } else {
        lengths->push_back(length);
      }
      pos += length;
    } else if (type >= FIELD_INT8 && type <= FIELD_INT64) {
      uint64_t value = 0;
      if (!readInteger(in, available, &pos, type, compressed, &value)) return DecodeResult::NeedMore;
      if (Load) f->setInt64(int64_t(value));
    } else {
      return DecodeResult::Invalid;
    }
    if (Load) f->setNull((in[i / 8] & (0x80 >> (i % 8))) != 0);
  }
  *used = pos;
  return DecodeResult::Ok;
}

DecodeResult decodeRecord(const uint8_t* bytes, size_t available, FieldList& fields, bool compressed,
                          RecordScratch& scratch, size_t* used) {
  (void)scratch;
  return walkRecord<true>(bytes, available, fields, compressed, nullptr, used);
}

DecodeResult storedTextLengths(const uint8_t* bytes, size_t available, const FieldList& fields,
                               bool compressed, std::vector<uint32_t>& lengths, size_t* used) {
  lengths.clear();
  return walkRecord<false>(bytes, available, fields, compressed, &lengths, used);
}
