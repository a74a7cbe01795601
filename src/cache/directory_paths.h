// The full path of a directory of the cache, composed from its ID along the PARENTID links of the
// directories table, with a memo of the directory names looked up on the way (directories of one
// tree share their ancestors).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

class CacheFiles;
class CacheSearch;

class DirectoryPaths {
 public:
  DirectoryPaths(CacheFiles& files, CacheSearch& search) : files_(files), search_(search) {}
  ~DirectoryPaths() { clearMemo(); }
  DirectoryPaths(const DirectoryPaths&) = delete;
  DirectoryPaths& operator=(const DirectoryPaths&) = delete;

  // The full path of directory id into out (units wide); false when a row of the chain is
  // missing, the chain loops or the path does not fit. Looks rows up with the directories
  // table's first cursor.
  bool findPathById(uint32_t id, char16_t* out, size_t units);

 private:
  void clearMemo();

  CacheFiles& files_;
  CacheSearch& search_;
  // Directory ID -> (PATHNAME, zytm_malloc copy; PARENTID).
  std::map<uint32_t, std::pair<char16_t*, uint32_t>> memo_;
};
