// The query driver's plan, kept between queries: the query's path specifications and
// file-system lists as last seen (change detection), the drives and the path lists resolved from
// them, and the fingerprints that decide whether a cached root still answers (the paths
// fingerprint of the last query, the previous provider in pr_hash, the exclusion fingerprints in
// ex_hash) with the roots' walk reports (fsc_dir.report). Its lists are rebuilt only when a first
// query, changed specifications or changed file-system lists call for it.
#pragma once

#include <cstdint>
#include <string>

#include "cache/cache_log.h"
#include "cache/exclude_fingerprints.h"
#include "cache/previous_provider.h"
#include "cache/root_reports.h"
#include "paths/drive_helper.h"
#include "paths/path_helper.h"
#include "paths/resolved_path.h"
#include "walk/walk_report.h"

class FsQueryBase;

class QueryPlan {
 public:
  QueryPlan(const CacheLog& log, const char16_t* providerName);

  // pr_hash lies in cacheDir.
  void setCacheDir(const char16_t* cacheDir) { previousProvider_.setCacheDir(cacheDir); }
  // Loads the exclusion fingerprints (ex_hash) and the roots' reports kept beside the tables.
  void readFingerprints(const char16_t* exHashPath, const char16_t* reportsPath);

  // The throttle text's operator message (four integers a:b:c:d: c / (c + d) percent).
  void reportThrottle(const char* throttle);
  // On the first query: the drives, pruned by the (still empty) file-system lists, and their path
  // lists.
  void enumerateDrives(DriveHelper& driveHelper, FsQueryBase* query);
  // Takes the query's specifications and file-system lists and, when they changed (or on the
  // first query), resolves them again into roots and per-media path lists.
  void refresh(FsQueryBase* query, DriveHelper& driveHelper, PathHelper& pathHelper);
  // Check 1: whether the previous provider of the cache was this one; records this one.
  bool previousProviderMatches();
  // The paths fingerprint of the current specifications ("" for remote, all or other media).
  std::string pathsFingerprint() const;
  // Whether the roots were examined for exactly these paths by an earlier query.
  bool rootsExaminedFor(const std::string& fingerprint) const;
  // After the roots were examined: fingerprint is remembered (unless empty); firstQuery ends.
  void rootsExamined(const std::string& fingerprint);
  void queryDone() { firstQuery_ = false; }
  bool firstQuery() const { return firstQuery_; }

  // The roots of the query; the operations below name a root by its position in this list.
  const ResolvedPathList& includeRoots() const { return includeRoots_; }
  // The direct walk of a root on a remote or other drive: its includes and excludes.
  void prepareDirectWalk(size_t root);
  const PathList& entryIncludes() const { return entryIncludePaths_; }
  const PathList& entryExcludes() const { return entryExcludePaths_; }
  void endDirectWalk();
  // The build of a cache root: its includes (always empty) and its excludes, sorted.
  void prepareBuild(size_t root, bool cacheRemoteDrives);
  const PathList& buildIncludes() const { return buildIncludePaths_; }
  const PathList& buildExcludes() const { return buildExcludePaths_; }
  // Check 3: whether the root's exclusions are those it was built with.
  bool exclusionsUnchanged(size_t root);
  // After a successful build of the root: its exclusions and its report, written to their files.
  void recordBuild(size_t root, const WalkReport& report, const char16_t* exHashPath,
                   const char16_t* reportsPath);
  // After a build of the root that could not read everything (its stamp is taken away, so the
  // next query builds it again): its report alone, so that the file names every root that was
  // built, whatever failed below it, and says what its last build could not see.
  void recordUnfinishedBuild(size_t root, const WalkReport& report, const char16_t* reportsPath);
  // Check 4: whether a report of the root's last build is stored.
  bool reportKnown(size_t root) const { return rootReports_.find(rootPath(root)) != nullptr; }

  // The query's report starts empty with each pass over the roots.
  void clearQueryReport() { queryReport_.clear(); }
  // Adds the report of the root at position to the query's, unless another root of the pass
  // holds that root (its report already tells of the tree below).
  void addRootReport(size_t position, const WalkReport& report, bool caseSensitive);
  // The same with the root's stored report (which must be known).
  void addStoredReport(size_t position, bool caseSensitive);
  const WalkReport& queryReport() const { return queryReport_; }
  // The include and exclude lists of extraction (local roots' paths; with cacheRemoteDrives the
  // others' too), without duplicates.
  void prepareExtraction(bool cacheRemoteDrives);
  const PathList& extractIncludes() const { return localIncludePaths_; }
  const PathList& extractExcludes() const { return localExcludePaths_; }

 private:
  // The drives pruned and their path lists: with the query's excludes on a pass that resolves
  // the query (its TCHECK2 messages), with the kept specifications' on the first query's (null).
  void buildDrivePathLists(DriveHelper& driveHelper, FsQueryBase* query, const PathList* queryExcludes);
  void resolvePathLists(FsQueryBase* query, DriveHelper& driveHelper, PathHelper& pathHelper);
  void clearLists();
  const char16_t* rootPath(size_t root) const { return includeRoots_[root].path.text(); }
  // Whether another root of the pass holds the root at position (or is the same tree and comes
  // first): its report then already tells of the tree below.
  bool toldByAnotherRoot(size_t position, bool caseSensitive) const;
  void trace(const char* format);

  const CacheLog& log_;
  std::u16string providerName_;  // the name previousProvider_ compares with
  PreviousProvider previousProvider_;
  ExcludeFingerprints excludeFingerprints_;
  RootReports rootReports_;
  std::string pathsFingerprint_;
  WalkReport queryReport_;  // the roots of the query's last pass, told with every answer
  bool firstQuery_ = true;
  bool pathSpecsChanged_ = true;
  bool fileSystemsChanged_ = true;

  PathList includeSpecs_, excludeSpecs_;
  TextList fileSystemIncludes_, fileSystemExcludes_;
  DriveList drives_, keptDrives_;
  PathList allDrivePaths_, keptDrivePaths_, droppedDrivePaths_;
  // The outputs of the resolver, as the description keeps them; nothing reads includeUnresolved,
  // excludeRoots, excludeExcluded, excludeUnresolved and accumulatedRoots after they are made.
  ResolvedPathList includeRoots_, includeResolved_, includeExcluded_, includeUnresolved_;
  ResolvedPathList excludeRoots_, excludeResolved_, excludeExcluded_, excludeUnresolved_;
  ResolvedPathList accumulatedRoots_;
  PathList localIncludePaths_, localExcludePaths_, otherIncludePaths_, otherExcludePaths_;
  PathList entryIncludePaths_, entryExcludePaths_, buildIncludePaths_, buildExcludePaths_;
};
