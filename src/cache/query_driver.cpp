// The query driver: turns a query's path specifications into roots on the machine's drives,
// decides per root whether the cache answers it or whether its cached tree is rebuilt (or, for
// drives the cache does not serve, walks it directly), and extracts the matching files.
//
// Work is skipped whenever its inputs are unchanged: drives are listed on the first query only,
// path lists are rebuilt only when the specifications or file-system lists changed, and roots are
// examined only when the paths fingerprint differs from the previous query's.
#include <cerrno>
#include <cstdio>

#include "cache/cache_row.h"
#include "cache/fs_cache.h"
#include "cache/walk_report_messages.h"
#include "walk/fs_build.h"
#include "walk/scanned_dirs_log.h"
#include "paths/file_filter.h"
#include "paths/path_lists.h"
#include "paths/query_lists.h"
#include "paths/wow64_helper.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "host/cclog.h"
#include "host/cputhreshold.h"
#include "host/fsquery.h"
#include "platform/platform.h"

int cacheRedirectionSlot();

namespace {

const char* const kDriver = "executeQueryCacheOnlyEx";

// The budget of a direct walk: practically without limit.
constexpr int32_t kDirectWalkBudgetMs = 2000000000;

const char* yesNo(bool value) {
  return value ? "true" : "false";
}

}  // namespace

bool FS_CacheBase::criteriaMalformed(const char16_t* criteria, bool caseSensitive) {
  if (!criteria || !criteria[0]) return false;
  CriteriaEvaluator evaluator(criteria);
  // A first evaluation against a files row parses the text; only a text that fails for itself
  // (not for the row's values) is malformed.
  return evaluator.evaluate(filesSet_->fields(), nullptr, caseSensitive) < 0 && evaluator.malformed();
}

void FS_CacheBase::reportThrottle(const char* throttle) {
  int a = 0, b = 0;
  long c = 0, d = 0;
  if (throttle && std::sscanf(throttle, "%d:%d:%ld:%ld", &a, &b, &c, &d) == 4) {
    if (d != 0 && c + d != 0) {
      float percent = float(c) / float(c + d) * 100.0f;
      logger_->traceMIN(__LINE__, __FILE__, kDriver,
                        "IMPORTANT: %s::%s - CpuThreshold is set to: %0.1f%% (%s).", name_, kDriver,
                        double(percent), throttle);
    } else {
      logger_->traceMIN(__LINE__, __FILE__, kDriver,
                        "IMPORTANT: %s::%s - CpuThreshold is set to : 100%% (%s).", name_, kDriver, throttle);
    }
  } else {
    logger_->traceMIN(__LINE__, __FILE__, kDriver, "IMPORTANT: %s::%s - CpuThreshold is set to: 0:0:0:0",
                      name_, kDriver);
  }
}

// The drive path lists from drives and keptDrives; secondPass selects the TCHECK2 messages.
void FS_CacheBase::buildDrivePathLists(DriveHelper& driveHelper, FsQueryBase* query, const PathList& excludes,
                                       bool secondPass) {
  const char* pruning = secondPass ? "%s::%s - TCHECK2 fileSystemDriveListPruning"
                                   : "%s::%s - TCHECK fileSystemDriveListPruning 1";
  keptDrives_.clear();
  logger_->traceMAX(__LINE__, __FILE__, kDriver, pruning, name_, kDriver);
  driveHelper.fileSystemDriveListPruning(drives_, keptDrives_, fileSystemIncludes_, fileSystemExcludes_,
                                         query->isCaseSensitive(), excludes);
  allDrivePaths_.clear();
  keptDrivePaths_.clear();
  droppedDrivePaths_.clear();
  logger_->traceMAX(__LINE__, __FILE__, kDriver,
                    secondPass ? "%s::%s - TCHECK2 buildPathList 1" : "%s::%s - TCHECK buildPathList 1",
                    name_, kDriver);
  buildPathList(drives_, allDrivePaths_);
  logger_->traceMAX(__LINE__, __FILE__, kDriver,
                    secondPass ? "%s::%s - TCHECK2 buildPathList 2" : "%s::%s - TCHECK buildPathList 2",
                    name_, kDriver);
  buildPathList(keptDrives_, keptDrivePaths_);
  if (secondPass) {
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK2 differencePathList", name_, kDriver);
    differencePathList(allDrivePaths_, keptDrivePaths_, droppedDrivePaths_);
  } else {
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK buildPathList 3", name_, kDriver);
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK differencePathList 1", name_, kDriver);
    differencePathList(allDrivePaths_, keptDrivePaths_, droppedDrivePaths_);
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK differencePathList 2", name_, kDriver);
  }
}

void FS_CacheBase::resolvePathLists(FsQueryBase* query, DriveHelper& driveHelper, PathHelper& pathHelper) {
  PathList excludeCopy;
  copyPathSpecs(query->getExcludePaths(), excludeCopy);
  buildDrivePathLists(driveHelper, query, excludeCopy, true);

  for (PathList* list :
       {&localIncludePaths_, &localExcludePaths_, &otherIncludePaths_, &otherExcludePaths_,
        &entryIncludePaths_, &entryExcludePaths_, &buildIncludePaths_, &buildExcludePaths_}) {
    list->clear();
  }
  for (ResolvedPathList* list :
       {&includeRoots_, &includeResolved_, &includeExcluded_, &includeUnresolved_, &accumulatedRoots_,
        &excludeRoots_, &excludeResolved_, &excludeExcluded_, &excludeUnresolved_}) {
    list->clear();
  }
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK2 pathResolver 1", name_, kDriver);
  pathHelper.pathResolver(includeSpecs_, keptDrives_, keptDrivePaths_, droppedDrivePaths_, includeRoots_,
                          includeResolved_, includeExcluded_, includeUnresolved_, mdLocalDriveGroup);
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK2 pathResolver 2", name_, kDriver);
  pathHelper.pathResolver(excludeCopy, keptDrives_, keptDrivePaths_, droppedDrivePaths_, excludeRoots_,
                          excludeResolved_, excludeExcluded_, excludeUnresolved_, mdAllDriveGroup);
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK2 pathDriveAccumulator", name_, kDriver);
  pathDriveAccumulator(includeRoots_, accumulatedRoots_, true);

  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK2 extractPathList 1", name_, kDriver);
  extractPathList(includeResolved_, mdLocalDriveGroup, localIncludePaths_);
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK2 extractPathList 2", name_, kDriver);
  extractPathList(excludeResolved_, mdLocalDriveGroup, localExcludePaths_);
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK2 extractPathList 3", name_, kDriver);
  extractPathList(includeResolved_, mdRemoteDriveGroup, otherIncludePaths_);
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK2 extractPathList 4", name_, kDriver);
  extractPathList(includeResolved_, mdOtherDriveGroup, otherIncludePaths_);
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK2 extractPathList 5", name_, kDriver);
}

int32_t FS_CacheBase::executeQueryCacheOnlyEx(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs,
                                              uint32_t maxCacheAge) {
  Platform& platform = currentPlatform();
  int slot = cacheRedirectionSlot();
  if (slot >= 0 && platform.tlsGet(slot) == nullptr) {
    Wow64Helper().disableWow64FsRedirection();
    platform.tlsSet(slot, this);
  }
  uint32_t oldestTime = uint32_t(platform.calendarSeconds()) - maxCacheAge;
  const char* throttle = query->getCpuThrottle();
  CpuThreshold::Initialize(throttle);
  DriveHelper driveHelper;
  PathHelper pathHelper;
  bool caseSensitive = query->isCaseSensitive();
  // Criteria that cannot be parsed would match nothing: the query fails at once, before any
  // build, instead of answering an empty success; the parser's own messages say why.
  if (criteriaMalformed(query->getCriteria(), caseSensitive)) {
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - criteria are not valid!", name_, kDriver);
    return CACHE_FAILURE;
  }

  if (firstQuery_) {
    reportThrottle(throttle);
    drives_.clear();
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK buildDriveList 1", name_, kDriver);
    driveHelper.buildDriveList(drives_, mdAllDriveGroup);
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK fileSystemDriveListPruning 1", name_,
                      kDriver);
    buildDrivePathLists(driveHelper, query, excludeSpecs_, false);
  }

  if (!(query->isReusePathLists() && !firstQuery_)) {
    FsPathSpecList includes = query->getIncludePaths();
    FsPathSpecList excludes = query->getExcludePaths();
    if (!firstQuery_ && equalPathSpecs(includeSpecs_, includes) && equalPathSpecs(excludeSpecs_, excludes)) {
      pathSpecsChanged_ = false;
    } else {
      includeSpecs_.clear();
      excludeSpecs_.clear();
      copyPathSpecs(includes, includeSpecs_);
      copyPathSpecs(excludes, excludeSpecs_);
      pathSpecsChanged_ = true;
    }
    FsStringList fsIncludes = query->getFileSystemIncludes();
    FsStringList fsExcludes = query->getFileSystemExcludes();
    if (!pathSpecsChanged_ && equalTextList(fileSystemIncludes_, fsIncludes) &&
        equalTextList(fileSystemExcludes_, fsExcludes)) {
      fileSystemsChanged_ = false;
    } else {
      fileSystemIncludes_.clear();
      fileSystemExcludes_.clear();
      copyTextList(fsIncludes, fileSystemIncludes_);
      copyTextList(fsExcludes, fileSystemExcludes_);
      fileSystemsChanged_ = true;
    }
    if (firstQuery_ || pathSpecsChanged_ || fileSystemsChanged_)
      resolvePathLists(query, driveHelper, pathHelper);

    std::string fingerprint = getMd5OfPaths(includeSpecs_, excludeSpecs_, name_);
    bool valid = false;
    if (previousProvider_.readPrHash()) {
      if (previousProvider_.matchesPrHash(providerName_.c_str())) {
        logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - (cacheValid check1) cache is valid: %s",
                          name_, kDriver, "true");
        valid = true;
      } else {
        logger_->traceMAX(
            __LINE__, __FILE__, kDriver,
            "%s::%s - (cacheValid check1) previous provider differs, therefore cache is invalid.", name_,
            kDriver);
      }
    } else {
      logger_->traceMAX(
          __LINE__, __FILE__, kDriver,
          "%s::%s - (cacheValid check1) unable to determine previous provider, therefore cache is "
          "invalid.",
          name_, kDriver);
    }
    if (!previousProvider_.writePrHash()) {
      logger_->traceMAX(__LINE__, __FILE__, kDriver,
                        "%s::%s - (cacheValid check1) failed to update previous cache MD5 for future scans!",
                        name_, kDriver);
    }
    if (pathsFingerprint_.empty() || pathsFingerprint_ != fingerprint) {
      int32_t rc = runRootLoop(results, query, timeoutMs, oldestTime, valid);
      if (rc != SUCCESS) return rc;
      if (!fingerprint.empty()) pathsFingerprint_ = fingerprint;
    }
    firstQuery_ = false;
  }

  if (cacheRemoteDrives_) {
    localIncludePaths_.insert(localIncludePaths_.end(), otherIncludePaths_.begin(), otherIncludePaths_.end());
    localExcludePaths_.insert(localExcludePaths_.end(), otherExcludePaths_.begin(), otherExcludePaths_.end());
  }
  removeDuplicatePaths(localIncludePaths_);
  removeDuplicatePaths(localExcludePaths_);
  logQueryReport();
  int32_t result = extractResults(results, query->getCriteria(), localIncludePaths_, localExcludePaths_,
                                  filesSet_, directoriesSet_, caseSensitive, timeoutMs);
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - exit. [retValue is %d]", name_, kDriver, result);
  return result;
}

int32_t FS_CacheBase::runRootLoop(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs,
                                  uint32_t oldestTime, bool valid) {
  int64_t start = currentPlatform().calendarSeconds();
  bool scannedAny = false;
  queryReport_.clear();
  for (size_t i = 0; i < includeRoots_.size(); ++i) {
    CpuThreshold::doIteration();
    const ResolvedPath& entry = includeRoots_[i];
    int32_t rc;
    if (!cacheRemoteDrives_ && !(entry.drive.type & mdLocalDriveGroup)) {
      rc = walkDirectly(results, query, entry, i);
    } else {
      rc = visitCacheRoot(query, entry, i, timeoutMs, oldestTime, &valid, &scannedAny);
    }
    if (rc != SUCCESS) return rc;
  }
  if (scannedAny) writeBuildSummary(start);
  closeScannedDirsLog(&scannedDirsLog_);
  return SUCCESS;
}

int32_t FS_CacheBase::walkDirectly(FsResultsBase* results, FsQueryBase* query, const ResolvedPath& entry,
                                   size_t position) {
  logger_->traceMAX(__LINE__, __FILE__, kDriver,
                    "%s::%s - scanning [mdRemoteDriveGroup] and [mdOtherDriveGroup] [%S] path...", name_,
                    kDriver, entry.path.text());
  otherExcludePaths_.clear();
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK4 extractPathList 1", name_, kDriver);
  extractPathList(excludeResolved_, mdRemoteDriveGroup, otherExcludePaths_);
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK4 extractPathList 2", name_, kDriver);
  extractPathList(excludeResolved_, mdOtherDriveGroup, otherExcludePaths_);
  selectDrivePaths(entry, otherIncludePaths_, entryIncludePaths_);
  selectDrivePaths(entry, otherExcludePaths_, entryExcludePaths_);
  fillExclude(entry, excludeResolved_, entryExcludePaths_);

  bool caseSensitive = query->isCaseSensitive();
  std::unique_ptr<FileFilter> filter = makeFileFilter(query->getCriteria(), caseSensitive);
  ResolvedPath root(entry);
  WalkReport report;
  int32_t rc = filter ? fs_build(results, filter.get(), root, entryIncludePaths_, entryExcludePaths_,
                                 caseSensitive, kDirectWalkBudgetMs, &report)
                      : FS_WALK_DONE;
  if (rc == FS_WALK_TIMEOUT) return QUERY_TIMEOUT;
  addRootReport(position, report, caseSensitive);
  entryIncludePaths_.clear();
  entryExcludePaths_.clear();
  return SUCCESS;
}

int32_t FS_CacheBase::visitCacheRoot(FsQueryBase* query, const ResolvedPath& entry, size_t position,
                                     uint32_t timeoutMs, uint32_t oldestTime, bool* valid, bool* scannedAny) {
  const char16_t* path = entry.path.text();
  const DriveEntry& drive = entry.drive;
  bool caseSensitive = query->isCaseSensitive();
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - scanning [mdLocalDriveGroup] [%S] path...", name_,
                    kDriver, path);
  bool found = findDirectory(directoriesSet_, directoriesSet2_, path, caseSensitive);
  uint32_t foundId = found ? uint32_t(cell(directoriesSet_, DIR_ID)->getInt32()) : 0;
  if (*valid) {
    *valid = found && uint32_t(cell(directoriesSet_, DIR_CREATIONTIME)->getInt32()) >= oldestTime;
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - (cacheValid check2) cache is valid: %s", name_,
                      kDriver, yesNo(*valid));
  }
  buildExcludePaths_.clear();
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK3 extractPathList", name_, kDriver);
  extractPathList(includeExcluded_, cacheRemoteDrives_ ? mdAllDriveGroup : mdLocalDriveGroup,
                  buildExcludePaths_);
  logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - TCHECK3 fillExclude", name_, kDriver);
  fillExclude(entry, excludeResolved_, buildExcludePaths_);
  sortPaths(buildExcludePaths_);
  if (*valid) {
    *valid = excludeFingerprints_.compare(buildExcludePaths_, path, name_);
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - (cacheIsValid check3) cache is valid: %s", name_,
                      kDriver, yesNo(*valid));
  }
  // The tree answers only with what its build could not see: a root whose report is lost (or
  // that was never built as a root of its own) is built again.
  const WalkReport* stored = *valid ? rootReports_.find(path) : nullptr;
  if (*valid) {
    *valid = stored != nullptr;
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - (cacheIsValid check4) walk report known: %s",
                      name_, kDriver, yesNo(*valid));
  }
  logger_->traceMID(__LINE__, __FILE__, kDriver, "%s::%s - cacheIsValid for [%S]: %s.", name_, kDriver, path,
                    yesNo(*valid));
  if (found && *valid) {
    logger_->traceMIN(
        __LINE__, __FILE__, kDriver,
        "IMPORTANT: %s::%s - retrieving data from cache for '%S' (drive: '%S', type: %d, fs: '%S')", name_,
        kDriver, path, drive.drive(), int(drive.type), drive.fsName());
    addRootReport(position, *stored, caseSensitive);
    return SUCCESS;
  }

  *scannedAny = true;
  if (found) {
    logger_->traceMIN(
        __LINE__, __FILE__, kDriver,
        "%s::%s - Existing tree for '%S' in the cache is not valid. Removing it, then recreating.", name_,
        kDriver, path);
    removeTree(directoriesTable_, filesTable_, foundId);
    logger_->traceMAX(__LINE__, __FILE__, kDriver, "%s::%s - tree removed!", name_, kDriver);
  }
  ResolvedPath root(PathItem(path, true), drive);
  logger_->traceMIN(__LINE__, __FILE__, kDriver,
                    "IMPORTANT: File system access on '%S' (drive: '%S', type: %d, fs: '%S')", path,
                    drive.drive(), int(drive.type), drive.fsName());
  if (!scannedDirsLog_ && openScannedDirsLog(&scannedDirsLog_) != 0) {
    logger_->traceMIN(__LINE__, __FILE__, kDriver,
                      "%s::%s - Failed to open file to store scanned directories list, errno=%d", name_,
                      kDriver, errno);
  }
  int32_t rc = build(query, root, directoriesSet_, directoriesIndex_, filesSet_, directoriesSet2_,
                     buildIncludePaths_, buildExcludePaths_, caseSensitive, timeoutMs);
  if (scannedDirsLog_) std::fflush(scannedDirsLog_);
  if (rc == 0) {
    *valid = true;
    excludeFingerprints_.update(buildExcludePaths_, path, exHashPath_, name_);
    rootReports_.store(path, buildReport_, sideFilePath(u".report").c_str());
    addRootReport(position, buildReport_, caseSensitive);
    logger_->traceMIN(__LINE__, __FILE__, kDriver,
                      "IMPORTANT: (OK) File system access on '%S' (drive: '%S', type: %d, fs: '%S')", path,
                      drive.drive(), int(drive.type), drive.fsName());
  } else if (rc == 2) {
    logger_->traceMIN(__LINE__, __FILE__, kDriver,
                      "IMPORTANT: (TIMEOUT) File system access on '%S' (drive: '%S', type: %d, fs: '%S')",
                      path, drive.drive(), int(drive.type), drive.fsName());
    return BUILD_TIMEOUT;
  } else {
    logger_->traceMIN(
        __LINE__, __FILE__, kDriver,
        "IMPORTANT: (ACCESS FAILED) File system access on '%S' (drive: '%S', type: %d, fs: '%S')", path,
        drive.drive(), int(drive.type), drive.fsName());
    // The answer holds what was read; the tree is built again by the next query.
    addRootReport(position, buildReport_, caseSensitive);
    markTreeStale(path, caseSensitive);
  }
  return SUCCESS;
}

void FS_CacheBase::addRootReport(size_t position, const WalkReport& report, bool caseSensitive) {
  if (report.empty()) return;
  const char16_t* path = includeRoots_[position].path.text();
  for (size_t other = 0; other < includeRoots_.size(); ++other) {
    if (other == position) continue;
    PathList holder{PathItem(includeRoots_[other].path.text(), true)};
    if (!PathHelper::matchPathList(path, holder, caseSensitive, true)) continue;
    // The same tree twice is told once, by its first root.
    PathList back{PathItem(path, true)};
    bool same = PathHelper::matchPathList(includeRoots_[other].path.text(), back, caseSensitive, true);
    if (!same || other < position) return;
  }
  queryReport_.add(report);
}

void FS_CacheBase::logQueryReport() {
  const WalkReport& report = queryReport_;
  if (report.unlistedDirectories > 0) {
    logger_->traceMIN(__LINE__, __FILE__, kDriver, kUnlistedDirectoriesMessage, name_, kDriver,
                      unsigned(report.unlistedDirectories));
    for (const std::u16string& path : report.unlistedPaths)
      logger_->traceMIN(__LINE__, __FILE__, kDriver, kUnlistedDirectoryMessage, name_, kDriver, path.c_str());
  }
  if (report.longPaths > 0) {
    logger_->traceMIN(__LINE__, __FILE__, kDriver, kLongPathsMessage, name_, kDriver,
                      unsigned(report.longPaths));
    for (const std::u16string& path : report.longPathSamples)
      logger_->traceMIN(__LINE__, __FILE__, kDriver, kLongPathMessage, name_, kDriver, path.c_str());
  }
}

// A tree whose build could not list some of its directories holds only part of its files: its
// root row loses the time of its scan, so that no later query takes it as valid (the build
// stamped it before walking) and the next one lists it again.
void FS_CacheBase::markTreeStale(const char16_t* path, bool caseSensitive) {
  if (!findDirectory(directoriesSet_, directoriesSet2_, path, caseSensitive)) return;
  cell(directoriesSet_, DIR_CREATIONTIME)->setInt32(0);
  noteWrite(directoriesSet_->update());
}

void FS_CacheBase::writeBuildSummary(int64_t startSeconds) {
  uint32_t elapsed = uint32_t(currentPlatform().calendarSeconds() - startSeconds);
  int files = int(filesScanned_);
  int dirs = int(directoriesScanned_);
  char summary[512];
  if (elapsed == 0) {
    logger_->traceMIN(
        __LINE__, __FILE__, kDriver,
        "IMPORTANT: BUILDING CACHE SUMMARY - %d files and %d directories scanned. Scan duration 0 "
        "seconds.",
        files, dirs);
    std::snprintf(
        summary, sizeof summary,
        "File system scan finished - %d files and %d directories scanned.\nScan duration 0 seconds.", files,
        dirs);
  } else {
    long hours = long(elapsed / 3600);
    long minutes = long(elapsed % 3600 / 60);
    long seconds = long(elapsed % 60);
    int rate = int((filesScanned_ + directoriesScanned_) / elapsed);
    logger_->traceMIN(
        __LINE__, __FILE__, kDriver,
        "IMPORTANT: BUILDING CACHE SUMMARY - %d files and %d directories scanned. Scan duration '%ld' "
        "hours '%ld' minutes '%ld' seconds. %d entries per second.",
        files, dirs, hours, minutes, seconds, rate);
    std::snprintf(
        summary, sizeof summary,
        "File system scan finished - %d files and %d directories scanned.\nScan duration '%ld' hours '%ld' "
        "minutes '%ld' seconds. %d entries per second.",
        files, dirs, hours, minutes, seconds, rate);
  }
  logScannedDirsLine(scannedDirsLog_, summary);
}
