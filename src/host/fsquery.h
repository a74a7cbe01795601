// The host's query object (FsQueryBase) and the path and name lists it answers. The stand-in
// host's concrete query, FsQuery, is in host/standin/objects/fsquery.h.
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

// The host's query object (FsQueryBase). The object is the host's and laid out by the host's
// compiler, so the plug-in reaches it only through host/abi/fsquery_calls.h (which asks slots 8 to
// 13, 22 and 24 and no other); a host of this project presents its own query with
// host/abi/fsquery_object.h. None of the slots takes arguments; the texts and lists answered
// stay valid until the query is changed or destroyed. Slots in order, wide text as char16_t (the
// host's 16-bit wchar_t):
//    0 getQueryId() -> uint32_t            the host's number for the query
//    1 getQueryName() -> const char*       narrow name for messages, never null
//    2 getMaxAgeSeconds() -> uint32_t      age of cached data the host accepts
//    3 getTimeBudgetMs() -> uint32_t       time the host gives the query
//    4 getChecksumTypes() -> uint32_t      checksum type mask (1 CRC-32, 2 Q32, 4 MD5, 8 SHA-256)
//    5 getMaxResults() -> uint32_t         most files to report; 0 = no limit
//    6 getMinFileSize() -> uint64_t        smallest file size of interest
//    7 getMaxFileSize() -> uint64_t        largest file size of interest; 0 = no limit
//    8 getIncludePaths() -> FsPathSpecList        paths to answer
//    9 getExcludePaths() -> FsPathSpecList        paths to leave out
//   10 getFileSystemIncludes() -> FsStringList    file systems to keep
//   11 getFileSystemExcludes() -> FsStringList    file systems to drop
//   12 getCriteria() -> const char16_t*    criteria on files, never null ("" = none)
//   13 isCaseSensitive() -> bool           names compare case-sensitively
//   14 getMediaTypes() -> uint32_t         media type bits of interest (31 = all)
//   15 followsReparsePoints() -> bool      walk into junctions and links
//   16 includesHiddenFiles() -> bool
//   17 includesSystemFiles() -> bool
//   18 getUserName() -> const char16_t*    account the query is for, never null
//   19 getProgressIntervalMs() -> uint32_t how often the host wants progress; 0 = never
//   20 isCancelled() -> bool               the host has given the query up
//   21 getPriority() -> int32_t            the host's scheduling priority
//   22 getCpuThrottle() -> const char*     throttle text "W:M:R:P", or null
//   23 getQueryFlags() -> uint32_t         the host's own flag bits
//   24 isReusePathLists() -> bool          reuse the previous query's path lists
//   25 the destructor
class FsQueryBase;
