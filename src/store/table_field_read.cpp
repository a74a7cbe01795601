// Reading records: all or some fields of a record, for callers with any field list and for the
// cursors, whose buffers are copies of the schema. The cursor's walk loads what its criteria read
// first, and the rest only for a record they select.
#include "store/fs_table.h"

bool FS_Table::readRecordFields(uint32_t id, FieldList& fields, const FieldMask& mask) {
  if (!isOpen() || !matchesSchema(fields)) return false;
  return readOwnRecord(id, fields, &mask);
}

bool FS_Table::readOwnRecord(uint32_t id, FieldList& fields, const FieldMask* mask) {
  if (!isOpen()) return false;
  uint32_t offset = 0;
  // A walk that has just found id live knows its offset already.
  if (id == knownLiveId_)
    offset = knownOffset_;
  else if (!readPosition(id, &offset) || offset == 0)
    return false;
  uint64_t size = 0;
  const uint8_t* bytes = dataFile_->mappedView(&size);
  if (!bytes || offset >= size) return false;
  size_t used = 0;
  static const FieldMask EVERY_FIELD = FieldMask().set();
  return decodeRecordFields(bytes + offset, size_t(size - offset), fields, compressed(),
                            mask ? *mask : EVERY_FIELD, &used) == DecodeResult::Ok;
}
