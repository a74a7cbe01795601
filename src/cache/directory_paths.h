// The full path of a directory of the cache, composed from its ID along the PARENTID links of the
// directories table, with a memo of the directory names looked up on the way (directories of one
// tree share their ancestors).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "record/field_list.h"

class CacheFiles;
class CacheSearch;
class FS_Table;

class DirectoryPaths {
 public:
  DirectoryPaths(CacheFiles& files, CacheSearch& search) : files_(files), search_(search) {}
  ~DirectoryPaths() { clearMemo(); }
  DirectoryPaths(const DirectoryPaths&) = delete;
  DirectoryPaths& operator=(const DirectoryPaths&) = delete;

  // The full path of directory id into out (units wide); false when a row of the chain is
  // missing, the chain loops or the path does not fit. Looks rows up through the directories
  // table's ID index (with its first cursor where the index is missing).
  bool findPathById(uint32_t id, char16_t* out, size_t units);

 private:
  void clearMemo();
  // Directory id's PATHNAME (into name, units wide) and PARENTID; false when no live row has
  // that ID, the name does not fit, or damage is met.
  bool readDirectory(uint32_t id, char16_t* name, size_t units, uint32_t* parent);
  // The same through the ID index, reading the three fields alone; *usable false when the table
  // has no such index.
  bool readThroughIndex(uint32_t id, char16_t* name, size_t units, uint32_t* parent, bool* usable);

  CacheFiles& files_;
  CacheSearch& search_;
  // Directory ID -> (PATHNAME, zytm_malloc copy; PARENTID).
  std::map<uint32_t, std::pair<char16_t*, uint32_t>> memo_;
  // A record buffer of the directories table (made for rowTable_).
  std::unique_ptr<FieldList> row_;
  const FS_Table* rowTable_ = nullptr;
};
