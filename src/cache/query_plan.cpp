// The query driver's plan: change detection of the query's lists, the drive and path lists
// resolved from them, and the fingerprints and reports that decide whether a root is rebuilt.
#include "cache/query_plan.h"

#include <cstdio>

#include "base/text_compare.h"
#include "host/abi/fsquery_calls.h"
#include "host/failure_messages.h"
#include "host/fsquery.h"
#include "host/trace.h"
#include "paths/path_lists.h"
#include "paths/query_lists.h"

namespace {

// The function name of every message of the plan: the driver's.
const char* const DRIVER_FN = "executeQueryCacheOnlyEx";

}  // namespace

QueryPlan::QueryPlan(const CacheLog& log, const char16_t* providerName, const char16_t* cacheDir,
                     bool cacheRemoteDrives, bool flatWalks)
    : log_(log),
      cacheRemoteDrives_(cacheRemoteDrives),
      flatWalks_(flatWalks),
      providerName_(providerName ? providerName : u""),
      previousProvider_(providerName) {
  previousProvider_.setCacheDir(cacheDir);
}

// Loads what the decisions on each root are held against: the fingerprints of the excludes that
// exclusionsUnchanged compares, and the walk reports that addStoredReport repeats for a root
// answered from the cache.
void QueryPlan::readFingerprints(const char16_t* exHashPath, const char16_t* reportsPath) {
  excludeFingerprints_.readFile(exHashPath);
  rootReports_.readFile(reportsPath);
}

void QueryPlan::trace(const char* format) const {
  FS_TRACE(log_.logger, MAX, DRIVER_FN, format, log_.name, DRIVER_FN);
}

void QueryPlan::reportThrottle(const char* throttle) {
  CcLogWrapper* logger = log_.logger;
  int a = 0, b = 0;
  long c = 0, d = 0;
  // All four numbers must parse, or the text is reported as 0:0:0:0. Only the last two make the
  // percentage: "0:0:30:10" gives 30 / (30 + 10) * 100 = 75.0%.
  if (throttle && std::sscanf(throttle, "%d:%d:%ld:%ld", &a, &b, &c, &d) == 4) {
    // A zero d is reported as 100% without a division, and the test of the sum keeps a pair such
    // as -5 and 5 from dividing by zero.
    if (d != 0 && c + d != 0) {
      float percent = float(c) / float(c + d) * 100.0f;
      FS_TRACE(logger, MIN, DRIVER_FN, "IMPORTANT: %s::%s - CpuThreshold is set to: %0.1f%% (%s).", log_.name,
               DRIVER_FN, double(percent), throttle);
    } else {
      FS_TRACE(logger, MIN, DRIVER_FN, "IMPORTANT: %s::%s - CpuThreshold is set to : 100%% (%s).", log_.name,
               DRIVER_FN, throttle);
    }
  } else {
    FS_TRACE(logger, MIN, DRIVER_FN, "IMPORTANT: %s::%s - CpuThreshold is set to: 0:0:0:0", log_.name,
             DRIVER_FN);
  }
}

void QueryPlan::enumerateDrives(DriveHelper& driveHelper, FsQueryBase* query) {
  drives_.clear();
  trace("%s::%s - TCHECK buildDriveList 1");
  driveHelper.buildDriveList(drives_, mdAllDriveGroup);
  // Made from the complete drive list, before any pruning. The scopes handed out later copy these
  // rules, so the drives must be listed before a scope is asked for.
  names_ = PathRules(drives_);
  trace("%s::%s - TCHECK fileSystemDriveListPruning 1");
  buildDrivePathLists(driveHelper, query, nullptr);
}

// Runs in two passes told apart by queryExcludes. Null, from enumerateDrives, prunes with the
// excludes kept in the plan; the pass from resolvePathLists brings the excludes of the current
// query. Both start again from the whole drives_, so a drive pruned by one pass can return in the
// next.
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

// Compares the query's lists with the copies kept from the query before, and resolves the paths
// again only when one differs. On the first query there is nothing to compare with, so everything
// is copied and resolved.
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
  // Changed path specifications make this test fail without comparing the file-system lists, which
  // are then copied anew even when their texts are equal.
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
  for (PathList* list : {&localIncludePaths_, &otherIncludePaths_, &localExcludePaths_, &unservedIncludes_})
    list->clear();
  for (ResolvedPathList* list :
       {&includeRoots_, &includeResolved_, &includeExcluded_, &excludeResolved_, &namedRoots_})
    list->clear();
}

// The order matters: the drive path lists are made first, because both resolver calls read the
// kept and dropped drives, and the extracted lists come last, from what the resolver put out. The
// old results are emptied in between, so no root or path of the previous specifications survives.
void QueryPlan::resolvePathLists(FsQueryBase* query, DriveHelper& driveHelper, PathHelper& pathHelper) {
  PathList excludeCopy;
  copyPathSpecs(queryExcludePaths(query), excludeCopy);
  buildDrivePathLists(driveHelper, query, &excludeCopy);
  clearLists();
  // The resolver's outputs that nothing reads: the includes it could not resolve, and the roots,
  // the excludes it leaves out and the unresolved of the excludes.
  ResolvedPathList includeUnresolved, excludeRoots, excludeExcluded, excludeUnresolved;
  trace("%s::%s - TCHECK2 pathResolver 1");
  ResolverNotes notes;
  // The spellings are held by position in includeRoots_. Once the roots are resolved again a
  // position may mean another path, so the old spellings must go with the old roots.
  rootSpellings_.clear();
  pathHelper.pathResolver(includeSpecs_, keptDrives_, keptDrivePaths_, droppedDrivePaths_, includeRoots_,
                          includeResolved_, includeExcluded_, includeUnresolved, mdLocalDriveGroup, &notes);
  namedRoots_ = std::move(notes.namedRoots);
  unservedIncludes_ = std::move(notes.unmatched);
  trace("%s::%s - TCHECK2 pathResolver 2");
  pathHelper.pathResolver(excludeCopy, keptDrives_, keptDrivePaths_, droppedDrivePaths_, excludeRoots,
                          excludeResolved_, excludeExcluded, excludeUnresolved, mdAllDriveGroup);
  // The roots merged per drive were never read after they were made: the step is gone, its
  // message stays where the log has always shown it.
  trace("%s::%s - TCHECK2 pathDriveAccumulator");

  trace("%s::%s - TCHECK2 extractPathList 1");
  extractPathList(includeResolved_, mdLocalDriveGroup, localIncludePaths_);
  trace("%s::%s - TCHECK2 extractPathList 2");
  extractPathList(excludeResolved_, mdLocalDriveGroup, localExcludePaths_);
  trace("%s::%s - TCHECK2 extractPathList 3");
  // Remote and other drives share one list: this call and the mdOtherDriveGroup one below both add
  // to otherIncludePaths_, which clearLists emptied beforehand.
  extractPathList(includeResolved_, mdRemoteDriveGroup, otherIncludePaths_);
  trace("%s::%s - TCHECK2 extractPathList 4");
  extractPathList(includeResolved_, mdOtherDriveGroup, otherIncludePaths_);
  trace("%s::%s - TCHECK2 extractPathList 5");
}

// The stored digest is read and compared before writePrHash replaces it with this provider's own.
// Once that write succeeds, the next call finds a match, so a false answer is given once and the
// caller has to act on it then. A failed write is only traced and does not change the answer.
bool QueryPlan::previousProviderMatches() {
  bool valid = false;
  if (previousProvider_.readPrHash()) {
    if (previousProvider_.matchesPrHash(providerName_.c_str())) {
      FS_TRACE(log_.logger, MAX, DRIVER_FN, "%s::%s - (cacheValid check1) cache is valid: %s", log_.name,
               DRIVER_FN, "true");
      valid = true;
    } else {
      trace(FS_MSG_PROVIDER_DIFFERS);
    }
  } else {
    trace(FS_MSG_PROVIDER_UNKNOWN);
  }
  if (!previousProvider_.writePrHash()) trace(FS_MSG_PROVIDER_NOT_RECORDED);
  return valid;
}

std::string QueryPlan::pathsFingerprint() const {
  return getMd5OfPaths(includeSpecs_, excludeSpecs_, log_.name);
}

bool QueryPlan::rootsExaminedFor(const std::string& fingerprint) const {
  // An empty stored fingerprint means that no examination was completed, or that forgetRoot
  // cleared it; the roots are then examined whatever the query asks.
  return !pathsFingerprint_.empty() && pathsFingerprint_ == fingerprint;
}

void QueryPlan::rootsExamined(const std::string& fingerprint) {
  // An empty fingerprint is not kept, as rootsExaminedFor reads an empty one as nothing examined.
  if (!fingerprint.empty()) pathsFingerprint_ = fingerprint;
}

// The scope for a root that is walked without the cache. Includes and excludes are narrowed to
// those selected for the root's drive entry, and fillExclude then adds to the same exclude list
// from all resolved excludes. The drive excludes are gathered here on each call, since
// resolvePathLists keeps only the local ones.
WalkScope QueryPlan::forDirectWalk(size_t root, bool caseSensitive, int32_t budgetMs) const {
  const ResolvedPath& entry = includeRoots_[root];
  PathList otherExcludes;
  trace("%s::%s - TCHECK4 extractPathList 1");
  extractPathList(excludeResolved_, mdRemoteDriveGroup, otherExcludes);
  trace("%s::%s - TCHECK4 extractPathList 2");
  extractPathList(excludeResolved_, mdOtherDriveGroup, otherExcludes);
  WalkScope scope;
  selectDrivePaths(entry, otherIncludePaths_, scope.includes);
  selectDrivePaths(entry, otherExcludes, scope.excludes);
  fillExclude(entry, excludeResolved_, scope.excludes);
  scope.caseSensitive = caseSensitive;
  scope.names = names_;
  scope.budgetMs = budgetMs;
  return scope;
}

// The scope of a cached tree carries no includes: the tree is built whole apart from its excludes,
// and the includes are applied when the files are extracted.
WalkScope QueryPlan::forBuild(size_t root, bool caseSensitive, int32_t budgetMs) const {
  const ResolvedPath& entry = includeRoots_[root];
  WalkScope scope;
  trace("%s::%s - TCHECK3 extractPathList");
  extractPathList(includeExcluded_, cacheRemoteDrives_ ? mdAllDriveGroup : mdLocalDriveGroup, scope.excludes);
  trace("%s::%s - TCHECK3 fillExclude");
  fillExclude(entry, excludeResolved_, scope.excludes);
  // The same list goes to the walk, to exclusionsUnchanged and to recordBuild. Sorting gives it
  // one order, so that the order in which the excludes were collected does not make them look
  // changed.
  sortPaths(scope.excludes);
  scope.caseSensitive = caseSensitive;
  scope.names = names_;
  scope.budgetMs = budgetMs;
  return scope;
}

void QueryPlan::spellRootAs(size_t position, const std::u16string& stored) {
  const ResolvedPath& entry = includeRoots_[position];
  std::u16string asked = entry.path.text() ? entry.path.text() : u"";
  // Only another spelling of the same name is kept. A text equal to the one asked for adds
  // nothing, and one that the drive's naming rule holds to be a different name must not stand in
  // for this root.
  if (stored.empty() || stored == asked || !sameName(entry.drive.names, stored.c_str(), asked.c_str()))
    return;
  // The list stays empty until some root needs an entry, then gets one for each root. With 5 roots
  // and a first spelling at position 3, the other four entries are empty texts.
  if (rootSpellings_.size() < includeRoots_.size()) rootSpellings_.resize(includeRoots_.size());
  rootSpellings_[position] = stored;
}

bool QueryPlan::exclusionsUnchanged(size_t root, const PathList& excludes) {
  return excludeFingerprints_.compare(excludes, rootPath(root), log_.name);
}

void QueryPlan::recordBuild(size_t root, const PathList& excludes, const WalkReport& report,
                            const char16_t* exHashPath, const char16_t* reportsPath) {
  excludeFingerprints_.update(excludes, rootPath(root), exHashPath, log_.name);
  rootReports_.store(rootPath(root), report, reportsPath);
}

// Unlike recordBuild, this leaves the fingerprint of the excludes alone: only the report of what
// the broken-off walk met is stored. The driver marks the tree stale beside it, so that the next
// query builds it again.
void QueryPlan::recordUnfinishedBuild(size_t root, const WalkReport& report, const char16_t* reportsPath) {
  rootReports_.store(rootPath(root), report, reportsPath);
}

// An include with its flag set is not flat. Otherwise a root with the same text must exist and
// pass flatRoot; a root that has the text but fails it does not end the search.
bool QueryPlan::flatInclude(const PathItem& include) const {
  if (include.flag()) return false;
  for (size_t root = 0; root < includeRoots_.size(); ++root) {
    if (compareText(includeRoots_[root].path.text(), include.text(), true) == 0 && flatRoot(root))
      return true;
  }
  return false;
}

bool QueryPlan::forgetRoot(const char16_t* rootPath, const char16_t* reportsPath) {
  // Without this, a next query with the same paths would pass rootsExaminedFor and skip the root
  // loop, and the forgotten root would not be looked at.
  pathsFingerprint_.clear();
  return rootReports_.remove(rootPath, reportsPath);
}

// Keeps a directory from being reported twice when roots overlap. With C:\a at 0 and C:\a\b at 1,
// root 1 lies within root 0 but not the reverse, so root 1 is silent and root 0 reports for both.
bool QueryPlan::toldByAnotherRoot(size_t position) const {
  const char16_t* path = includeRoots_[position].path.text();
  NameRule names = includeRoots_[position].drive.names;
  for (size_t other = 0; other < includeRoots_.size(); ++other) {
    if (other == position) continue;
    PathList holder{PathItem(includeRoots_[other].path.text(), true)};
    if (!PathHelper::matchPathList(path, holder, names, true)) continue;
    // The same tree twice is told once, by its first root.
    PathList back{PathItem(path, true)};
    bool same = PathHelper::matchPathList(includeRoots_[other].path.text(), back, names, true);
    // When each root lies within the other they are the same tree, and only the lower position
    // speaks: of equal roots at 0 and 2, position 0 gets false here and position 2 gets true.
    if (!same || other < position) return true;
  }
  return false;
}

void QueryPlan::addRootReport(size_t position, const WalkReport& report) {
  if (report.empty() || toldByAnotherRoot(position)) return;
  queryReport_.add(withinIncludes(report));
}

void QueryPlan::addStoredReport(size_t position) {
  // A report must be stored for this root, as the pointer is used as it comes. The driver calls
  // this only after builtAsBefore has found the report known.
  const WalkReport* stored = rootReports_.find(rootPath(position));
  if (stored->empty() || toldByAnotherRoot(position)) return;
  queryReport_.add(withinIncludes(*stored));
}

// A path counts in two cases: an include covers it, or it lies above an include and so may hide
// files that were asked for. With the include C:\data\logs\*.txt, a directory C:\data that could
// not be listed is kept by the second test, because C:\data\logs lies below it.
bool QueryPlan::withinIncludes(const std::u16string& path) const {
  PathList above{PathItem(path.c_str(), true)};
  NameRule names = names_.of(path.c_str());
  for (const ResolvedPath& include : includeResolved_) {
    PathList one{include.path};
    if (PathHelper::matchPathList(path.c_str(), one, names, false)) return true;
    std::u16string fixed;
    PathHelper::parentOfPattern(include.path.text(), fixed);
    // "C:\data\" loses its last backslash to compare as a directory, while "C:\", just 3
    // characters long, keeps it as the root of the drive. The length test also keeps back() from
    // being called on an empty text.
    if (fixed.size() > 3 && fixed.back() == u'\\') fixed.pop_back();
    if (PathHelper::matchPathList(fixed.c_str(), above, names, true)) return true;
  }
  return false;
}

namespace {

// The paths of one kind within the includes (within says which), and its count: counted anew
// when every path of the kind was kept.
template <typename Within>
void keepWithin(uint32_t* count, std::vector<std::u16string>* paths, Within within) {
  std::vector<std::u16string> inside;
  for (const std::u16string& path : *paths)
    if (within(path)) inside.push_back(path);
  // Must come before the list is replaced. With 3 paths and a count of 3, of which 2 are inside,
  // the count becomes 2. With a count of 500 and 20 sample paths it stays 500, as the other 480
  // cannot be tested.
  if (paths->size() == *count) *count = uint32_t(inside.size());
  *paths = std::move(inside);
}

}  // namespace

WalkReport QueryPlan::withinIncludes(const WalkReport& report) const {
  // Works on a copy, so a report held in rootReports_ stays whole and can be narrowed anew for a
  // query with other includes.
  WalkReport kept = report;
  auto within = [&](const std::u16string& path) { return withinIncludes(path); };
  keepWithin(&kept.unlistedDirectories, &kept.unlistedPaths, within);
  keepWithin(&kept.longPaths, &kept.longPathSamples, within);
  keepWithin(&kept.uncheckedFiles, &kept.uncheckedSamples, within);
  return kept;
}

// A root is flat when flat walks are on, its own flag is clear and its drive is one the cache
// serves; roots on other drives are left to the direct walk. The driver skips flat roots in its
// root loop.
bool QueryPlan::flatRoot(size_t root) const {
  const ResolvedPath& entry = includeRoots_[root];
  if (!flatWalks_ || entry.path.flag() || !(cacheRemoteDrives_ || (entry.drive.type & mdLocalDriveGroup)))
    return false;
  for (const ResolvedPath& other : includeRoots_) {
    if (!other.path.flag()) continue;
    PathList holder{PathItem(other.path.text(), true)};
    if (PathHelper::matchPathList(entry.path.text(), holder, entry.drive.names, true)) return false;
  }
  return true;
}

WalkScope QueryPlan::forFlatWalk(size_t root, bool caseSensitive, int32_t budgetMs) const {
  WalkScope scope;
  scope.includes.push_back(PathItem(includeRoots_[root].path.text(), false));
  // Excludes of every drive group are passed on unfiltered, unlike in forDirectWalk and
  // forExtraction.
  for (const ResolvedPath& exclude : excludeResolved_) scope.excludes.push_back(exclude.path);
  scope.caseSensitive = caseSensitive;
  scope.names = names_;
  scope.budgetMs = budgetMs;
  return scope;
}

bool QueryPlan::rootNamed(size_t root) const {
  const ResolvedPath& entry = includeRoots_[root];
  // Path and drive must both agree. The driver uses the answer to choose how prominently it logs a
  // root that is no directory.
  for (const ResolvedPath& named : namedRoots_) {
    if (compareText(named.path.text(), entry.path.text(), true) == 0 &&
        compareText(named.drive.drive(), entry.drive.drive(), true) == 0)
      return true;
  }
  return false;
}

WalkScope QueryPlan::forExtraction(bool caseSensitive, int32_t budgetMs) const {
  WalkScope scope;
  for (const PathItem& include : localIncludePaths_) {
    // Flat includes are left out because their own walk lists them; taking them here too would ask
    // the cache for files already answered.
    if (!flatInclude(include)) scope.includes.push_back(include);
  }
  // The excludes on the other drives are only ever taken by their direct walks: a cache that
  // answers those drives builds each root without what is excluded below it.
  if (cacheRemoteDrives_) {
    for (const PathItem& include : otherIncludePaths_) {
      if (!flatInclude(include)) scope.includes.push_back(include);
    }
  }
  scope.excludes = localExcludePaths_;
  // Done after both include lists are joined, so that a path present in each is also taken once.
  removeDuplicatePaths(scope.includes);
  removeDuplicatePaths(scope.excludes);
  scope.caseSensitive = caseSensitive;
  scope.names = names_;
  scope.budgetMs = budgetMs;
  return scope;
}
