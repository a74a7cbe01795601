// The host's query object as the host lays it out: the address of its table of functions. The
// slots are the host's virtual functions in declaration order (host/fsquery.h names them), the
// destructor last; each takes the object first, and the list slots, which return a list by
// value, take the address of the result right after the object and answer it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/fsquery.h"

struct FsQueryTable {
  uint32_t (*getQueryId)(const FsQueryBase* self);                                        // 0
  const char* (*getQueryName)(const FsQueryBase* self);                                   // 1
  uint32_t (*getMaxAgeSeconds)(const FsQueryBase* self);                                  // 2
  uint32_t (*getTimeBudgetMs)(const FsQueryBase* self);                                   // 3
  uint32_t (*getChecksumTypes)(const FsQueryBase* self);                                  // 4
  uint32_t (*getMaxResults)(const FsQueryBase* self);                                     // 5
  uint64_t (*getMinFileSize)(const FsQueryBase* self);                                    // 6
  uint64_t (*getMaxFileSize)(const FsQueryBase* self);                                    // 7
  FsPathSpecList* (*getIncludePaths)(const FsQueryBase* self, FsPathSpecList* result);    // 8
  FsPathSpecList* (*getExcludePaths)(const FsQueryBase* self, FsPathSpecList* result);    // 9
  FsStringList* (*getFileSystemIncludes)(const FsQueryBase* self, FsStringList* result);  // 10
  FsStringList* (*getFileSystemExcludes)(const FsQueryBase* self, FsStringList* result);  // 11
  const char16_t* (*getCriteria)(const FsQueryBase* self);                                // 12
  bool (*isCaseSensitive)(const FsQueryBase* self);                                       // 13
  uint32_t (*getMediaTypes)(const FsQueryBase* self);                                     // 14
  bool (*followsReparsePoints)(const FsQueryBase* self);                                  // 15
  bool (*includesHiddenFiles)(const FsQueryBase* self);                                   // 16
  bool (*includesSystemFiles)(const FsQueryBase* self);                                   // 17
  const char16_t* (*getUserName)(const FsQueryBase* self);                                // 18
  uint32_t (*getProgressIntervalMs)(const FsQueryBase* self);                             // 19
  bool (*isCancelled)(const FsQueryBase* self);                                           // 20
  int32_t (*getPriority)(const FsQueryBase* self);                                        // 21
  const char* (*getCpuThrottle)(const FsQueryBase* self);                                 // 22
  uint32_t (*getQueryFlags)(const FsQueryBase* self);                                     // 23
  bool (*isReusePathLists)(const FsQueryBase* self);                                      // 24
  void* (*destroy)(FsQueryBase* self, unsigned flags);                                    // 25
};

struct FsQueryLayout {
  const FsQueryTable* table;
};

// The slots the plug-in calls, by the host's numbers.
static_assert(offsetof(FsQueryTable, getIncludePaths) == 8 * sizeof(void*), "slot 8");
static_assert(offsetof(FsQueryTable, isCaseSensitive) == 13 * sizeof(void*), "slot 13");
static_assert(offsetof(FsQueryTable, getCpuThrottle) == 22 * sizeof(void*), "slot 22");
static_assert(offsetof(FsQueryTable, isReusePathLists) == 24 * sizeof(void*), "slot 24");
