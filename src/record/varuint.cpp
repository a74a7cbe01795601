// Variable-length numbers of the compressed record form: 7-bit groups, most significant first,
// each byte (group << 1) | more.
#include <cstring>

#include "record/stored_form.h"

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
