// What the plug-in asks of the host's query object: the slots 8 to 13, 22 and 24, and no other.
// The texts and lists answered are the host's and stay valid until the query is changed or
// destroyed; query must not be null.
#pragma once

#include "host/fsquery.h"

FsPathSpecList queryIncludePaths(const FsQueryBase* query);      // 8
FsPathSpecList queryExcludePaths(const FsQueryBase* query);      // 9
FsStringList queryFileSystemIncludes(const FsQueryBase* query);  // 10
FsStringList queryFileSystemExcludes(const FsQueryBase* query);  // 11
const char16_t* queryCriteria(const FsQueryBase* query);  // 12: never null ("" when the host gives none)
bool queryCaseSensitive(const FsQueryBase* query);        // 13
const char* queryCpuThrottle(const FsQueryBase* query);   // 22: null when there is none
bool queryReusePathLists(const FsQueryBase* query);       // 24
