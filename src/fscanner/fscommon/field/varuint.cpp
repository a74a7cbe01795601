// Variable-length numbers of the compressed record form: 7-bit groups, most significant first,
// each byte (group << 1) | more.
#include <cstring>

#include "fscommon/field/stored_form.h"

size_t encodeVarUInt(uint64_t value, uint8_t* out) {
  // Filled from the end backwards so that the most significant group comes first.
  uint8_t scratch[16];
  size_t first = sizeof(scratch);
  uint8_t more = 0;
  do {
    scratch[--first] = uint8_t(((value & 0x7F) << 1) | more);
    more = 1;
    value >>= 7;
  } while (value != 0);
  size_t count = sizeof(scratch) - first;
  std::memcpy(out, scratch + first, count);
  return count;
}

// Accumulates value = (value << 7) + (byte >> 1) in the width of T while the low bit is 1.
template <typename T>
static size_t decodeVarUInt(const uint8_t* in, size_t available, T* value) {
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

size_t decodeVarUInt16(const uint8_t* in, size_t available, uint16_t* value) {
  return decodeVarUInt<uint16_t>(in, available, value);
}

size_t decodeVarUInt32(const uint8_t* in, size_t available, uint32_t* value) {
  return decodeVarUInt<uint32_t>(in, available, value);
}

size_t decodeVarUInt64(const uint8_t* in, size_t available, uint64_t* value) {
  return decodeVarUInt<uint64_t>(in, available, value);
}
