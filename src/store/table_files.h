// The files of one table, whether a table is open over them or not: where they are (the table's
// name N and its directory D, absolute and ending in a backslash), how records are stored in them
// (the table option "compressed", which the files do not record) and how their file objects are
// made. The table's named mutex N + "_t_mutex" is held while this object lives; no operation
// waits on it.
//
//   D N ".dat"      data file: header and schema (table_header.h), then the records
//   D N ".pxx"      position file (position_entries.h)
//   D N "_idx.dat"  index catalog (index_catalog.h)
//   D index ".idx"  one file per index (index_node.h)
//
// A closed table is this object alone: its compaction, the removal of its files and a look at its
// header's counts work here, while FS_Table::open and FS_Table::create make an open table over it
// (one at a time). The object counts every change made to its files, through an open table or
// here, so that its owner can tell whether they are as they were.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/mmfile.h"
#include "platform/mutex.h"
#include "store/table_header.h"

// Makes the file objects of a table and its indexes (createMmFile unless a test supplies
// another).
typedef AbstractMmFile* (*MmFileFactory)(const char16_t* path);

class TableFiles {
 public:
  // The files of table name in directory (resolved to its absolute form, a backslash added), and
  // the table's mutex. Null when name or directory is null, the directory is 260 units or longer
  // or its absolute form does not fit 260 units, or the mutex cannot be made. factory null:
  // createMmFile.
  static std::unique_ptr<TableFiles> make(const char16_t* name, const char16_t* directory, bool compressed,
                                          MmFileFactory factory = nullptr);
  ~TableFiles();
  TableFiles(const TableFiles&) = delete;
  TableFiles& operator=(const TableFiles&) = delete;

  const char16_t* name() const { return name_.c_str(); }
  const char16_t* directory() const { return directory_.c_str(); }
  const char16_t* dataPath() const { return dataPath_.c_str(); }
  const char16_t* positionPath() const { return positionPath_.c_str(); }
  // D + fileName.
  std::u16string pathOf(const std::u16string& fileName) const { return directory_ + fileName; }
  std::u16string catalogPath() const { return pathOf(name_ + u"_idx.dat"); }
  std::u16string indexPath(const std::u16string& indexName) const { return pathOf(indexName + u".idx"); }
  bool compressed() const { return compressed_; }
  MmFileFactory factory() const { return factory_; }
  // A new file object over path, not yet open; null when memory runs out.
  AbstractMmFile* makeFile(const char16_t* path) const;

  // Whether a table is open over the files.
  bool inUse() const { return inUse_; }
  // Changes made to the files since this object was made (records, indexes, catalog, a new
  // table, a compaction, a removal): equal counts mean the files are as they were.
  uint64_t changeCount() const { return changes_; }
  void noteChange() { ++changes_; }

  // Rewrites the table without its dead records when more than thresholdPercent of it is dead
  // (table_compact.cpp). 1 when compacted or not needed, 0 when it cannot be (the files are then
  // as they were) or a table is open over the files.
  int compact(int32_t thresholdPercent);
  // False when the header alone shows that compact(thresholdPercent) would find too few dead
  // records and write nothing; true otherwise (also when the header cannot be read).
  bool compactionNeeded(int32_t thresholdPercent) const;
  // Removes the data, position, catalog and index files (the indexes the catalog names) and a
  // compaction's marker. 0, removing nothing, while a table is open over the files; otherwise 1,
  // whether or not each removal succeeded.
  int deleteFiles();
  // The header's counts, read from the data file (opened and closed again for it); false when it
  // cannot be opened or holds no header.
  bool peekHeaderCounts(TableCounts* counts) const;

 private:
  TableFiles() = default;
  friend class FS_Table;  // marks the files in use while it is open

  std::u16string name_;
  std::u16string directory_;
  std::u16string dataPath_;
  std::u16string positionPath_;
  bool compressed_ = false;
  MmFileFactory factory_ = nullptr;
  AbstractMutex* tableMutex_ = nullptr;
  bool inUse_ = false;
  uint64_t changes_ = 0;
};
