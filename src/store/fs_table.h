// One open table of the record store: a schema of typed fields, its records in memory-mapped
// files, the hash indexes over single fields and the cursors open on it. The files, and what can
// be done with them while no table is open (compaction, removal), are TableFiles's
// (table_files.h); each file's layout is described beside its codec.
//
// A table is opened whole or not at all: FS_Table::create and FS_Table::open answer a table whose
// files are open and checked, or a failure code and no table. Destroying the table closes it.
//
// Stored files are outside input: every read is bounded by the file's logical size, so a
// truncated, zero-filled or random file makes the operation answer false (or skips the entry),
// never a read outside the mapping.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "record/field_list.h"
#include "record/stored_form.h"
#include "store/data_file.h"
#include "store/fs_index.h"
#include "store/index_key.h"
#include "store/mapped_table_file.h"
#include "store/position_file.h"
#include "store/table_files.h"
#include "store/table_indexes.h"

class FS_RecordSet;

// How opening or creating a table ended.
enum class TableStatus {
  Ok,
  Busy,         // a table is open over the files already
  Invalid,      // create: the schema has no stored form (more than 256 fields, a name too long)
  Unavailable,  // a file cannot be made, created, opened or written, or a compaction that a
                // crash interrupted cannot be finished
  Damaged       // the files hold no sound table: a damaged header or descriptor, a position file
                // cut inside an entry, with fewer entries than the header's records, an entry
                // outside the records, or live entries the header's stored count does not bear out
};

class FS_Table {
 public:
  // Creates new, empty files for schema over files (truncating old ones), and removes an old
  // catalog and a compaction's marker, so that the table has no indexes until createIndex.
  // files must outlive the table. On Ok *table holds the open table; otherwise it is null and the
  // files may be left as far as the creation got.
  static TableStatus create(TableFiles& files, const FieldList& schema, std::unique_ptr<FS_Table>* table);
  // Opens the existing files and reads the schema and catalog from them, after finishing a
  // compaction that a crash interrupted. files must outlive the table. On Ok *table holds the
  // open table; otherwise it is null and nothing was changed but the finished compaction.
  static TableStatus open(TableFiles& files, std::unique_ptr<FS_Table>* table);
  // Closes the table: destroys its record sets, closes its indexes and cuts each file to its
  // logical size.
  ~FS_Table();
  FS_Table(const FS_Table&) = delete;
  FS_Table& operator=(const FS_Table&) = delete;

  // Appends a record with the values and null flags of fields (the schema's fields in order).
  // False when fields do not match the schema (count and types), a value has no stored form or
  // exceeds the limits, a write fails, or an index cannot be served.
  bool insertRecord(const FieldList& fields);
  // Loads record id into fields. False when fields do not match the schema, id has no live
  // record, or the stored record is damaged (fields may then hold part of it).
  bool readRecord(uint32_t id, FieldList& fields);
  // readRecord that loads only the fields whose bit is set in mask (the others keep their
  // values); the whole stored record is checked all the same, so the answer is readRecord's.
  bool readRecordFields(uint32_t id, FieldList& fields, const FieldMask& mask);
  // Replaces record id: in place when the table is plain and every text keeps its UTF-8 length
  // (the record keeps its id, and each index gets an entry for a key the record did not have in
  // it), otherwise by inserting the values under a new id and then deleting id. False when the
  // record cannot be read (plain tables), the new record cannot be written or an index entry
  // cannot be added.
  bool updateRecord(uint32_t id, const FieldList& fields);
  // Clears record id's position entry and counts it in the header. False, changing nothing, when
  // id lies beyond the position file or its record is already deleted.
  bool deleteRecord(uint32_t id);
  // The lowest live id; false when there is none.
  bool firstRecordId(uint32_t* id) { return liveIdFrom(0, id); }
  // The next live id above *id; false when there is none.
  bool nextRecordId(uint32_t* id) { return *id < TABLE_MAX_RECORD_ID && liveIdFrom(*id + 1, id); }

  // Cursors (fs_record_set.h). openRecordSet sets *recordSet to a new cursor owned by the table,
  // or to null when none can be made (its buffer would not hold the table's records).
  void openRecordSet(FS_RecordSet** recordSet);
  // Destroys a cursor of this table and nulls the caller's pointer; false when it is not one.
  bool closeRecordSet(FS_RecordSet** recordSet);

  // Builds an index named indexName over fieldName from every live record (null values and
  // records that cannot be read get no entry) and saves the catalog. False for a null argument,
  // a name already open, an unknown field, an index file that cannot be created or filled, or a
  // catalog that cannot be saved (the index then stays open until the table closes).
  bool createIndex(const char16_t* indexName, const char16_t* fieldName);
  // The open index with that name, or the first over that field (exact names); null if none.
  FS_Index* findIndexByName(const char16_t* indexName) const { return indexes_.byName(indexName); }
  FS_Index* findIndexByField(const char16_t* fieldName) const { return indexes_.byField(fieldName); }
  const std::vector<std::unique_ptr<FS_Index>>& indexes() const { return indexes_.list(); }

  // Whether record id may hold the index key keyText (key form, keyLength units) in the schema's
  // field fieldIndex, judged from that stored field alone without decoding the record. False
  // only when its key certainly differs (index_key.h). True whenever that cannot be told (a
  // deleted or damaged record), leaving it to the read and the criteria.
  bool recordMayHaveKey(uint32_t id, uint32_t fieldIndex, const char16_t* keyText, size_t keyLength);
  // The same with the key made ready once (index_key.h), as a scan asks for every candidate.
  bool recordMayHaveKey(uint32_t id, uint32_t fieldIndex, const IndexKeyProbe& key);

  const TableFiles& files() const { return files_; }
  const char16_t* name() const { return files_.name(); }
  bool compressed() const { return files_.compressed(); }
  const FieldList& fields() const { return fields_; }
  // Appends the files the table holds mapped (its data and position files and its open indexes)
  // to *out, so that a check of their bytes reads the views the table reads rather than the files
  // again. The index catalog is read and closed by the open, so it is not among them.
  void mappedFiles(std::vector<MappedTableFile>* out);
  // Live and deleted record counts from the data file's header; false when damaged.
  bool headerCounts(uint32_t* storedCount, uint32_t* deletedCount);

 private:
  // An empty table over files, marking them in use; open and create give it its files before
  // anyone else sees it.
  explicit FS_Table(TableFiles& files);
  // Opens the data and position files of files_; Unavailable when either cannot be made or opened.
  TableStatus openFiles(std::unique_ptr<AbstractMmFile>* data, std::unique_ptr<AbstractMmFile>* positions,
                        bool create);
  friend class FS_RecordSet;
  friend class IndexScan;
  friend class TableReader;

  bool matchesSchema(const FieldList& fields) const;
  // The data offset of live record id: the one a walk has just found, or its position entry.
  bool liveOffset(uint32_t id, uint32_t* offset) {
    if (id == knownLiveId_) {
      *offset = knownOffset_;
      return true;
    }
    return positions_->entry(id, offset) && *offset != 0;
  }
  bool buildIndex(const char16_t* indexName, const char16_t* fieldName);
  bool decodeAt(uint32_t id, FieldList* load, std::vector<uint32_t>* textLengths, uint32_t* offset);
  // readRecord(Fields) into a record set's buffer, which is a copy of the schema checked once
  // when the record set was made: no check of the list on every read.
  bool readOwnRecord(uint32_t id, FieldList& fields, const FieldMask* mask);
  bool appendRecord(const FieldList& fields, uint32_t* newId);
  bool updateInPlace(uint32_t id, const FieldList& fields, bool* done);

  // The first live id at or above start, remembered with its offset for the read that follows.
  bool liveIdFrom(uint32_t start, uint32_t* id) {
    uint32_t offset = 0;
    if (!positions_->firstLive(start, id, &offset)) return false;
    rememberLive(*id, offset);
    return true;
  }
  void rememberLive(uint32_t id, uint32_t offset) {
    knownLiveId_ = id;
    knownOffset_ = offset;
  }
  void forgetLive() { knownLiveId_ = INDEX_NONE; }

  TableFiles& files_;
  std::unique_ptr<DataFile> data_;
  std::unique_ptr<PositionFile> positions_;
  FieldList fields_;
  TableIndexes indexes_;
  std::vector<FS_RecordSet*> recordSets_;
  // The last id that a walk found live and its offset (INDEX_NONE: none), so that reading it
  // does not read its position entry again. Forgotten by every change of the position file.
  uint32_t knownLiveId_ = INDEX_NONE;
  uint32_t knownOffset_ = 0;
  RecordScratch scratch_;              // text encoding and decoding buffers
  std::vector<uint8_t> recordBuffer_;  // one record's bytes, read or written
};
