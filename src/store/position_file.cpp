// The position file of an open table: live entries, new entries and cleared ones.
#include "store/position_file.h"

#include "store/table_io.h"

PositionFile::~PositionFile() {
  file_->close();
}

bool PositionFile::append(uint32_t offset, uint32_t* id) {
  if (!file_->seek(0, FS_SEEK_FROM_END)) return false;
  uint32_t size = file_->tell();
  // Open refuses a position file cut inside an entry, so entry i lies at offset 4 i.
  if (size % POSITION_ENTRY_BYTES != 0) return false;
  *id = size / POSITION_ENTRY_BYTES;
  uint8_t entry[POSITION_ENTRY_BYTES];
  encodePositionEntry(offset, entry);
  return writeAll(file_.get(), entry, POSITION_ENTRY_BYTES);
}

bool PositionFile::clear(uint32_t id) {
  if (id > TABLE_MAX_RECORD_ID || !file_->seek(int32_t(id * POSITION_ENTRY_BYTES), FS_SEEK_FROM_START))
    return false;
  uint8_t entry[POSITION_ENTRY_BYTES];
  encodePositionEntry(0, entry);
  return writeAll(file_.get(), entry, POSITION_ENTRY_BYTES);
}
