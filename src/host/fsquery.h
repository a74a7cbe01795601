// The host's query object as the plug-in sees it (FsQueryBase) and its path and name lists.
// The stand-in host's concrete query, FsQuery, is in host/standin/fsquery.h.
#pragma once

#include <cstddef>
#include <cstdint>

// One path specification: wide text and its recursive flag (non-zero: the whole tree).
struct FsPathSpec {
  const char16_t* path;
  uint8_t recursive;
};

// A contiguous list of path specifications; items is null when count is 0.
struct FsPathSpecList {
  const FsPathSpec* items;
  size_t count;
};

// A contiguous list of wide file-system names ("NTFS", "FAT32", ...).
struct FsStringList {
  const char16_t* const* items;
  size_t count;
};

// Two lists are equal when they have the same length and pairwise equal elements (text
// compared exactly, flags equal; a null text equals only a null text).
inline bool fsListTextsEqual(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return a == b;
  while (*a != 0 && *a == *b) ++a, ++b;
  return *a == *b;
}

inline bool fsPathSpecListsEqual(const FsPathSpecList& a, const FsPathSpecList& b) {
  if (a.count != b.count) return false;
  for (size_t i = 0; i < a.count; ++i) {
    if (a.items[i].recursive != b.items[i].recursive || !fsListTextsEqual(a.items[i].path, b.items[i].path))
      return false;
  }
  return true;
}

inline bool fsStringListsEqual(const FsStringList& a, const FsStringList& b) {
  if (a.count != b.count) return false;
  for (size_t i = 0; i < a.count; ++i) {
    if (!fsListTextsEqual(a.items[i], b.items[i])) return false;
  }
  return true;
}

// Virtual operations in slot order (the destructor is declared last so that the numbering of
// the others is the same under every C++ ABI). None takes arguments; the texts and lists
// answered stay valid until the query is changed or destroyed.
class FsQueryBase {
 public:
  virtual uint32_t getQueryId() const = 0;        // 0: the host's number for the query
  virtual const char* getQueryName() const = 0;   // 1: narrow name for messages, never null
  virtual uint32_t getMaxAgeSeconds() const = 0;  // 2: age of cached data the host accepts
  virtual uint32_t getTimeBudgetMs() const = 0;   // 3: time the host gives the query
  virtual uint32_t getChecksumTypes() const = 0;  // 4: checksum type mask (1 CRC-32, 2 Q32, 4 MD5, 8 SHA-256)
  virtual uint32_t getMaxResults() const = 0;     // 5: most files to report; 0 = no limit
  virtual uint64_t getMinFileSize() const = 0;    // 6: smallest file size of interest
  virtual uint64_t getMaxFileSize() const = 0;    // 7: largest file size of interest; 0 = no limit
  virtual FsPathSpecList getIncludePaths() const = 0;      // 8: paths to answer
  virtual FsPathSpecList getExcludePaths() const = 0;      // 9: paths to leave out
  virtual FsStringList getFileSystemIncludes() const = 0;  // 10: file systems to keep
  virtual FsStringList getFileSystemExcludes() const = 0;  // 11: file systems to drop
  virtual const char16_t* getCriteria() const = 0;         // 12: criteria on files, never null ("" = none)
  virtual bool isCaseSensitive() const = 0;                // 13: names compare case-sensitively
  virtual uint32_t getMediaTypes() const = 0;              // 14: media type bits of interest (31 = all)
  virtual bool followsReparsePoints() const = 0;           // 15: walk into junctions and links
  virtual bool includesHiddenFiles() const = 0;            // 16
  virtual bool includesSystemFiles() const = 0;            // 17
  virtual const char16_t* getUserName() const = 0;         // 18: account the query is for, never null
  virtual uint32_t getProgressIntervalMs() const = 0;      // 19: how often the host wants progress; 0 = never
  virtual bool isCancelled() const = 0;                    // 20: the host has given the query up
  virtual int32_t getPriority() const = 0;                 // 21: the host's scheduling priority
  virtual const char* getCpuThrottle() const = 0;          // 22: throttle text "W:M:R:P", or null
  virtual uint32_t getQueryFlags() const = 0;              // 23: the host's own flag bits
  virtual bool isReusePathLists() const = 0;               // 24: reuse the previous query's path lists

  virtual ~FsQueryBase() {}
};
