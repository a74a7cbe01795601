// The host's query object and its lists, as the host declares them. The plug-in calls slots 8 to
// 13, 22 and 24 only. The list slots return {items, count} by value: through a hidden result
// pointer after this, as MSVC returns a class from a member function.
#pragma once

#include "freestanding.h"

struct FsPathSpec {
  const wchar_t* path;
  uint8_t recursive;  // non-zero: the whole tree
};

struct FsPathSpecList {
  const FsPathSpec* items;  // null when count is 0
  size_t count;
};

struct FsStringList {
  const wchar_t* const* items;  // wide file-system names
  size_t count;
};

// Virtual slots in declaration order, the destructor last (slot 25).
class FsQueryBase {
 public:
  virtual uint32_t getQueryId() const = 0;                 // 0
  virtual const char* getQueryName() const = 0;            // 1
  virtual uint32_t getMaxAgeSeconds() const = 0;           // 2
  virtual uint32_t getTimeBudgetMs() const = 0;            // 3
  virtual uint32_t getChecksumTypes() const = 0;           // 4
  virtual uint32_t getMaxResults() const = 0;              // 5
  virtual uint64_t getMinFileSize() const = 0;             // 6
  virtual uint64_t getMaxFileSize() const = 0;             // 7
  virtual FsPathSpecList getIncludePaths() const = 0;      // 8
  virtual FsPathSpecList getExcludePaths() const = 0;      // 9
  virtual FsStringList getFileSystemIncludes() const = 0;  // 10
  virtual FsStringList getFileSystemExcludes() const = 0;  // 11
  virtual const wchar_t* getCriteria() const = 0;          // 12: never null ("" = every file)
  virtual bool isCaseSensitive() const = 0;                // 13
  virtual uint32_t getMediaTypes() const = 0;              // 14
  virtual bool followsReparsePoints() const = 0;           // 15
  virtual bool includesHiddenFiles() const = 0;            // 16
  virtual bool includesSystemFiles() const = 0;            // 17
  virtual const wchar_t* getUserName() const = 0;          // 18
  virtual uint32_t getProgressIntervalMs() const = 0;      // 19
  virtual bool isCancelled() const = 0;                    // 20
  virtual int32_t getPriority() const = 0;                 // 21
  virtual const char* getCpuThrottle() const = 0;          // 22: "W:M:R:P" or null
  virtual uint32_t getQueryFlags() const = 0;              // 23
  virtual bool isReusePathLists() const = 0;               // 24
  virtual ~FsQueryBase() {}                                // 25
};
