// A read-only view of one table's records for walks that decode them on several threads at once:
// the position entries and the data file's bytes as the table has them mapped when the view is
// made. Nothing in it changes after construction, so any number of threads may read through one
// view, each into a field list of its own.
//
// The view is valid while the table is neither written nor closed (a write may re-map a file);
// its owner makes it, uses it and drops it within one read-only operation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "record/field_list.h"
#include "record/stored_form.h"
#include "store/fs_table.h"

// How reading one record id ended.
enum class RecordRead {
  Loaded,   // the record is in the fields
  Deleted,  // its position entry is 0 (or the id lies past the position file)
  Damaged   // its position entry points outside the records, or the stored record does not decode
};

class TableReader {
 public:
  // The view of table's files as mapped now.
  explicit TableReader(FS_Table& table);

  bool usable() const { return data_ != nullptr && positions_ != nullptr; }
  // Position entries, live or deleted: ids run from 0 to idCount() - 1.
  uint32_t idCount() const { return idCount_; }
  // Whether fields has the table's fields (count and types) in its order, as read requires.
  // Checked once by the caller of many reads instead of on every read.
  bool matchesSchema(const FieldList& fields) const;
  // The data offset of id's record; 0 for a deleted id or one past the position file.
  uint32_t offsetOf(uint32_t id) const;
  // Loads record id into fields (only the fields whose bit is set in mask, when mask is given;
  // the whole stored record is checked all the same). fields must match the schema
  // (matchesSchema). On Damaged the fields may hold part of the record.
  RecordRead read(uint32_t id, FieldList& fields, const FieldMask* mask) const;
  // The stored bytes of text field fieldIndex of record id, seen in place (valid with the view),
  // the record checked as read checks it: the same answer as read, nothing loaded.
  RecordRead readText(uint32_t id, const FieldList& fields, uint32_t fieldIndex, StoredValue* value) const;

 private:
  const FieldList* schema_ = nullptr;
  const uint8_t* positions_ = nullptr;
  const uint8_t* data_ = nullptr;
  uint64_t dataSize_ = 0;
  uint32_t idCount_ = 0;
  uint32_t firstRecordOffset_ = 0;
  bool compressed_ = false;
};
