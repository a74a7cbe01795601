// Writes of bytes and words into a table's open files.
#include "store/table_io.h"

#include "base/little_endian.h"
#include "store/table_layout.h"

bool writeAll(AbstractFile* file, const void* source, size_t count) {
  // An empty source may have a null pointer, as when a catalog without indexes is saved, so write
  // is not called.
  if (count == 0) return true;
  return file->write(source, count) == int64_t(count);
}

bool writeU32At(AbstractFile* file, uint32_t offset, uint32_t value) {
  if (offset > TABLE_FILE_MAX_OFFSET || !file->seek(int32_t(offset), FS_SEEK_FROM_START)) return false;
  uint8_t bytes[4];
  storeLE32(bytes, value);
  return writeAll(file, bytes, 4);
}
