// Records of a table: insert, read, update, delete and the walks over live ids.
#include "store/fs_table.h"
#include "store/table_io.h"

bool FS_Table::matchesSchema(const FieldList& fields) const {
  uint32_t count = fields_.count();
  if (fields.count() != count) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (fields.fieldAt(i)->type() != fields_.fieldAt(i)->type()) return false;
  return true;
}

bool FS_Table::readPosition(uint32_t id, uint32_t* offset) {
  if (id > TABLE_MAX_RECORD_ID) return false;
  return viewU32At(positionFile_, uint64_t(id) * POSITION_ENTRY_BYTES, offset);
}

bool FS_Table::positionIsLive(uint32_t id, bool* live) {
  uint32_t offset = 0;
  if (!readPosition(id, &offset)) return false;
  *live = offset != 0;
  if (offset != 0) rememberLive(id, offset);
  return true;
}

bool FS_Table::addToHeaderCount(uint32_t headerOffset, int32_t delta) {
  uint32_t value = 0;
  if (!readU32At(dataFile_, headerOffset, &value)) return false;
  return writeU32At(dataFile_, headerOffset, value + uint32_t(delta));
}

// Decodes the stored record of id straight from the data file's mapping into load (or, with load
// null, collects its text lengths). Every read is bounded by the file's logical size: a record
// that runs past it, or an offset beyond it, answers false.
bool FS_Table::decodeAt(uint32_t id, FieldList* load, std::vector<uint32_t>* textLengths, uint32_t* offset) {
  // A walk that has just found id live knows its offset already.
  if (id == knownLiveId_)
    *offset = knownOffset_;
  else if (!readPosition(id, offset) || *offset == 0)
    return false;
  uint64_t size = 0;
  const uint8_t* bytes = dataFile_->mappedView(&size);
  if (!bytes || *offset >= size) return false;
  size_t available = size_t(size - *offset);
  size_t used = 0;
  DecodeResult result =
      load ? decodeRecord(bytes + *offset, available, *load, compressed(), scratch_, &used)
           : storedTextLengths(bytes + *offset, available, fields_, compressed(), *textLengths, &used);
  return result == DecodeResult::Ok;
}

bool FS_Table::readRecord(uint32_t id, FieldList& fields) {
  if (!isOpen() || !matchesSchema(fields)) return false;
  uint32_t offset = 0;
  return decodeAt(id, &fields, nullptr, &offset);
}

// Appends the record's bytes to the data file, then its position entry, then counts it. The
// position entry is written last so that a process that dies half way leaves at most unreachable
// bytes behind, never an entry that points to a record that was not written.
bool FS_Table::appendRecord(const FieldList& fields, uint32_t* newId) {
  forgetLive();
  ++changes_;
  recordBuffer_.clear();
  if (!encodeRecord(fields, compressed(), scratch_, recordBuffer_)) return false;
  uint32_t offset = 0, positionBytes = 0;
  if (!logicalSize(dataFile_, &offset) || offset == 0) return false;
  if (!writeAll(dataFile_, recordBuffer_.data(), recordBuffer_.size())) return false;
  // Open refuses a position file cut inside an entry, so entry i lies at offset 4 i.
  if (!logicalSize(positionFile_, &positionBytes) || positionBytes % POSITION_ENTRY_BYTES != 0) return false;
  *newId = positionBytes / POSITION_ENTRY_BYTES;
  uint8_t entry[POSITION_ENTRY_BYTES];
  storeLE32(entry, offset);
  if (!writeAll(positionFile_, entry, POSITION_ENTRY_BYTES)) return false;
  return addToHeaderCount(HEADER_STORED_COUNT, 1);
}

bool FS_Table::insertRecord(const FieldList& fields) {
  if (!isOpen() || !matchesSchema(fields)) return false;
  uint32_t id = 0;
  if (!appendRecord(fields, &id)) return false;
  return indexRecord(fields, id);
}

bool FS_Table::deleteRecord(uint32_t id) {
  if (!isOpen() || id > TABLE_MAX_RECORD_ID) return false;
  uint32_t offset = 0;
  forgetLive();
  // An id deleted before has nothing left to delete: counting it again would leave the header
  // with more deleted and fewer stored records than the position file holds.
  if (!readPosition(id, &offset) || offset == 0) return false;
  ++changes_;
  if (!writeU32At(positionFile_, id * POSITION_ENTRY_BYTES, 0)) return false;
  return addToHeaderCount(HEADER_STORED_COUNT, -1) && addToHeaderCount(HEADER_DELETED_COUNT, 1);
}

// Rewrites record id at its offset when every text keeps its stored UTF-8 length (plain tables
// only: there every other value has a fixed width). *done tells whether it was rewritten.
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
  if (!dataFile_->seek(int32_t(offset), FS_SEEK_FROM_START)) return false;
  ++changes_;
  *done = writeAll(dataFile_, recordBuffer_.data(), recordBuffer_.size());
  return *done && indexRewrittenRecord(fields, id);
}

// A moved record is inserted before the old one is deleted, so that a failed insert leaves the
// old record in place instead of losing it.
bool FS_Table::updateRecord(uint32_t id, const FieldList& fields) {
  if (!isOpen() || !matchesSchema(fields)) return false;
  if (!compressed()) {
    bool done = false;
    if (!updateInPlace(id, fields, &done)) return false;
    if (done) return true;
  }
  uint32_t offset = 0;
  if (!readPosition(id, &offset) || offset == 0) return false;
  if (!insertRecord(fields)) return false;
  return deleteRecord(id);
}

// The first non-zero position entry at or above start: its id and offset.
static bool scanPositions(AbstractMmFile* positions, uint32_t start, uint32_t* id, uint32_t* offset) {
  uint64_t size = 0;
  const uint8_t* bytes = positions->mappedView(&size);
  uint64_t entries = size / POSITION_ENTRY_BYTES;
  if (!bytes || start > TABLE_MAX_RECORD_ID) return false;
  for (uint64_t i = start; i < entries; ++i) {
    uint32_t entry = loadLE32(bytes + i * POSITION_ENTRY_BYTES);
    if (entry != 0) {
      *id = uint32_t(i);
      *offset = entry;
      return true;
    }
  }
  return false;
}

bool FS_Table::firstRecordId(uint32_t* id) {
  uint32_t offset = 0;
  if (!isOpen() || !scanPositions(positionFile_, 0, id, &offset)) return false;
  rememberLive(*id, offset);
  return true;
}

bool FS_Table::nextRecordId(uint32_t* id) {
  uint32_t offset = 0;
  if (!isOpen() || *id >= TABLE_MAX_RECORD_ID || !scanPositions(positionFile_, *id + 1, id, &offset))
    return false;
  rememberLive(*id, offset);
  return true;
}
