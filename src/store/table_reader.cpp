// The read-only view of a table's records that several threads read through at once.
#include "store/table_reader.h"

#include "base/little_endian.h"

// Construction takes the mappings, sizes and schema pointer from an open table once; each read
// then goes from position entry to data offset to decodeRecordFields, writing only to what the
// caller passes in. A table that is not open or has no mapped data leaves data_ null and idCount_
// 0, so usable() is false.
TableReader::TableReader(FS_Table& table) {
  if (!table.isOpen()) return;
  uint64_t positionBytes = 0;
  const uint8_t* positions = table.positionFile_->mappedView(&positionBytes);
  const uint8_t* data = table.dataFile_->mappedView(&dataSize_);
  if (!data || table.firstRecordOffset_ == 0) return;
  schema_ = &table.fields();
  compressed_ = table.compressed();
  firstRecordOffset_ = table.firstRecordOffset_;
  data_ = data;
  uint64_t entries = positions ? positionBytes / POSITION_ENTRY_BYTES : 0;
  // The division drops a cut last entry: 10 bytes give 2 ids, 0 and 1.
  idCount_ =
      uint32_t(entries > uint64_t(TABLE_MAX_RECORD_ID) + 1 ? uint64_t(TABLE_MAX_RECORD_ID) + 1 : entries);
  // An empty position file maps nothing: a view of no records.
  static const uint8_t NO_ENTRIES[POSITION_ENTRY_BYTES] = {};
  // With idCount_ 0, offsetOf returns before reading here; the pointer only keeps usable() true.
  positions_ = positions ? positions : NO_ENTRIES;
}

bool TableReader::matchesSchema(const FieldList& fields) const {
  if (!schema_ || fields.count() != schema_->count()) return false;
  for (uint32_t i = 0; i < fields.count(); ++i)
    if (fields.fieldAt(i)->type() != schema_->fieldAt(i)->type()) return false;
  return true;
}

uint32_t TableReader::offsetOf(uint32_t id) const {
  if (id >= idCount_) return 0;
  return loadLE32(positions_ + size_t(id) * POSITION_ENTRY_BYTES);
}

RecordRead TableReader::read(uint32_t id, FieldList& fields, const FieldMask* mask) const {
  uint32_t offset = offsetOf(id);
  if (offset == 0) return RecordRead::Deleted;
  // Must precede the subtraction below, which would wrap for an offset past the end.
  if (offset < firstRecordOffset_ || offset >= dataSize_) return RecordRead::Damaged;
  size_t available = size_t(dataSize_ - offset);
  size_t used = 0;
  static const FieldMask EVERY_FIELD = FieldMask().set();
  DecodeResult result =
      decodeRecordFields(data_ + offset, available, fields, compressed_, mask ? *mask : EVERY_FIELD, &used);
  return result == DecodeResult::Ok ? RecordRead::Loaded : RecordRead::Damaged;
}
