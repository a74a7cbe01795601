// Bounded reads and writes of numbers and names in the table's files (little-endian, through
// field/little_endian.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "platform/mmfile.h"
#include "store/table_layout.h"

// Appends the name's byte length (u32) and its UTF-16LE bytes.
void putName(std::vector<uint8_t>& out, const char16_t* name);
// True when exactly count bytes were read.
bool readExact(AbstractFile* file, void* destination, uint32_t count);
// True when all bytes were written.
bool writeAll(AbstractFile* file, const void* source, size_t count);
bool readU32(AbstractFile* file, uint32_t* value);
// Reads a name's byte length and bytes; false when the length is odd, above
// STORED_NAME_MAX_BYTES or runs past the end of the file.
bool readName(AbstractFile* file, std::u16string* name);
// Writes a u32 at offset; false when offset is beyond the file's end or the write fails.
bool writeU32At(AbstractFile* file, uint32_t offset, uint32_t value);
// Reads a u32 at offset; false when it does not lie wholly inside the file.
bool readU32At(AbstractFile* file, uint32_t offset, uint32_t* value);
// Reads a u32 at offset straight from the file's mapped bytes, without moving its position;
// false when it does not lie wholly inside the logical size (or nothing is mapped).
inline bool viewU32At(AbstractMmFile* file, uint64_t offset, uint32_t* value) {
  uint64_t size = 0;
  const uint8_t* bytes = file->mappedView(&size);
  if (!bytes || offset > size || size - offset < 4) return false;
  *value = loadLE32(bytes + offset);
  return true;
}
// The logical size of an open file (its end position); the position is left at the end.
bool logicalSize(AbstractFile* file, uint32_t* size);
// A zytm_malloc text a + b + c (b and c may be null); null when memory runs out.
char16_t* concatText(const char16_t* a, const char16_t* b, const char16_t* c);
