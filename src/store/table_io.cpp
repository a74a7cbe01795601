// Bounded reads and writes of numbers and names in the table's files.
#include "store/table_io.h"

#include <cstring>

#include "base/text_utils.h"
#include "host/zytm.h"

// The length is in bytes, not units, and no terminator is stored: "id" becomes 04 00 00 00 69 00
// 64 00.
void putName(std::vector<uint8_t>& out, const char16_t* name) {
  size_t units = textLength(name);
  appendLE(out, uint32_t(units * 2), 4);
  for (size_t i = 0; i < units; ++i) appendLE(out, name[i], 2);
}

bool readExact(AbstractFile* file, void* destination, uint32_t count) {
  return file->read(destination, count) == count;
}

bool writeAll(AbstractFile* file, const void* source, size_t count) {
  // An empty source may have a null pointer, as when a catalog without indexes is saved, so write
  // is not called.
  if (count == 0) return true;
  return file->write(source, count) == int64_t(count);
}

bool readU32(AbstractFile* file, uint32_t* value) {
  uint8_t b[4];
  if (!readExact(file, b, 4)) return false;
  *value = loadLE32(b);
  return true;
}

bool readName(AbstractFile* file, std::u16string* name) {
  uint32_t bytes = 0;
  // The length is checked before the read because raw has a fixed size; a larger one would overrun
  // the stack.
  if (!readU32(file, &bytes) || (bytes & 1) || bytes > STORED_NAME_MAX_BYTES) return false;
  uint8_t raw[STORED_NAME_MAX_BYTES];
  if (!readExact(file, raw, bytes)) return false;
  // name is replaced even when the zero-unit check below then fails, so callers must not use it
  // after false.
  name->resize(bytes / 2);
  for (uint32_t i = 0; i < bytes / 2; ++i) (*name)[i] = char16_t(loadLE16(raw + 2 * i));
  // A name holding a zero unit would be cut short in memory; such a file is damaged.
  return name->find(char16_t(0)) == std::u16string::npos;
}

bool writeU32At(AbstractFile* file, uint32_t offset, uint32_t value) {
  // The limit is checked before the cast, since an offset of 2 GiB or more does not fit int32_t.
  if (offset > TABLE_FILE_MAX_OFFSET || !file->seek(int32_t(offset), FS_SEEK_FROM_START)) return false;
  uint8_t b[4];
  storeLE32(b, value);
  return writeAll(file, b, 4);
}

bool readU32At(AbstractFile* file, uint32_t offset, uint32_t* value) {
  if (offset > TABLE_FILE_MAX_OFFSET || !file->seek(int32_t(offset), FS_SEEK_FROM_START)) return false;
  return readU32(file, value);
}

bool logicalSize(AbstractFile* file, uint32_t* size) {
  if (!file->seek(0, FS_SEEK_FROM_END)) return false;
  *size = file->tell();
  return true;
}

char16_t* concatText(const char16_t* a, const char16_t* b, const char16_t* c) {
  size_t la = textLength(a), lb = textLength(b), lc = textLength(c);
  // The extra unit is for the terminator: "user" and ".dat" take 4 + 4 + 0 + 1 = 9 units. The
  // caller releases the block with zytm_free.
  char16_t* out = static_cast<char16_t*>(zytm_malloc((la + lb + lc + 1) * sizeof(char16_t)));
  if (!out) return nullptr;
  std::memcpy(out, a, la * sizeof(char16_t));
  // Null parts have length 0 and are skipped, as memcpy must not be given a null pointer even for
  // zero bytes; a has no such guard and must not be null.
  if (lb) std::memcpy(out + la, b, lb * sizeof(char16_t));
  if (lc) std::memcpy(out + la + lb, c, lc * sizeof(char16_t));
  out[la + lb + lc] = 0;
  return out;
}
