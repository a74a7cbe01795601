// The query driver: turns a query's path specifications into roots on the machine's drives
// (QueryPlan), decides per root whether the cache answers it or whether its cached tree is
// rebuilt (TreeBuilder), walks drives the cache does not serve directly, and extracts the
// matching files (ResultExtractor).
//
// Work is skipped whenever its inputs are unchanged: drives are listed on the first query only,
// path lists are rebuilt only when the specifications or file-system lists changed, and roots are
// examined only when the paths fingerprint differs from the previous query's.
#include <cerrno>

#include "cache/fs_cache.h"
#include "criteria/file_filter.h"
#include "host/abi/fsquery_calls.h"
#include "host/cputhreshold.h"
#include "host/failure_messages.h"
#include "host/fshostoptions.h"
#include "host/fsquery.h"
#include "host/log_messages.h"
#include "host/trace.h"
#include "paths/wow64_helper.h"
#include "platform/stop_request.h"
#include "store/fs_record_set.h"
#include "walk/fs_build.h"

int cacheRedirectionSlot();

namespace {

const char* const DRIVER_FN = "executeQueryCacheOnlyEx";

// The budget of a direct walk: practically without limit.
constexpr int32_t DIRECT_WALK_BUDGET_MS = 2000000000;

const char* yesNo(bool value) {
  return value ? "true" : "false";
}

}  // namespace

bool FS_Cache::criteriaMalformed(const char16_t* criteria, bool caseSensitive) {
  if (!criteria || !criteria[0]) return false;
  CriteriaEvaluator evaluator(criteria);
  // A first evaluation against a files row parses the text; only a text that fails for itself
  // (not for the row's values) is malformed.
  return evaluator.evaluate(files_.filesSet()->fields(), nullptr, caseSensitive) < 0 && evaluator.malformed();
}

void FS_Cache::prepareThread() {
  Platform& platform = currentPlatform();
  int slot = cacheRedirectionSlot();
  if (slot >= 0 && platform.tlsGet(slot) == nullptr) {
    Wow64Helper().disableWow64FsRedirection();
    platform.tlsSet(slot, this);
  }
}

int32_t FS_Cache::executeQueryCacheOnlyEx(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs,
                                          uint32_t maxCacheAge) {
  prepareThread();
  QueryTerms terms;
  terms.budgetMs = walkBudget(timeoutMs);
  // A maximum age reaching back before the clock's start keeps every tree (no wrap round to a
  // time in the future, which would make every tree stale).
  uint32_t now = uint32_t(currentPlatform().calendarSeconds());
  terms.oldestTime = maxCacheAge >= now ? 0 : now - maxCacheAge;
  const char* throttle = queryCpuThrottle(query);
  CpuThreshold::Initialize(throttle);
  DriveHelper driveHelper;
  PathHelper pathHelper;
  terms.caseSensitive = queryCaseSensitive(query);
  terms.criteria = queryCriteria(query);
  // Criteria that cannot be parsed would match nothing: the query fails at once, before any
  // build, instead of answering an empty success; the parser's own messages say why.
  if (criteriaMalformed(terms.criteria, terms.caseSensitive)) {
    FS_TRACE(log_.logger, MAX, DRIVER_FN, "%s::%s - criteria are not valid!", log_.name, DRIVER_FN);
    return CACHE_FAILURE;
  }
  if (plan_.firstQuery()) {
    plan_.reportThrottle(throttle);
    plan_.enumerateDrives(driveHelper, query);
  }
  if (!(queryReusePathLists(query) && !plan_.firstQuery())) {
    plan_.refresh(query, driveHelper, pathHelper);
    std::string fingerprint = plan_.pathsFingerprint();
    bool valid = plan_.previousProviderMatches();
    if (!plan_.rootsExaminedFor(fingerprint)) {
      rootNotEntered_ = false;
      int32_t rc = runRootLoop(results, terms, valid);
      if (rc != CACHE_SUCCESS) return rc;
      // A root that was no directory may be one by the next query, which then builds it.
      if (!rootNotEntered_) plan_.rootsExamined(fingerprint);
    }
    plan_.queryDone();
  }
  int32_t flat = walkFlatRoots(results, terms);
  if (flat != CACHE_SUCCESS) return flat;
  WalkScope extraction = plan_.forExtraction(terms.caseSensitive, terms.budgetMs);
  logQueryReport();
  bool throttled = throttle != nullptr && throttle[0] != 0;
  int32_t result = extractor_.extractResults(results, terms.criteria, extraction, throttled);
  FS_TRACE(log_.logger, MAX, DRIVER_FN, "%s::%s - exit. [retValue is %d]", log_.name, DRIVER_FN, result);
  return result;
}

int32_t FS_Cache::runRootLoop(FsResultsBase* results, const QueryTerms& terms, bool valid) {
  int64_t start = currentPlatform().calendarSeconds();
  bool scannedAny = false;
  plan_.clearQueryReport();
  const ResolvedPathList& roots = plan_.includeRoots();
  for (size_t i = 0; i < roots.size(); ++i) {
    CpuThreshold::doIteration();
    if (plan_.flatRoot(i)) continue;  // listed by its own walk
    int32_t rc;
    if (!settings_.cacheRemoteDrives && !(roots[i].drive.type & mdLocalDriveGroup)) {
      rc = walkDirectly(results, terms, i);
    } else {
      rc = visitCacheRoot(terms, i, &valid, &scannedAny);
    }
    if (rc != CACHE_SUCCESS) return rc;
  }
  if (scannedAny) builder_.writeSummary(start);
  builder_.closeLog();
  return CACHE_SUCCESS;
}

int32_t FS_Cache::walkDirectly(FsResultsBase* results, const QueryTerms& terms, size_t position) {
  const ResolvedPath& entry = plan_.includeRoots()[position];
  FS_TRACE(log_.logger, MAX, DRIVER_FN,
           "%s::%s - scanning [mdRemoteDriveGroup] and [mdOtherDriveGroup] [%S] path...", log_.name,
           DRIVER_FN, entry.path.text());
  WalkScope scope = plan_.forDirectWalk(position, terms.caseSensitive, DIRECT_WALK_BUDGET_MS);
  std::unique_ptr<FileFilter> filter = makeFileFilter(terms.criteria, terms.caseSensitive);
  ResolvedPath root(entry);
  WalkReport report;
  int32_t rc = filter ? fs_build(results, filter.get(), root, scope, &report) : FS_WALK_DONE;
  if (rc == FS_WALK_TIMEOUT) return QUERY_TIMEOUT;
  plan_.addRootReport(position, report);
  return CACHE_SUCCESS;
}

bool FS_Cache::freshEnough(const std::optional<DirectoryRow>& found, uint32_t oldestTime, bool valid) {
  if (!valid) return false;
  valid = found && found->creationTime >= oldestTime;
  FS_TRACE(log_.logger, MAX, DRIVER_FN, "%s::%s - (cacheValid check2) cache is valid: %s", log_.name,
           DRIVER_FN, yesNo(valid));
  return valid;
}

bool FS_Cache::builtAsBefore(size_t position, const WalkScope& build, bool valid) {
  CcLogWrapper* logger = log_.logger;
  if (valid) {
    valid = plan_.exclusionsUnchanged(position, build.excludes);
    FS_TRACE(logger, MAX, DRIVER_FN, "%s::%s - (cacheIsValid check3) cache is valid: %s", log_.name,
             DRIVER_FN, yesNo(valid));
  }
  // The tree answers only with what its build could not see: a root whose report is lost (or
  // that was never built as a root of its own) is built again.
  if (valid) {
    valid = plan_.reportKnown(position);
    FS_TRACE(logger, MAX, DRIVER_FN, "%s::%s - (cacheIsValid check4) walk report known: %s", log_.name,
             DRIVER_FN, yesNo(valid));
  }
  FS_TRACE(logger, MID, DRIVER_FN, "%s::%s - cacheIsValid for [%S]: %s.", log_.name, DRIVER_FN,
           plan_.includeRoots()[position].path.text(), yesNo(valid));
  return valid;
}

int32_t FS_Cache::visitCacheRoot(const QueryTerms& terms, size_t position, bool* valid, bool* scannedAny) {
  const ResolvedPath& entry = plan_.includeRoots()[position];
  const char16_t* path = entry.path.text();
  const DriveEntry& drive = entry.drive;
  FS_TRACE(log_.logger, MAX, DRIVER_FN, "%s::%s - scanning [mdLocalDriveGroup] [%S] path...", log_.name,
           DRIVER_FN, path);
  std::optional<DirectoryRow> found = builder_.findDirectory(path, drive.names);
  if (found) plan_.spellRootAs(position, builder_.foundSpelling());
  bool providerValid = *valid;
  bool fresh = freshEnough(found, terms.oldestTime, *valid);
  WalkScope build = plan_.forBuild(position, terms.caseSensitive, terms.budgetMs);
  *valid = builtAsBefore(position, build, fresh);
  if (found && *valid) {
    FS_TRACE(log_.logger, MIN, DRIVER_FN, FS_MSG_ROOT_FROM_CACHE, log_.name, DRIVER_FN, path, drive.drive(),
             int(drive.type), drive.fsName());
    FS_TRACE(log_.logger, MIN, DRIVER_FN, FS_MSG_ROOT_BUILT_AT, log_.name, DRIVER_FN, path,
             unsigned(found->creationTime));
    plan_.addStoredReport(position);
    return CACHE_SUCCESS;
  }
  *scannedAny = true;
  bool inPlace = found && providerValid && refreshable(position, build);
  return rebuildRoot(position, found, build, inPlace, valid);
}

bool FS_Cache::refreshable(size_t position, const WalkScope& build) {
  if (!settings_.refreshInPlace) return false;
  return plan_.exclusionsUnchanged(position, build.excludes) && plan_.reportKnown(position);
}

int32_t FS_Cache::rebuildRoot(size_t position, const std::optional<DirectoryRow>& found,
                              const WalkScope& build, bool inPlace, bool* valid) {
  CcLogWrapper* logger = log_.logger;
  const ResolvedPath& entry = plan_.includeRoots()[position];
  const char16_t* path = entry.path.text();
  const DriveEntry& drive = entry.drive;
  if (found && inPlace) {
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_ROOT_REFRESHED_IN_PLACE, log_.name, DRIVER_FN, path);
  } else if (found) {
    FS_TRACE(logger, MIN, DRIVER_FN,
             "%s::%s - Existing tree for '%S' in the cache is not valid. Removing it, then recreating.",
             log_.name, DRIVER_FN, path);
    builder_.removeTree(found->id);
    // Rows that contradict each other are not removed as a tree: the query answers nothing more
    // from them, and the cache is discarded.
    if (search_->damaged()) return CACHE_INVALID;
    FS_TRACE(logger, MAX, DRIVER_FN, "%s::%s - tree removed!", log_.name, DRIVER_FN);
  }
  ResolvedPath root(PathItem(path, true), drive);
  FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_ROOT_SCANNED, path, drive.drive(), int(drive.type), drive.fsName());
  if (!builder_.openLog()) {
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_SCANNED_LOG_FAILED, log_.name, DRIVER_FN, errno);
  }
  int32_t rc = builder_.build(root, build, inPlace);
  builder_.flushLog();
  NameRule names = drive.names;
  if (rc == FS_WALK_DONE) {
    *valid = true;
    plan_.spellRootAs(position, builder_.foundSpelling());
    plan_.recordBuild(position, build.excludes, builder_.report(), files_.exHashPath(),
                      files_.sideFilePath(u".report").c_str());
    plan_.addRootReport(position, builder_.report());
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_ROOT_SCAN_OK, path, drive.drive(), int(drive.type),
             drive.fsName());
  } else if (rc == FS_WALK_TIMEOUT && stopRequested()) {
    // Stopped by the host: the trees built before stay, this one is built again by the next
    // query, as one that could not be read whole.
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_ROOT_STOPPED, path, drive.drive(), int(drive.type),
             drive.fsName());
    plan_.recordUnfinishedBuild(position, builder_.report(), files_.sideFilePath(u".report").c_str());
    builder_.markTreeStale(path, names);
    return BUILD_STOPPED;
  } else if (rc == FS_WALK_TIMEOUT) {
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_ROOT_TIMED_OUT, path, drive.drive(), int(drive.type),
             drive.fsName());
    return BUILD_TIMEOUT;
  } else if (rc == BUILD_NO_ROOT) {
    // Nothing was written for it, and a tree it had is gone with the directory. No failure of
    // the disk: the roots after it keep their checks.
    *valid = true;
    noteRootNotEntered(position);
    if (found && inPlace) {
      builder_.removeTree(found->id);
      if (search_->damaged()) return CACHE_INVALID;
    }
  } else {
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_ROOT_ACCESS_FAILED, path, drive.drive(), int(drive.type),
             drive.fsName());
    // The answer holds what was read; the tree is built again by the next query.
    plan_.addRootReport(position, builder_.report());
    plan_.recordUnfinishedBuild(position, builder_.report(), files_.sideFilePath(u".report").c_str());
    builder_.markTreeStale(path, names);
  }
  return CACHE_SUCCESS;
}

void FS_Cache::noteRootNotEntered(size_t position) {
  rootNotEntered_ = true;
  const char16_t* path = plan_.includeRoots()[position].path.text();
  if (plan_.rootNamed(position)) {
    FS_TRACE(log_.logger, MIN, DRIVER_FN, FS_MSG_ROOT_NOT_ENTERED, log_.name, DRIVER_FN, path);
  } else {
    FS_TRACE(log_.logger, MAX, DRIVER_FN,
             "%s::%s - '%S', found through a wildcard or media drive, is no directory; skipped.", log_.name,
             DRIVER_FN, path);
  }
}

void FS_Cache::logQueryReport() {
  WalkReport report = plan_.queryReport();
  report.add(flatReport_);
  CcLogWrapper* logger = log_.logger;
  for (const PathItem& include : plan_.unservedIncludes())
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_INCLUDE_NOT_SERVED, log_.name, DRIVER_FN, include.text());
  if (report.unlistedDirectories > 0) {
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_UNLISTED_DIRECTORIES, log_.name, DRIVER_FN,
             unsigned(report.unlistedDirectories));
    for (const std::u16string& path : report.unlistedPaths)
      FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_UNLISTED_DIRECTORY, log_.name, DRIVER_FN, path.c_str());
  }
  if (report.longPaths > 0) {
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_LONG_PATHS, log_.name, DRIVER_FN, unsigned(report.longPaths));
    for (const std::u16string& path : report.longPathSamples)
      FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_LONG_PATH, log_.name, DRIVER_FN, path.c_str());
  }
  if (report.uncheckedFiles > 0) {
    FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_UNCHECKED_FILES, log_.name, DRIVER_FN,
             unsigned(report.uncheckedFiles));
    for (const std::u16string& path : report.uncheckedSamples)
      FS_TRACE(logger, MIN, DRIVER_FN, FS_MSG_UNCHECKED_FILE, log_.name, DRIVER_FN, path.c_str());
  }
}
