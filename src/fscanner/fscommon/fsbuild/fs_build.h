// The direct file-system walk: roots that the cache does not serve are listed and every file
// that passes the query's criteria is handed to the host's results object as an FsFileInfo
// record. Nothing is written to the cache. fs_isValidPath, the root check, also serves the
// cache build.
#pragma once

#include <cstdint>

#include "fscommon/paths/drive_helper.h"
#include "fscommon/paths/file_filter.h"
#include "fscommon/paths/resolved_path.h"

class FsResultsBase;

// Results of fs_build and fs_scan.
constexpr int32_t FS_WALK_DONE = 0;      // finished (also: root excluded or not a directory)
constexpr int32_t FS_WALK_FAILED = 1;    // a listing failed while it was being continued
constexpr int32_t FS_WALK_TIMEOUT = 2;   // the time budget was used up

// True when path is a drive root ("X:\", X not the digit 0) or names an existing directory that
// is not a reparse point. Removes one trailing backslash from path in place.
bool fs_isValidPath(char16_t* path);

// Walks root (excluded or unusable roots give FS_WALK_DONE and report nothing) with a budget of
// budgetMs milliseconds; root's path loses one trailing backslash.
int32_t fs_build(FsResultsBase* results, FileFilter* filter, ResolvedPath& root, const PathList& includes,
                 const PathList& excludes, bool caseSensitive, int32_t budgetMs);
// One directory of the walk and, recursively, those below it.
int32_t fs_scan(FsResultsBase* results, FileFilter* filter, const ResolvedPath& entry, const PathList& includes,
                const PathList& excludes, bool caseSensitive, int32_t budgetMs);
