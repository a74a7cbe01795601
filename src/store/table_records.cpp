// Records of a table: insert, read, update and delete.
#include "store/fs_table.h"

bool FS_Table::matchesSchema(const FieldList& fields) const {
  uint32_t count = fields_.count();
  if (fields.count() != count) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (fields.fieldAt(i)->type() != fields_.fieldAt(i)->type()) return false;
  return true;
}

// Decodes the stored record of id straight from the data file's mapping into load (or, with load
// null, collects its text lengths). Every read is bounded by the file's logical size: a record
// that runs past it, or an offset beyond it, answers false.
bool FS_Table::decodeAt(uint32_t id, FieldList* load, std::vector<uint32_t>* textLengths, uint32_t* offset) {
  const uint8_t* bytes = nullptr;
  size_t available = 0, used = 0;
  if (!liveOffset(id, offset) || !data_->recordBytes(*offset, &bytes, &available)) return false;
  DecodeResult result = load
                            ? decodeRecord(bytes, available, *load, compressed(), scratch_, &used)
                            : storedTextLengths(bytes, available, fields_, compressed(), *textLengths, &used);
  return result == DecodeResult::Ok;
}

bool FS_Table::readRecord(uint32_t id, FieldList& fields) {
  if (!matchesSchema(fields)) return false;
  uint32_t offset = 0;
  return decodeAt(id, &fields, nullptr, &offset);
}

bool FS_Table::readRecordFields(uint32_t id, FieldList& fields, const FieldMask& mask) {
  if (!matchesSchema(fields)) return false;
  return readOwnRecord(id, fields, &mask);
}

bool FS_Table::readOwnRecord(uint32_t id, FieldList& fields, const FieldMask* mask) {
  uint32_t offset = 0;
  const uint8_t* bytes = nullptr;
  size_t available = 0, used = 0;
  if (!liveOffset(id, &offset) || !data_->recordBytes(offset, &bytes, &available)) return false;
  static const FieldMask EVERY_FIELD = FieldMask().set();
  return decodeRecordFields(bytes, available, fields, compressed(), mask ? *mask : EVERY_FIELD, &used) ==
         DecodeResult::Ok;
}

// Appends the record's bytes to the data file, then its position entry, then counts it. The
// position entry is written last so that a process that dies half way leaves at most unreachable
// bytes behind, never an entry that points to a record that was not written.
bool FS_Table::appendRecord(const FieldList& fields, uint32_t* newId) {
  forgetLive();
  files_.noteChange();
  recordBuffer_.clear();
  if (!encodeRecord(fields, compressed(), scratch_, recordBuffer_)) return false;
  uint32_t offset = 0;
  if (!data_->append(recordBuffer_, &offset)) return false;
  if (!positions_->append(offset, newId)) return false;
  return data_->addToCount(HEADER_STORED_COUNT, 1);
}

bool FS_Table::insertRecord(const FieldList& fields) {
  if (!matchesSchema(fields)) return false;
  uint32_t id = 0;
  if (!appendRecord(fields, &id)) return false;
  return indexes_.addRecord(fields, id, /*unlessPresent=*/false);
}

bool FS_Table::deleteRecord(uint32_t id) {
  uint32_t offset = 0;
  forgetLive();
  // An id deleted before has nothing left to delete: counting it again would leave the header
  // with more deleted and fewer stored records than the position file holds.
  if (!positions_->entry(id, &offset) || offset == 0) return false;
  files_.noteChange();
  if (!positions_->clear(id)) return false;
  return data_->addToCount(HEADER_STORED_COUNT, -1) && data_->addToCount(HEADER_DELETED_COUNT, 1);
}

// Rewrites record id at its offset when every text keeps its stored UTF-8 length (plain tables
// only: there every other value has a fixed width). *done tells whether it was rewritten. The
// entries of the record's old keys stay in their chains; index scans pass over them because the
// record's stored field no longer shows those keys (the key filter) or the criteria reject it.
bool FS_Table::updateInPlace(uint32_t id, const FieldList& fields, bool* done) {
  *done = false;
  std::vector<uint32_t> oldLengths, newLengths;
  uint32_t offset = 0;
  if (!decodeAt(id, nullptr, &oldLengths, &offset)) return false;
  recordBuffer_.clear();
  if (!encodeRecord(fields, false, scratch_, recordBuffer_)) return false;
  size_t used = 0;
  if (storedTextLengths(recordBuffer_.data(), recordBuffer_.size(), fields_, false, newLengths, &used) !=
      DecodeResult::Ok)
    return false;
  if (newLengths != oldLengths) return true;
  files_.noteChange();
  *done = data_->rewrite(offset, recordBuffer_);
  return *done && indexes_.addRecord(fields, id, /*unlessPresent=*/true);
}

// A moved record is inserted before the old one is deleted, so that a failed insert leaves the
// old record in place instead of losing it.
bool FS_Table::updateRecord(uint32_t id, const FieldList& fields) {
  if (!matchesSchema(fields)) return false;
  if (!compressed()) {
    bool done = false;
    if (!updateInPlace(id, fields, &done)) return false;
    if (done) return true;
  }
  uint32_t offset = 0;
  if (!positions_->entry(id, &offset) || offset == 0) return false;
  if (!insertRecord(fields)) return false;
  return deleteRecord(id);
}
