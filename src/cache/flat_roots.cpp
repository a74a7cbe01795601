// The flat roots of a query: a directory asked for alone is listed one level deep by a walk of
// its own with every query, its files handed to the results as the direct walk hands them. The
// cache keeps trees of whole directory trees; building one for a directory alone would walk
// everything below it (a whole drive for its root) to list a few files.
#include "base/text_basic.h"
#include "cache/fs_cache.h"
#include "criteria/file_filter.h"
#include "host/cputhreshold.h"
#include "host/log_messages.h"
#include "host/trace.h"
#include "walk/fs_build.h"

namespace {

const char* const DRIVER_FN = "executeQueryCacheOnlyEx";

}  // namespace

int32_t FS_Cache::walkFlatRoots(FsResultsBase* results, const QueryTerms& terms) {
  flatReport_.clear();
  const ResolvedPathList& roots = plan_.includeRoots();
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!plan_.flatRoot(i)) continue;
    CpuThreshold::doIteration();
    int32_t rc = walkFlatRoot(results, terms, i);
    if (rc != CACHE_SUCCESS) return rc;
  }
  return CACHE_SUCCESS;
}

int32_t FS_Cache::walkFlatRoot(FsResultsBase* results, const QueryTerms& terms, size_t position) {
  CcLogWrapper* logger = log_.logger;
  const ResolvedPath& entry = plan_.includeRoots()[position];
  const DriveEntry& drive = entry.drive;
  WalkScope scope = plan_.forFlatWalk(position, terms.caseSensitive, terms.budgetMs);
  if (PathHelper::matchPathList(entry.path.text(), scope.excludes, entry.drive.names, false)) {
    FS_TRACE(logger, MAX, DRIVER_FN, "%s::%s - path '%S' excluded!", log_.name, DRIVER_FN, entry.path.text());
    return CACHE_SUCCESS;
  }
  // Opened once, by its check, as every walk's root (openWalkRoot strips a trailing backslash).
  char16_t path[FS_MAX_PATH];
  DirectoryHandle opened;
  if (!textCopyN(path, FS_MAX_PATH, entry.path.text()) || !openWalkRoot(path, &opened)) {
    noteRootNotEntered(position);
    return CACHE_SUCCESS;
  }
  FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_ROOT_SCANNED, path, drive.drive(), int(drive.type), drive.fsName());
  // No criteria select every file, as they do in extraction: the walk then takes no filter.
  std::unique_ptr<FileFilter> filter;
  if (terms.criteria != nullptr && terms.criteria[0] != 0) {
    filter = makeFileFilter(terms.criteria, terms.caseSensitive);
    if (!filter) return CACHE_FAILURE;
  }
  ResolvedPath root(PathItem(path, false), drive);
  scope.includes.assign(1, PathItem(path, false));
  WalkReport report;
  int32_t rc = fs_scan(results, filter.get(), root, scope, &report, &opened);
  if (rc == FS_WALK_TIMEOUT) {
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_ROOT_TIMED_OUT, path, drive.drive(), int(drive.type),
             drive.fsName());
    return QUERY_TIMEOUT;
  }
  flatReport_.add(report);
  FS_TRACE(logger, MIN, DRIVER_FN,
           report.unlistedDirectories > 0 ? FS_MSG_ROOT_ACCESS_FAILED : FS_MSG_ROOT_SCAN_OK, path,
           drive.drive(), int(drive.type), drive.fsName());
  return CACHE_SUCCESS;
}
