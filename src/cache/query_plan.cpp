// The query driver's plan: change detection of the query's lists, the drive and path lists
// resolved from them, and the fingerprints and reports that decide whether a root is rebuilt.
#include "cache/query_plan.h"

#include <cstdio>

#include "host/abi/fsquery_calls.h"
#include "host/cclog.h"
#include "host/fsquery.h"
#include "paths/path_lists.h"
#include "paths/query_lists.h"

namespace {

// The function name of every message of the plan: the driver's.
const char* const DRIVER_FN = "executeQueryCacheOnlyEx";

}  // namespace

QueryPlan::QueryPlan(const CacheLog& log, const char16_t* providerName)
    : log_(log), providerName_(providerName ? providerName : u""), previousProvider_(providerName) {}

void QueryPlan::readFingerprints(const char16_t* exHashPath, const char16_t* reportsPath) {
  excludeFingerprints_.readFile(exHashPath);
  rootReports_.readFile(reportsPath);
}

void QueryPlan::trace(const char* format) {
  log_.logger->traceMAX(__LINE__, __FILE__, DRIVER_FN, format, log_.name, DRIVER_FN);
}

void QueryPlan::reportThrottle(const char* throttle) {
  CcLogWrapper* logger = log_.logger;
  int a = 0, b = 0;
  long c = 0, d = 0;
  if (throttle && std::sscanf(throttle, "%d:%d:%ld:%ld", &a, &b, &c, &d) == 4) {
    if (d != 0 && c + d != 0) {
      float percent = float(c) / float(c + d) * 100.0f;
      logger->traceMIN(__LINE__, __FILE__, DRIVER_FN,
                       "IMPORTANT: %s::%s - CpuThreshold is set to: %0.1f%% (%s).", log_.name, DRIVER_FN,
                       double(percent), throttle);
    } else {
      logger->traceMIN(__LINE__, __FILE__, DRIVER_FN,
                       "IMPORTANT: %s::%s - CpuThreshold is set to : 100%% (%s).", log_.name, DRIVER_FN,
                       throttle);
    }
  } else {
    logger->traceMIN(__LINE__, __FILE__, DRIVER_FN, "IMPORTANT: %s::%s - CpuThreshold is set to: 0:0:0:0",
                     log_.name, DRIVER_FN);
  }
}

void QueryPlan::enumerateDrives(DriveHelper& driveHelper, FsQueryBase* query) {
  drives_.clear();
  trace("%s::%s - TCHECK buildDriveList 1");
  driveHelper.buildDriveList(drives_, mdAllDriveGroup);
  trace("%s::%s - TCHECK fileSystemDriveListPruning 1");
  buildDrivePathLists(driveHelper, query, nullptr);
}

void QueryPlan::buildDrivePathLists(DriveHelper& driveHelper, FsQueryBase* query,
                                    const PathList* queryExcludes) {
  bool secondPass = queryExcludes != nullptr;
  const PathList& excludes = secondPass ? *queryExcludes : excludeSpecs_;
  keptDrives_.clear();
  trace(secondPass ? "%s::%s - TCHECK2 fileSystemDriveListPruning"
                   : "%s::%s - TCHECK fileSystemDriveListPruning 1");
  driveHelper.fileSystemDriveListPruning(drives_, keptDrives_, fileSystemIncludes_, fileSystemExcludes_,
                                         queryCaseSensitive(query), excludes);
  allDrivePaths_.clear();
  keptDrivePaths_.clear();
  droppedDrivePaths_.clear();
  trace(secondPass ? "%s::%s - TCHECK2 buildPathList 1" : "%s::%s - TCHECK buildPathList 1");
  buildPathList(drives_, allDrivePaths_);
  trace(secondPass ? "%s::%s - TCHECK2 buildPathList 2" : "%s::%s - TCHECK buildPathList 2");
  buildPathList(keptDrives_, keptDrivePaths_);
  if (secondPass) {
    trace("%s::%s - TCHECK2 differencePathList");
    differencePathList(allDrivePaths_, keptDrivePaths_, droppedDrivePaths_);
  } else {
    trace("%s::%s - TCHECK buildPathList 3");
    trace("%s::%s - TCHECK differencePathList 1");
    differencePathList(allDrivePaths_, keptDrivePaths_, droppedDrivePaths_);
    trace("%s::%s - TCHECK differencePathList 2");
  }
}

void QueryPlan::refresh(FsQueryBase* query, DriveHelper& driveHelper, PathHelper& pathHelper) {
  FsPathSpecList includes = queryIncludePaths(query);
  FsPathSpecList excludes = queryExcludePaths(query);
  if (!firstQuery_ && equalPathSpecs(includeSpecs_, includes) && equalPathSpecs(excludeSpecs_, excludes)) {
    pathSpecsChanged_ = false;
  } else {
    includeSpecs_.clear();
    excludeSpecs_.clear();
    copyPathSpecs(includes, includeSpecs_);
    copyPathSpecs(excludes, excludeSpecs_);
    pathSpecsChanged_ = true;
  }
  FsStringList fsIncludes = queryFileSystemIncludes(query);
  FsStringList fsExcludes = queryFileSystemExcludes(query);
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
}

void QueryPlan::clearLists() {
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
}

void QueryPlan::resolvePathLists(FsQueryBase* query, DriveHelper& driveHelper, PathHelper& pathHelper) {
  PathList excludeCopy;
  copyPathSpecs(queryExcludePaths(query), excludeCopy);
  buildDrivePathLists(driveHelper, query, &excludeCopy);
  clearLists();
  trace("%s::%s - TCHECK2 pathResolver 1");
  pathHelper.pathResolver(includeSpecs_, keptDrives_, keptDrivePaths_, droppedDrivePaths_, includeRoots_,
                          includeResolved_, includeExcluded_, includeUnresolved_, mdLocalDriveGroup);
  trace("%s::%s - TCHECK2 pathResolver 2");
  pathHelper.pathResolver(excludeCopy, keptDrives_, keptDrivePaths_, droppedDrivePaths_, excludeRoots_,
                          excludeResolved_, excludeExcluded_, excludeUnresolved_, mdAllDriveGroup);
  trace("%s::%s - TCHECK2 pathDriveAccumulator");
  pathDriveAccumulator(includeRoots_, accumulatedRoots_, true);

  trace("%s::%s - TCHECK2 extractPathList 1");
  extractPathList(includeResolved_, mdLocalDriveGroup, localIncludePaths_);
  trace("%s::%s - TCHECK2 extractPathList 2");
  extractPathList(excludeResolved_, mdLocalDriveGroup, localExcludePaths_);
  trace("%s::%s - TCHECK2 extractPathList 3");
  extractPathList(includeResolved_, mdRemoteDriveGroup, otherIncludePaths_);
  trace("%s::%s - TCHECK2 extractPathList 4");
  extractPathList(includeResolved_, mdOtherDriveGroup, otherIncludePaths_);
  trace("%s::%s - TCHECK2 extractPathList 5");
}

bool QueryPlan::previousProviderMatches() {
  bool valid = false;
  if (previousProvider_.readPrHash()) {
    if (previousProvider_.matchesPrHash(providerName_.c_str())) {
      log_.logger->traceMAX(__LINE__, __FILE__, DRIVER_FN, "%s::%s - (cacheValid check1) cache is valid: %s",
                            log_.name, DRIVER_FN, "true");
      valid = true;
    } else {
      trace("%s::%s - (cacheValid check1) previous provider differs, therefore cache is invalid.");
    }
  } else {
    trace("%s::%s - (cacheValid check1) unable to determine previous provider, therefore cache is invalid.");
  }
  if (!previousProvider_.writePrHash())
    trace("%s::%s - (cacheValid check1) failed to update previous cache MD5 for future scans!");
  return valid;
}

std::string QueryPlan::pathsFingerprint() const {
  return getMd5OfPaths(includeSpecs_, excludeSpecs_, log_.name);
}

bool QueryPlan::rootsExaminedFor(const std::string& fingerprint) const {
  return !pathsFingerprint_.empty() && pathsFingerprint_ == fingerprint;
}

void QueryPlan::rootsExamined(const std::string& fingerprint) {
  if (!fingerprint.empty()) pathsFingerprint_ = fingerprint;
}

void QueryPlan::prepareDirectWalk(size_t root) {
  const ResolvedPath& entry = includeRoots_[root];
  otherExcludePaths_.clear();
  trace("%s::%s - TCHECK4 extractPathList 1");
  extractPathList(excludeResolved_, mdRemoteDriveGroup, otherExcludePaths_);
  trace("%s::%s - TCHECK4 extractPathList 2");
  extractPathList(excludeResolved_, mdOtherDriveGroup, otherExcludePaths_);
  selectDrivePaths(entry, otherIncludePaths_, entryIncludePaths_);
  selectDrivePaths(entry, otherExcludePaths_, entryExcludePaths_);
  fillExclude(entry, excludeResolved_, entryExcludePaths_);
}

void QueryPlan::endDirectWalk() {
  entryIncludePaths_.clear();
  entryExcludePaths_.clear();
}

void QueryPlan::prepareBuild(size_t root, bool cacheRemoteDrives) {
  const ResolvedPath& entry = includeRoots_[root];
  buildExcludePaths_.clear();
  trace("%s::%s - TCHECK3 extractPathList");
  extractPathList(includeExcluded_, cacheRemoteDrives ? mdAllDriveGroup : mdLocalDriveGroup,
                  buildExcludePaths_);
  trace("%s::%s - TCHECK3 fillExclude");
  fillExclude(entry, excludeResolved_, buildExcludePaths_);
  sortPaths(buildExcludePaths_);
}

bool QueryPlan::exclusionsUnchanged(size_t root) {
  return excludeFingerprints_.compare(buildExcludePaths_, rootPath(root), log_.name);
}

void QueryPlan::recordBuild(size_t root, const WalkReport& report, const char16_t* exHashPath,
                            const char16_t* reportsPath) {
  excludeFingerprints_.update(buildExcludePaths_, rootPath(root), exHashPath, log_.name);
  rootReports_.store(rootPath(root), report, reportsPath);
}

void QueryPlan::recordUnfinishedBuild(size_t root, const WalkReport& report, const char16_t* reportsPath) {
  rootReports_.store(rootPath(root), report, reportsPath);
}

bool QueryPlan::toldByAnotherRoot(size_t position, bool caseSensitive) const {
  const char16_t* path = includeRoots_[position].path.text();
  for (size_t other = 0; other < includeRoots_.size(); ++other) {
    if (other == position) continue;
    PathList holder{PathItem(includeRoots_[other].path.text(), true)};
    if (!PathHelper::matchPathList(path, holder, caseSensitive, true)) continue;
    // The same tree twice is told once, by its first root.
    PathList back{PathItem(path, true)};
    bool same = PathHelper::matchPathList(includeRoots_[other].path.text(), back, caseSensitive, true);
    if (!same || other < position) return true;
  }
  return false;
}

void QueryPlan::addRootReport(size_t position, const WalkReport& report, bool caseSensitive) {
  if (report.empty() || toldByAnotherRoot(position, caseSensitive)) return;
  queryReport_.add(report);
}

void QueryPlan::addStoredReport(size_t position, bool caseSensitive) {
  const WalkReport* stored = rootReports_.find(rootPath(position));
  if (stored->empty() || toldByAnotherRoot(position, caseSensitive)) return;
  queryReport_.add(*stored);
}

void QueryPlan::prepareExtraction(bool cacheRemoteDrives) {
  if (cacheRemoteDrives) {
    localIncludePaths_.insert(localIncludePaths_.end(), otherIncludePaths_.begin(), otherIncludePaths_.end());
    localExcludePaths_.insert(localExcludePaths_.end(), otherExcludePaths_.begin(), otherExcludePaths_.end());
  }
  removeDuplicatePaths(localIncludePaths_);
  removeDuplicatePaths(localExcludePaths_);
}
