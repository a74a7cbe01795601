// The last step of every extraction walk: one selected files row at a time, in the order the walk
// gives them, its directory decided once per run of rows with the same PATHID (its path
// composed, then matched against the include and exclude lists), the host's checksum filter
// applied, and the row handed to the host's results object. Runs on the query thread only.
#pragma once

#include <cstdint>

#include "cache/cache_log.h"
#include "paths/drive_helper.h"
#include "platform/directory_handle.h"
#include "platform/platform.h"
#include "walk/walk_scope.h"

class DirectoryPaths;
class FsResultsBase;
struct FsChecksumFilter;

// One selected files row as the emitter reads it; the texts are read during offer only.
struct FileRow {
  uint32_t pathId = 0;
  const char16_t* name = nullptr;  // FILENAME
  uint64_t size = 0;
  uint32_t attr = 0;
  const char16_t* md5 = nullptr;
  uint32_t crc32 = 0;
  uint32_t q32 = 0;
};

class ResultEmitter {
 public:
  // Rows go to results when their directory lies in scope (which must outlive the emitter), whose
  // budget starts now. filter (may be null) is the host's checksum filter, in force when its
  // activity word is not 0; checksumsKept tells whether the rows hold checksums (else the filter
  // step reads the files).
  ResultEmitter(const CacheLog& log, DirectoryPaths& paths, FsResultsBase* results, const WalkScope& scope,
                const FsChecksumFilter* filter, bool checksumsKept);

  // Decides directory pathId unless it is the one decided last (the first row's PATHID 0 counts
  // as decided and not included): composes its path and matches it. *included tells the
  // decision. CACHE_SUCCESS, or CACHE_INVALID when the path cannot be composed.
  int32_t decide(uint32_t pathId, bool* included);
  // The same decision for directory pathId without tracing it or taking it as the last one
  // decided: for a walk that chooses its directories before it emits their rows.
  int32_t judge(uint32_t pathId, bool* included);
  // Hands row to the results object when the budget is not spent, its directory is included and
  // the checksum filter (when in force) accepts it. CACHE_SUCCESS, QUERY_TIMEOUT (checked before
  // anything else) or CACHE_INVALID (decide's).
  int32_t offer(const FileRow& row);

 private:
  bool filterAccepts(const FileRow& row);
  bool matches(const char16_t* path) const;

  const CacheLog& log_;
  DirectoryPaths& paths_;
  FsResultsBase* results_;
  const WalkScope& scope_;
  const FsChecksumFilter* filter_;
  bool checksumsKept_;
  uint32_t start_;
  uint32_t budget_;
  uint32_t lastPathId_ = 0;
  bool included_ = false;
  char16_t composed_[FS_MAX_PATH];
  char16_t directory_[FS_MAX_PATH + 1];  // the included directory, ending in a backslash
  // The included directory held open for the checksum filter's reads of its files (once tried).
  DirectoryHandle filterDirectory_;
  bool filterDirectoryTried_ = false;
};
