// Stored form of field values inside a table record: variable-length numbers, the store's own
// UTF-8 conversion, and the plain and compressed encodings of whole records.
//
// Record layout: the null bitmap of ceil(fieldCount / 8) bytes (bit i = byte i / 8, mask
// 0x80 >> (i mod 8), set when field i is null), then each field in list order:
//   type     plain form                     compressed form
//   INT8     1 byte                         1 byte
//   INT16    2 bytes LE                     varint of the 16-bit value
//   INT32    4 bytes LE                     varint of the value as unsigned 32-bit
//   INT64    8 bytes LE                     varint of the value as unsigned 64-bit
//   TEXT     L as 2 bytes LE + L UTF-8      L as varint + L UTF-8 bytes
//   HEX      no stored form: encoding and decoding refuse a record holding one
// Values are written for null fields too; only the bitmap says they are null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "record/field_list.h"

// Largest varint: 64 bits in 7-bit groups.
constexpr size_t VARUINT_MAX_BYTES = 10;
// Longest UTF-8 form of a text value (its length must fit 16 bits).
constexpr size_t STORED_TEXT_MAX_BYTES = 65535;

// Writes value as a variable-length number: 7-bit groups, most significant first, each byte
// (group << 1) | more. Writes 1..10 bytes into out and answers their number.
size_t encodeVarUInt(uint64_t value, uint8_t* out);

// Decodes a variable-length number from at most available bytes, accumulating in the width of
// T (uint16_t, uint32_t or uint64_t; higher bits are lost as in the writer's width). Answers the
// bytes consumed, or 0 when the number does not end within available.
template <typename T>
inline size_t decodeVarUInt(const uint8_t* in, size_t available, T* value) {
  T v = 0;
  for (size_t i = 0; i < available; ++i) {
    uint8_t b = in[i];
    v = T((v << 7) + T(b >> 1));
    if ((b & 1) == 0) {
      *value = v;
      return i + 1;
    }
  }
  return 0;
}
inline size_t decodeVarUInt16(const uint8_t* in, size_t available, uint16_t* value) {
  return decodeVarUInt<uint16_t>(in, available, value);
}
inline size_t decodeVarUInt32(const uint8_t* in, size_t available, uint32_t* value) {
  return decodeVarUInt<uint32_t>(in, available, value);
}
inline size_t decodeVarUInt64(const uint8_t* in, size_t available, uint64_t* value) {
  return decodeVarUInt<uint64_t>(in, available, value);
}

// Encodes units UTF-16 units unit by unit (surrogates as three-byte sequences each) into out,
// which must hold 3 x units + 1 bytes, and terminates it with 0. Answers the bytes before the 0.
size_t toUtf8(const char16_t* text, size_t units, uint8_t* out);
// Encodes a text into buffer (grown to 6 x length + 1 zero bytes when smaller) as toUtf8 does.
size_t toUtf8(const char16_t* text, size_t units, std::vector<uint8_t>& buffer);

// Decodes at most byteCount bytes of the store's UTF-8 into out, writing at most maxUnits units
// including the terminator (maxUnits >= 1). Stops at a zero byte, at the end of the bytes, or at
// a sequence whose continuation bytes lie past the end. Always terminates out; answers the units
// written before the terminator.
size_t fromUtf8(const uint8_t* bytes, size_t byteCount, char16_t* out, size_t maxUnits);

// Bytes of the null bitmap for a list of fieldCount fields.
inline uint32_t nullBitmapSize(uint32_t fieldCount) {
  return (fieldCount + 7) / 8;
}

// Scratch space reused across records so that encoding and decoding allocate nothing per record.
struct RecordScratch {
  std::vector<uint8_t> utf8;   // UTF-8 of one text value
  std::vector<char16_t> text;  // decoded text of one value
};

// Appends the stored record of fields to out. False when the list holds a hex field, more than
// 256 fields, or a text whose UTF-8 form exceeds 65535 bytes; out is then unchanged.
bool encodeRecord(const FieldList& fields, bool compressed, RecordScratch& scratch,
                  std::vector<uint8_t>& out);

// Outcome of decoding a stored record.
enum class DecodeResult {
  Ok,        // every field was loaded
  NeedMore,  // the record runs past the bytes given (more may exist in the file)
  Invalid    // a field of a type without stored form, or a damaged value
};

// Loads the stored record in bytes[0..available) into fields (each field's value, then isNull
// from the bitmap). *used receives the record's extent on Ok. On NeedMore or Invalid the fields
// may hold part of the record.
DecodeResult decodeRecord(const uint8_t* bytes, size_t available, FieldList& fields, bool compressed,
                          RecordScratch& scratch, size_t* used);

// decodeRecord for the fields whose bit is set in mask: the others keep their values and null
// flags, yet are read through with the same checks, so the answer (and *used) is decodeRecord's.
// A reader that needs only some fields of a record still learns whether the whole record holds.
DecodeResult decodeRecordFields(const uint8_t* bytes, size_t available, FieldList& fields, bool compressed,
                                const FieldMask& mask, size_t* used);

// The UTF-8 byte lengths of the text fields of a stored record, in list order, without loading
// it. Same results as decodeRecord.
DecodeResult storedTextLengths(const uint8_t* bytes, size_t available, const FieldList& fields,
                               bool compressed, std::vector<uint32_t>& lengths, size_t* used);

// One stored value seen in place: an integer (zero-extended from its stored width) or the
// UTF-8 bytes of a text, pointing into the record's bytes.
struct StoredValue {
  FieldType type = 0;
  uint64_t number = 0;
  const uint8_t* utf8 = nullptr;
  uint32_t utf8Length = 0;
  bool isNull = false;
};

// Reads field fieldIndex of the stored record in bytes[0..available) (laid out by fields)
// without loading anything: the fields before it are only skipped. NeedMore when the record
// runs past the bytes given before that field ends, Invalid for a field of a type without
// stored form on the way or a fieldIndex outside the list; *value is set only on Ok.
DecodeResult readStoredValue(const uint8_t* bytes, size_t available, const FieldList& fields, bool compressed,
                             uint32_t fieldIndex, StoredValue* value);

// The bytes of text field fieldIndex seen in place, the whole record read through with
// decodeRecord's checks and nothing loaded: the answer is decodeRecord's, and *value (type,
// utf8, utf8Length, isNull) is set only on Ok. Invalid also when the field is not a text.
DecodeResult checkedStoredText(const uint8_t* bytes, size_t available, const FieldList& fields,
                               bool compressed, uint32_t fieldIndex, StoredValue* value);
