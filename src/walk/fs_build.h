// The direct file-system walk: roots that the cache does not serve are listed and every file
// that passes the query's criteria is handed to the host's results object as an FsFileInfo
// record. Nothing is written to the cache. fs_isValidPath, the root check, also serves the
// cache build.
#pragma once

#include <cstdint>

#include "criteria/file_filter.h"
#include "paths/drive_helper.h"
#include "paths/resolved_path.h"
#include "platform/directory_handle.h"
#include "walk/directory_walker.h"
#include "walk/walk_report.h"
#include "walk/walk_scope.h"

class FsResultsBase;

// Results of fs_build and fs_scan: FS_WALK_DONE, FS_WALK_FAILED, FS_WALK_TIMEOUT
// (directory_walker.h).

// True when path is a drive root ("X:\", X not the digit 0; answered without touching the disk)
// or names an existing directory that is not a reparse point. Removes one trailing backslash
// from path in place (not from a drive root). False, with a traceMAX message, for a null path or
// one the platform cannot list.
bool fs_isValidPath(char16_t* path);

// The root check of both walks, keeping what it checked: opens path (losing one trailing
// backslash in place, as fs_isValidPath) as a walk's root (Platform::openRootDirectory: a link or
// junction at its last component, or anything but a directory, is refused) into *root, so that
// the walk lists the directory that was checked. False with fs_isValidPath's messages otherwise
// (none for a refused one; the caller says that it is a link or not a directory).
bool openWalkRoot(char16_t* path, DirectoryHandle* root);

// Walks root within scope and answers fs_scan's result, or FS_WALK_FAILED when the walk finished
// but noted a directory it could not list in report (which it clears first; null: nothing is
// noted). A root that scope's exclude list covers (recursive-only matching when root is
// recursive), or that fails fs_isValidPath, gives FS_WALK_DONE, a traceMAX message and no report.
// root's path loses one trailing backslash, as fs_isValidPath strips it.
int32_t fs_build(FsResultsBase* results, FileFilter* filter, ResolvedPath& root, const WalkScope& scope,
                 WalkReport* report = nullptr);

// One directory of the walk and, recursively, those below it (when entry is recursive; reparse
// points are not entered). Each file of an included, not excluded directory is put into one
// FsFileInfo record per directory (directory with trailing backslash, name, size, mode word and,
// unless the drive's file system begins with "fat", the three times) and into the filter's
// record (MD5 "0", CRC32 and Q32 0); it is handed to results->addFileInfo when the filter's
// criteria answer 1. A null filter hands over every file; a null results object receives
// nothing. Which directories' files are taken and which subdirectories are entered is scope's
// (walk_scope.h). FS_WALK_TIMEOUT at once when the budget is not positive (and from a
// subdirectory, which ends the listing); otherwise FS_WALK_DONE. What the walk cannot see goes
// to report (may be null): a directory that cannot be opened, or whose listing fails part-way
// (it keeps the entries read so far, and the walk goes on with the rest), and the entries whose
// paths would reach FS_MAX_PATH units. A directory that is gone or empty is not noted. root is
// entry's directory held open (openWalkRoot); null: it is opened from entry's path.
int32_t fs_scan(FsResultsBase* results, FileFilter* filter, const ResolvedPath& entry, const WalkScope& scope,
                WalkReport* report = nullptr, const DirectoryHandle* root = nullptr);
