// The open indexes of a table, in catalog order, and the table's index catalog (index_catalog.h):
// loaded when the table is opened, saved whenever an index is added, and served with the key of
// every new record.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "record/field_list.h"
#include "store/fs_index.h"

class TableFiles;

class TableIndexes {
 public:
  // Opens every index that the catalog of files names whose file opens whole (a missing catalog:
  // none). An index whose file cannot be opened is left out (it stays in the catalog file until
  // the catalog is saved again).
  void load(const TableFiles& files);
  // Rewrites the catalog of files from the open indexes; false when the file cannot be made or
  // written. Counts a change of the files.
  bool save(TableFiles& files) const;
  void add(std::unique_ptr<FS_Index> index) { list_.push_back(std::move(index)); }

  // The open index with that name, or the first over that field (exact names); null if none.
  FS_Index* byName(const char16_t* indexName) const;
  FS_Index* byField(const char16_t* fieldName) const;
  const std::vector<std::unique_ptr<FS_Index>>& list() const { return list_; }

  // Adds record recordId with the values of fields to every index (null fields get no entry);
  // with unlessPresent, only where the key's chain does not hold the id yet. False when an
  // index's field is missing from fields or an entry cannot be written.
  bool addRecord(const FieldList& fields, uint32_t recordId, bool unlessPresent);

 private:
  std::vector<std::unique_ptr<FS_Index>> list_;
};
