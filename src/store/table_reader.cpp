// The read-only view of a table's records that several threads read through at once.
#include "store/table_reader.h"

#include "store/position_entries.h"

TableReader::TableReader(FS_Table& table) {
  uint64_t positionBytes = 0;
  const uint8_t* positions = table.positions_->view(&positionBytes);
  const uint8_t* data = table.data_->view(&dataSize_);
  if (!data) return;
  schema_ = &table.fields();
  compressed_ = table.compressed();
  firstRecordOffset_ = table.data_->recordsStart();
  data_ = data;
  idCount_ = positions ? positionEntryCount(positionBytes) : 0;
  // An empty position file maps nothing: a view of no records.
  static const uint8_t NO_ENTRIES[POSITION_ENTRY_BYTES] = {};
  positions_ = positions ? positions : NO_ENTRIES;
}

bool TableReader::matchesSchema(const FieldList& fields) const {
  if (!schema_ || fields.count() != schema_->count()) return false;
  for (uint32_t i = 0; i < fields.count(); ++i)
    if (fields.fieldAt(i)->type() != schema_->fieldAt(i)->type()) return false;
  return true;
}

uint32_t TableReader::offsetOf(uint32_t id) const {
  uint32_t offset = 0;
  if (!positionEntryAt(positions_, uint64_t(idCount_) * POSITION_ENTRY_BYTES, id, &offset)) return 0;
  return offset;
}

RecordRead TableReader::read(uint32_t id, FieldList& fields, const FieldMask* mask) const {
  uint32_t offset = offsetOf(id);
  if (offset == 0) return RecordRead::Deleted;
  if (!positionInsideRecords(offset, firstRecordOffset_, dataSize_)) return RecordRead::Damaged;
  size_t available = size_t(dataSize_ - offset);
  size_t used = 0;
  static const FieldMask EVERY_FIELD = FieldMask().set();
  DecodeResult result =
      decodeRecordFields(data_ + offset, available, fields, compressed_, mask ? *mask : EVERY_FIELD, &used);
  return result == DecodeResult::Ok ? RecordRead::Loaded : RecordRead::Damaged;
}

RecordRead TableReader::readText(uint32_t id, const FieldList& fields, uint32_t fieldIndex,
                                 StoredValue* value) const {
  uint32_t offset = offsetOf(id);
  if (offset == 0) return RecordRead::Deleted;
  if (!positionInsideRecords(offset, firstRecordOffset_, dataSize_)) return RecordRead::Damaged;
  DecodeResult result =
      checkedStoredText(data_ + offset, size_t(dataSize_ - offset), fields, compressed_, fieldIndex, value);
  return result == DecodeResult::Ok ? RecordRead::Loaded : RecordRead::Damaged;
}
