// One table of the record store: a schema of typed fields, records in memory-mapped files, hash
// indexes over single fields and the cursors open on it.
//
// Files of a table named N in directory D (absolute, ending in a backslash); all numbers
// little-endian, names UTF-16LE without terminator:
//   D N ".dat"      data file: storedCount u32, deletedCount u32, fieldCount u32, then per field
//                   type u32, name byte length u32, name; then the records, each appended where
//                   the file ended (null bitmap + stored fields, see field/stored_form.h)
//   D N ".pxx"      position file: u32 per record id, the record's data offset, 0 when deleted
//   D N "_idx.dat"  catalog: per index status u16 (0x006E in use), name length u32, name,
//                   field-name length u32, field name
//   D index ".idx"  one file per index (fs_index.h)
//
// Stored files are outside input: every read is bounded by the file's logical size, so a
// truncated, zero-filled or random file makes the operation answer false (or skips the entry),
// never a read outside the mapping.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/mmfile.h"
#include "platform/mutex.h"
#include "record/field_list.h"
#include "record/stored_form.h"
#include "store/fs_index.h"
#include "store/table_layout.h"

class FS_RecordSet;

// How one step of a walk over a table or an index ended: at a live id, at the end of the walk,
// or at damage (an index node or position entry that cannot be read or does not hold, so that
// the walk cannot tell what follows).
enum class WalkStep { Found, End, Damaged };

class FS_Table {
 public:
  // Copies the name, resolves directory to an absolute path with a final backslash and creates
  // the mutex N + "_t_mutex". When a step fails (null name or directory, a path that does not
  // resolve within 260 units, memory, the mutex) the table has no name or paths and its create
  // and open answer false.
  FS_Table(const char16_t* name, const char16_t* directory, bool compressed);
  ~FS_Table();

  // Appends a field to the schema; false while the table is open (or as FieldList::addField).
  bool addField(const char16_t* name, FieldType type);
  // Creates new, empty files from the schema and removes an old catalog. False when a file
  // cannot be made, created or written: the table then stays closed with its schema, and a
  // later create may succeed.
  bool create();
  // Opens existing files and reads the schema and catalog from them. False when a file cannot
  // be opened, the data file's header or descriptors are damaged, the position file is cut
  // inside an entry or holds fewer entries than the header's stored and deleted records, a
  // position entry points outside the data file's records, or the header's stored count differs
  // from the live entries by more than the one record that an insert or delete cut short by the
  // end of its process leaves.
  bool open();
  // Closes files and indexes, destroys the record sets and empties the schema.
  void close();
  bool isOpen() const { return dataFile_ != nullptr; }
  // 0 while open; otherwise removes data, position, catalog and index files and answers 1.
  int deleteFiles();

  // Appends a record with the values and null flags of fields (the schema's fields in order).
  // False when the table is not open, fields do not match the schema (count and types), a value
  // has no stored form or exceeds the limits, a write fails, or an index cannot be served.
  bool insertRecord(const FieldList& fields);
  // Loads record id into fields. False when the table is not open, fields do not match the
  // schema, id has no live record, or the stored record is damaged (fields may then hold part
  // of it).
  bool readRecord(uint32_t id, FieldList& fields);
  // readRecord that loads only the fields whose bit is set in mask (the others keep their
  // values); the whole stored record is checked all the same, so the answer is readRecord's.
  bool readRecordFields(uint32_t id, FieldList& fields, const FieldMask& mask);
  // Replaces record id: in place when the table is plain and every text keeps its UTF-8 length
  // (the record keeps its id, and each index gets an entry for a key the record did not have in
  // it), otherwise by deleting it and inserting the values under a new id. False when the table
  // is not open, the record cannot be read (plain tables), the new record cannot be written or
  // an index entry cannot be added.
  bool updateRecord(uint32_t id, const FieldList& fields);
  // Clears record id's position entry and counts it in the header. False, changing nothing, when
  // the table is not open, id lies beyond the position file or its record is already deleted.
  bool deleteRecord(uint32_t id);
  // The lowest live id; false when there is none.
  bool firstRecordId(uint32_t* id);
  // The next live id above *id; false when there is none.
  bool nextRecordId(uint32_t* id);

  // Cursors (fs_record_set.h). openRecordSet sets *recordSet to a new cursor owned by the table
  // (null when the table has no schema copy to give it).
  void openRecordSet(FS_RecordSet** recordSet);
  // Destroys a cursor of this table and nulls the caller's pointer; false when it is not one.
  bool closeRecordSet(FS_RecordSet** recordSet);

  // Indexes (table_indexes.cpp). Index keys: decimal digits of an integer (INT32 as unsigned,
  // INT64 by its low 32 bits) or the text upper-cased unit by unit, hashed into 65536 buckets.
  //
  // Builds an index over fieldName and saves the catalog. False for a null argument, a name
  // already open, an unknown field or an index file that cannot be created or filled.
  bool createIndex(const char16_t* indexName, const char16_t* fieldName);
  // Creates the index file, fills it from every live record (null values and records that cannot
  // be read get no entry) and adds it to the open indexes; false as createIndex, catalog aside.
  bool buildIndex(const char16_t* indexName, const char16_t* fieldName);
  // Adds record recordId with the values of fields to every open index (null fields get no
  // entry). False when an index's field is missing from fields or an entry cannot be written.
  bool indexRecord(const FieldList& fields, uint32_t recordId);
  // Gives record recordId, rewritten in place with the values of fields, an entry in every open
  // index whose chain for the new key does not hold it yet. False as indexRecord.
  bool indexRewrittenRecord(const FieldList& fields, uint32_t recordId);
  // The first live id in the bucket of keyText (already in key form), and in *next where the
  // chain continues. False when the bucket holds none, or the index or position file is damaged
  // where the walk goes.
  bool findFirstInIndex(FS_Index* index, const char16_t* keyText, uint32_t* recordId, uint32_t* next);
  // The next live id along the chain from *next; false at the end of the chain or at damage.
  bool findNextInIndex(FS_Index* index, uint32_t* recordId, uint32_t* next);
  // The same two lookups, telling the end of the chain (End) from damage on the way (Damaged):
  // a node that cannot be read, a link that breaks the chain's order, an id beyond the position
  // file. A step that finds a live id whose link is damaged answers Found and leaves *next so
  // that the following step answers Damaged.
  WalkStep firstInIndex(FS_Index* index, const char16_t* keyText, uint32_t* recordId, uint32_t* next);
  WalkStep nextInIndex(FS_Index* index, uint32_t* recordId, uint32_t* next);
  // Whether record id may hold the index key keyText (key form, keyLength units) in the schema's
  // field fieldIndex, judged from that stored field alone without decoding the record. False
  // only when its key certainly differs: an integer whose key digits differ, or a text whose
  // upper-cased units are not the key's. True whenever that cannot be told (a deleted or damaged
  // record, no file), leaving it to the read and the criteria.
  bool recordMayHaveKey(uint32_t id, uint32_t fieldIndex, const char16_t* keyText, size_t keyLength);
  // The open index with that name, or the first over that field (exact names); null if none.
  FS_Index* findIndexByName(const char16_t* indexName) const;
  FS_Index* findIndexByField(const char16_t* fieldName) const;
  // Appends an opened index to list for every catalog entry in use whose index file opens and
  // holds the whole bucket table; a missing catalog gives none. Entries cut short, repeated, or
  // naming a file outside the directory are skipped. False only when the catalog's path or file
  // object cannot be made.
  bool loadIndexCatalog(std::vector<FS_Index*>& list);
  // Rewrites the catalog from list; false when the file cannot be made or written.
  bool saveIndexCatalog(const std::vector<FS_Index*>& list);

  // Rewrites the table without its dead records when more than thresholdPercent of it is dead
  // (table_compact.cpp). 1 when compacted or not needed, 0 when it cannot be (the table's files
  // are then as they were). The table must be closed, and is closed again afterwards.
  int compact(int32_t thresholdPercent);

  const char16_t* name() const { return name_; }
  const char16_t* directory() const { return directory_; }
  const char16_t* dataPath() const { return dataPath_; }
  const char16_t* positionPath() const { return positionPath_; }
  bool compressed() const { return compressed_ != 0; }
  const FieldList& fields() const { return fields_; }
  const std::vector<FS_Index*>& indexes() const { return indexes_; }
  // Live and deleted record counts from the data file's header; false when closed or damaged.
  bool headerCounts(uint32_t* storedCount, uint32_t* deletedCount);
  // The same counts read from the data file of a closed table (opened and closed again for it).
  bool peekHeaderCounts(uint32_t* storedCount, uint32_t* deletedCount) const;

  // How many times this object has changed its files (records, indexes, catalog, a new table, a
  // compaction), counting from its construction: equal counts mean the files are as they were.
  uint64_t changeCount() const { return changes_; }

  // Makes every later file object of this table and its indexes through factory (null:
  // createMmFile). For tests that stand between the table and its files.
  void setFileFactory(MmFileFactory factory) { factory_ = factory; }

 private:
  FS_Table(const FS_Table&) = delete;
  FS_Table& operator=(const FS_Table&) = delete;

  friend class FS_RecordSet;
  friend class TableReader;
  bool matchesSchema(const FieldList& fields) const;
  bool readSchema();
  bool writeSchema();
  bool readPosition(uint32_t id, uint32_t* offset);
  bool positionIsLive(uint32_t id, bool* live);
  WalkStep walkChain(FS_Index* index, uint32_t node, uint32_t recordId, uint32_t link, uint32_t* outId,
                     uint32_t* outNext);
  bool checkPositions(uint32_t firstRecordOffset);
  bool addToHeaderCount(uint32_t headerOffset, int32_t delta);
  bool decodeAt(uint32_t id, FieldList* load, std::vector<uint32_t>* textLengths, uint32_t* offset);
  // readRecord(Fields) into a record set's buffer, which is a copy of the schema checked once
  // when the record set was made: no check of the list on every read.
  bool readOwnRecord(uint32_t id, FieldList& fields, const FieldMask* mask);
  bool appendRecord(const FieldList& fields, uint32_t* newId);
  bool updateInPlace(uint32_t id, const FieldList& fields, bool* done);
  bool indexKeyText(const Field& field, char16_t* buffer, size_t units, char16_t** key);
  bool addIndexEntry(FS_Index* index, const Field& field, uint32_t recordId, bool unlessPresent);
  bool indexAll(const FieldList& fields, uint32_t recordId, bool unlessPresent);
  void closeIndexes(std::vector<FS_Index*>& list);
  void destroyRecordSets();
  char16_t* catalogPath() const;
  AbstractMmFile* makeFile(const char16_t* path) const;
  void releaseNames();
  void dropFiles();
  // The crash-safe switch to compacted copies (table_switch.cpp).
  std::u16string switchMarkerPath() const;
  // Writes the marker naming the copies of the data, position and index files; false when it
  // cannot be written whole (nothing is switched then).
  bool writeSwitchMarker(const std::vector<std::u16string>& indexNames);
  // Puts every copy that the marker names in place of its original and removes the marker.
  // True when there was no marker or every step succeeded.
  bool finishSwitch();
  void removeSwitchMarker();

  void rememberLive(uint32_t id, uint32_t offset) {
    knownLiveId_ = id;
    knownOffset_ = offset;
  }
  void forgetLive() { knownLiveId_ = INDEX_NONE; }

  // The last id that a walk found live and its offset (INDEX_NONE: none), so that reading it
  // does not read its position entry again. Forgotten by every change of the position file.
  uint32_t knownLiveId_ = INDEX_NONE;
  uint32_t knownOffset_ = 0;
  AbstractMmFile* dataFile_ = nullptr;
  AbstractMmFile* positionFile_ = nullptr;
  // Where the records begin: the end of the field descriptors (0 while closed).
  uint32_t firstRecordOffset_ = 0;
  RecordScratch scratch_;              // text encoding and decoding buffers
  std::vector<uint8_t> recordBuffer_;  // one record's bytes, read or written
  char16_t* name_ = nullptr;
  char16_t* dataFileName_ = nullptr;
  char16_t* directory_ = nullptr;
  char16_t* dataPath_ = nullptr;
  char16_t* positionPath_ = nullptr;
  char16_t* catalogFileName_ = nullptr;
  uint8_t bitmapSize_ = 0;
  uint8_t compressed_ = 0;
  FieldList fields_;
  std::vector<FS_Index*> indexes_;
  std::vector<FS_RecordSet*> recordSets_;
  AbstractMutex* tableMutex_ = nullptr;
  MmFileFactory factory_ = nullptr;
  uint64_t changes_ = 0;
};
