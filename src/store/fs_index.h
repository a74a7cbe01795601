// One hash index of a table: its file (index_node.h), a fixed table of 65536 bucket heads followed
// by overflow nodes, mapping the key of a field's value (index_key.h) to the ids of the records
// that hold it. The index is a candidate filter only: it never compares keys (records that merely
// share a bucket are in its chains, and so are ids of deleted records until a compaction), so its
// walks (index_scan.h) check each candidate.
//
// An index is opened whole or not at all: FS_Index::create and FS_Index::open answer an index
// with its file open, or null.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mmfile.h"
#include "record/field.h"
#include "store/index_node.h"

class TableFiles;

class FS_Index {
 public:
  // A new index file D + name + ".idx" of the table's files (truncating an old one) holding the
  // empty bucket table. Null when a name is null or has no stored form, or the file cannot be
  // made, created or written.
  static std::unique_ptr<FS_Index> create(const TableFiles& files, const char16_t* name,
                                          const char16_t* fieldName);
  // The existing index file of that name. Null when a name is null, or the file cannot be opened
  // or is shorter than its bucket table.
  static std::unique_ptr<FS_Index> open(const TableFiles& files, const char16_t* name,
                                        const char16_t* fieldName);
  // Closes the file (cutting it to its logical size).
  ~FS_Index();
  FS_Index(const FS_Index&) = delete;
  FS_Index& operator=(const FS_Index&) = delete;

  // Reads node number node; false when the file does not hold it.
  bool readNode(uint32_t node, IndexNode* out) {
    uint64_t size = 0;
    const uint8_t* bytes = file_->mappedView(&size);
    return readIndexNode(bytes, size, node, out);
  }
  // Adds recordId at the head of bucket's chain (the old head moves to a new overflow node).
  // False when bucket is no bucket number, the file no longer holds its bucket table, or a
  // write fails.
  bool addEntry(uint32_t bucket, uint32_t recordId);
  // True when recordId is in bucket's chain. The walk follows sound links only (see
  // indexLinkIsSound), so a damaged chain ends where its damage begins.
  bool chainHolds(uint32_t bucket, uint32_t recordId);
  // Adds recordId under the key of field's value (index_key.h); nothing for a null field or one
  // without a key. With unlessPresent, not when the key's chain holds the id already. False when
  // memory for a long key runs out or the entry cannot be written.
  bool addEntryFor(const Field& field, uint32_t recordId, bool unlessPresent);
  // The mapped bytes of the file and their number (null when nothing is mapped).
  const uint8_t* view(uint64_t* size) { return file_->mappedView(size); }
  // Number of nodes in the file.
  uint32_t nodeCount() {
    uint64_t size = 0;
    file_->mappedView(&size);
    return indexNodeCount(size);
  }

  const char16_t* name() const { return name_.c_str(); }
  const char16_t* fieldName() const { return fieldName_.c_str(); }
  const char16_t* path() const { return path_.c_str(); }
  // Where the indexed field was last found in a record's field list (0 until it was found), so
  // that the next record's field is looked for there first.
  uint32_t fieldPositionHint() const { return fieldPositionHint_; }
  void setFieldPositionHint(uint32_t position) { fieldPositionHint_ = position; }

 private:
  FS_Index() = default;
  static std::unique_ptr<FS_Index> make(const TableFiles& files, const char16_t* name,
                                        const char16_t* fieldName);
  bool writeNode(uint32_t node, const IndexNode& value);

  std::unique_ptr<AbstractMmFile> file_;
  std::u16string name_;
  std::u16string fieldName_;
  std::u16string path_;
  uint32_t fieldPositionHint_ = 0;
};
