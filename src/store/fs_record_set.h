// A cursor over one table: a record buffer (a copy of the schema) loaded one record at a time,
// optionally restricted by criteria, walking one hash bucket when the criteria pin an indexed
// field to one value and every live record otherwise.
//
// An index walk (index_scan.h) passes over a candidate whose stored key field shows another key
// than the one searched for (a record that merely shares the hash bucket) without reading it into
// the buffer or evaluating the criteria: the key is an equality every match satisfies, so such a
// record cannot be selected. What cannot be told from the stored field alone goes to the criteria.
//
// With criteria that read only some fields, a candidate is first loaded with those fields alone
// (the whole stored record is still checked, so damage is found as before), and the other fields
// are loaded when the criteria select it: a selected record is always in the buffer whole.
#pragma once

#include <cstdint>

#include "record/field_list.h"
#include "store/index_scan.h"

class CriteriaEvaluator;
class FS_Index;
class FS_Table;

class FS_RecordSet {
 public:
  // Made only by FS_Table::openRecordSet, whole (its buffer a copy of the schema) or not at all,
  // and destroyed by the table.
  ~FS_RecordSet();

  // Sets (or with null or an empty text, drops) the criteria and chooses an index for them.
  // The caller keeps criteria alive while the record set uses them. Always true.
  bool setCriteria(CriteriaEvaluator* criteria, bool caseSensitive);
  // Loads the first selected record into the buffer; false when there is none or a read fails.
  bool moveFirst();
  // Loads the next selected record; false when there is none or a read fails.
  bool moveNext();
  // True when the last moveFirst or moveNext answered false because a record, an index node or
  // a position entry on the way could not be read or decoded: the walk stopped at damage, and
  // records after it may be missing. False when the selection simply ended (or the last move
  // found a record). A caller that must not answer from part of a table checks it after every
  // walk.
  bool readFailed() const { return readFailed_ != 0; }
  // Inserts the buffer as a new record; the current id does not change.
  bool addNew();
  // Replaces the current record by the buffer (FS_Table::updateRecord).
  bool update();
  // Deletes the current record; moveNext then continues with the next selected one.
  bool deleteCurrent();

  // Values of the buffer by exact field name: 0 (null for text) for a name it does not hold.
  int32_t getInt32(const char16_t* fieldName) const;
  int64_t getInt64(const char16_t* fieldName) const;
  const char16_t* getText(const char16_t* fieldName) const;
  // Set a named field of the buffer (clearing its null flag); nothing for an unknown name.
  void setInt32(const char16_t* fieldName, int32_t value);
  void setInt64(const char16_t* fieldName, int64_t value);
  void setText(const char16_t* fieldName, const char16_t* value);

  uint32_t currentId() const { return currentId_; }
  FieldList* fields() { return fields_; }
  FS_Table* table() const { return table_; }
  // The index chosen by the last setCriteria (null: a walk over every record).
  FS_Index* index() const { return index_; }
  const char16_t* keyText() const { return keyText_; }

 private:
  friend class FS_Table;
  // A record set over table with buffer, a copy of the table's schema.
  FS_RecordSet(FS_Table* table, FieldList* buffer) : table_(table), fields_(buffer) {}
  FS_RecordSet(const FS_RecordSet&) = delete;
  FS_RecordSet& operator=(const FS_RecordSet&) = delete;
  bool isSelected();
  // Reads candidates from the one at currentId_ (found says whether there is one) until one is
  // selected, taking each next one from the index scan or the id walk.
  bool selectFromHere(bool found);
  // The next candidate of the walk: the index scan's next match, or the next live id.
  bool nextCandidate();
  // Loads the candidate at currentId_ and tells whether it is selected; false when it cannot be
  // read.
  bool readCandidate(bool* selected);
  // Sets partialRead_ and the two masks when the criteria read fewer fields than the buffer has.
  void choosePartialRead();

  uint32_t currentId_ = 0;
  FS_Table* table_;
  FieldList* fields_;
  char16_t* keyText_ = nullptr;
  FS_Index* index_ = nullptr;
  // The walk through index_ for keyText_, begun by moveFirst.
  IndexScan scan_;
  uint8_t caseSensitive_ = 0;
  uint8_t hasCriteria_ = 0;
  uint8_t readFailed_ = 0;
  // Set when the criteria read fewer fields than the buffer holds: criteriaFields_ are loaded
  // for the criteria, otherFields_ for a selected record.
  uint8_t partialRead_ = 0;
  FieldMask criteriaFields_;
  FieldMask otherFields_;
  CriteriaEvaluator* criteria_ = nullptr;
};
