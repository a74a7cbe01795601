// Answering a query from the cache: the files rows that meet the query's criteria, whose
// directory lies under an included path and not under an excluded one (and, with the host's
// checksum filter in force, whose checksums it lists), handed to the host's results object; and
// the composition of a directory's path from its ID along the PARENTID links, with a memo of the
// directory names looked up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "cache/cache_log.h"
#include "paths/drive_helper.h"

class CacheFiles;
class CacheSearch;
class FsResultsBase;
struct FsChecksumFilter;

class ResultExtractor {
 public:
  ResultExtractor(const CacheLog& log, CacheFiles& files, CacheSearch& search)
      : log_(log), files_(files), search_(search) {}
  ~ResultExtractor() { clearPathIdMemo(); }
  ResultExtractor(const ResultExtractor&) = delete;
  ResultExtractor& operator=(const ResultExtractor&) = delete;

  // The host's checksum filter (not owned; may be null) and whether the files table keeps
  // checksums (else the filter step reads the files).
  void setChecksums(const FsChecksumFilter* filter, bool kept) {
    checksumFilter_ = filter;
    checksumsWanted_ = kept;
  }
  // CACHE_SUCCESS (also when nothing matched or includes is empty), QUERY_TIMEOUT when the budget ran
  // out (the rows handed over stay handed over), CACHE_INVALID when a file's directory path
  // could not be composed or a record could not be read.
  int32_t extractResults(FsResultsBase* results, const char16_t* criteria, const PathList& includes,
                         const PathList& excludes, bool caseSensitive, uint32_t timeoutMs);
  // The full path of directory id into out (units wide); false when a row of the chain is
  // missing, the chain loops or the path does not fit.
  bool findPathById(uint32_t id, char16_t* out, size_t units);

 private:
  bool checksumFilterAccepts(const char16_t* directory);
  void clearPathIdMemo();

  const CacheLog& log_;
  CacheFiles& files_;
  CacheSearch& search_;
  // Directory ID -> (PATHNAME, zytm_malloc copy; PARENTID).
  std::map<uint32_t, std::pair<char16_t*, uint32_t>> pathIdMemo_;
  const FsChecksumFilter* checksumFilter_ = nullptr;
  bool checksumsWanted_ = false;
};
