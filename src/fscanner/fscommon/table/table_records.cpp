// Records of a table: insert, read, update, delete and the walks over live ids.
#include "fscommon/table/fs_table.h"
#include "fscommon/table/table_io.h"

// A record is read in one piece of this many bytes first; longer records are read again whole.
static constexpr uint32_t FIRST_READ_BYTES = 64;
// Position entries read at a time by the id walks.
static constexpr uint32_t WALK_BLOCK_ENTRIES = 64;
// Header words patched by inserts and deletes.
static constexpr uint32_t STORED_COUNT_OFFSET = 0;
static constexpr uint32_t DELETED_COUNT_OFFSET = 4;

bool FS_Table::matchesSchema(const FieldList& fields) const {
  uint32_t count = fields_.count();
  if (fields.count() != count) return false;
  for (uint32_t i = 0; i < count; ++i)
    if (fields.fieldAt(i)->type() != fields_.fieldAt(i)->type()) return false;
  return true;
}

bool FS_Table::readPosition(uint32_t id, uint32_t* offset) {
  if (id > 0x1FFFFFFFu) return false;
  return readU32At(positionFile_, id * 4, offset);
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

// Reads the stored record of id and decodes it into load (or, with load null, collects its
// text lengths). The record is read in one piece: first FIRST_READ_BYTES, then, when it runs
// longer, again with room for the rest of the file's bytes up to four times as many each round.
bool FS_Table::decodeAt(uint32_t id, FieldList* load, std::vector<uint32_t>* textLengths, uint32_t* offset) {
  // A walk that has just found id live knows its offset already.
  if (id == knownLiveId_)
    *offset = knownOffset_;
  else if (!readPosition(id, offset) || *offset == 0)
    return false;
  uint32_t want = FIRST_READ_BYTES;
  for (;;) {
    if (*offset > 0x7FFFFFFFu || !dataFile_->seek(int32_t(*offset), FS_SEEK_FROM_START)) return false;
    if (recordBuffer_.size() < want) recordBuffer_.resize(want);
    uint32_t got = uint32_t(dataFile_->read(recordBuffer_.data(), want));
    size_t used = 0;
    DecodeResult result =
        load ? decodeRecord(recordBuffer_.data(), got, *load, compressed(), scratch_, &used)
             : storedTextLengths(recordBuffer_.data(), got, fields_, compressed(), *textLengths, &used);
    if (result == DecodeResult::Ok) return true;
    if (result == DecodeResult::Invalid || got < want) return false;
    want = want > 0x1FFFFFFFu ? 0x7FFFFFFFu : want * 4;
  }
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
  recordBuffer_.clear();
  if (!encodeRecord(fields, compressed(), scratch_, recordBuffer_)) return false;
  uint32_t offset = 0, positionBytes = 0;
  if (!logicalSize(dataFile_, &offset) || offset == 0) return false;
  if (!writeAll(dataFile_, recordBuffer_.data(), recordBuffer_.size())) return false;
  if (!logicalSize(positionFile_, &positionBytes)) return false;
  // A position file cut inside an entry is padded so that entry i stays at offset 4 i.
  static const uint8_t zeros[4] = {0, 0, 0, 0};
  if (positionBytes % 4 && !writeAll(positionFile_, zeros, 4 - positionBytes % 4)) return false;
  *newId = (positionBytes + 3) / 4;
  uint8_t entry[4];
  storeLe32(entry, offset);
  if (!writeAll(positionFile_, entry, 4)) return false;
  return addToHeaderCount(STORED_COUNT_OFFSET, 1);
}

bool FS_Table::insertRecord(const FieldList& fields) {
  if (!isOpen() || !matchesSchema(fields)) return false;
  uint32_t id = 0;
  if (!appendRecord(fields, &id)) return false;
  return indexRecord(fields, id);
}

bool FS_Table::deleteRecord(uint32_t id) {
  if (!isOpen() || id > 0x1FFFFFFFu) return false;
  uint32_t offset = 0;
  forgetLive();
  if (!readPosition(id, &offset)) return false;
  if (!writeU32At(positionFile_, id * 4, 0)) return false;
  return addToHeaderCount(STORED_COUNT_OFFSET, -1) && addToHeaderCount(DELETED_COUNT_OFFSET, 1);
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
  *done = writeAll(dataFile_, recordBuffer_.data(), recordBuffer_.size());
  return *done;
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
static bool scanPositions(AbstractFile* positions, uint32_t start, uint32_t* id, uint32_t* offset) {
  if (start > 0x1FFFFFFFu || !positions->seek(int32_t(start * 4), FS_SEEK_FROM_START)) return false;
  // Most walks find the very next entry live: try it alone before reading blocks.
  uint8_t block[WALK_BLOCK_ENTRIES * 4];
  if (positions->read(block, 4) != 4) return false;
  if (le32(block) != 0) {
    *id = start;
    *offset = le32(block);
    return true;
  }
  ++start;
  for (;;) {
    uint32_t got = uint32_t(positions->read(block, sizeof(block)));
    for (uint32_t k = 0; k + 4 <= got; k += 4) {
      if (le32(block + k) != 0) {
        *id = start + k / 4;
        *offset = le32(block + k);
        return true;
      }
    }
    if (got < sizeof(block)) return false;
    start += WALK_BLOCK_ENTRIES;
  }
}

bool FS_Table::firstRecordId(uint32_t* id) {
  uint32_t offset = 0;
  if (!isOpen() || !scanPositions(positionFile_, 0, id, &offset)) return false;
  rememberLive(*id, offset);
  return true;
}

bool FS_Table::nextRecordId(uint32_t* id) {
  uint32_t offset = 0;
  if (!isOpen() || *id >= 0x1FFFFFFFu || !scanPositions(positionFile_, *id + 1, id, &offset)) return false;
  rememberLive(*id, offset);
  return true;
}
