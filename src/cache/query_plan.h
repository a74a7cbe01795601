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
#include "paths/path_rules.h"
#include "paths/resolved_path.h"
#include "walk/walk_report.h"
#include "walk/walk_scope.h"

class FsQueryBase;

class QueryPlan {
 public:
  // The plan of the cache in cacheDir (which holds pr_hash) for the provider providerName;
  // cacheRemoteDrives: the cache answers roots on remote and other drives too, which it then
  // builds and extracts as it does those of the local drives; flatWalks: a directory asked for
  // alone is listed by a walk of its own (flatRoot), which a cache that keeps checksums does not
  // do (its trees are where the checksums are computed).
  QueryPlan(const CacheLog& log, const char16_t* providerName, const char16_t* cacheDir,
            bool cacheRemoteDrives, bool flatWalks);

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
  // The scope of the direct walk of a root on a remote or other drive: the includes and the
  // excludes of the query on its drive, and the excludes below it.
  WalkScope forDirectWalk(size_t root, bool caseSensitive, int32_t budgetMs) const;
  // Whether the root at position is a directory alone (not recursive) that the cache would
  // answer, held by no recursive root of the query: it is listed by a walk of its own, one
  // level deep, which neither builds a tree nor reads one (a tree is always of a whole
  // directory tree, and building one for a directory alone would walk everything below it).
  bool flatRoot(size_t root) const;
  // The scope of the walk of a flat root: the root alone, and every resolved exclude.
  WalkScope forFlatWalk(size_t root, bool caseSensitive, int32_t budgetMs) const;
  // Whether a query path named the root at position on its own drive (not through a wildcard
  // drive or a media drive token): such a root is said when it is no directory.
  bool rootNamed(size_t root) const;
  // The includes naming a drive of their own that resolved on no kept drive of the query's media.
  const PathList& unservedIncludes() const { return unservedIncludes_; }
  // The scope of the build of a cache root: no includes (every file of its tree is stored) and
  // the excludes below it, sorted.
  WalkScope forBuild(size_t root, bool caseSensitive, int32_t budgetMs) const;
  // Check 3: whether the root's exclusions (its build's) are those it was built with.
  bool exclusionsUnchanged(size_t root, const PathList& excludes);
  // After a successful build of the root with excludes: its exclusions and its report, written
  // to their files.
  void recordBuild(size_t root, const PathList& excludes, const WalkReport& report,
                   const char16_t* exHashPath, const char16_t* reportsPath);
  // After a build of the root that could not read everything (its stamp is taken away, so the
  // next query builds it again): its report alone, so that the file names every root that was
  // built, whatever failed below it, and says what its last build could not see.
  void recordUnfinishedBuild(size_t root, const WalkReport& report, const char16_t* reportsPath);
  // A tree dropped from the cache: its report goes (the file at reportsPath is rewritten), and
  // the next query examines its roots again. False when no report of rootPath was stored.
  bool forgetRoot(const char16_t* rootPath, const char16_t* reportsPath);
  // Check 4: whether a report of the root's last build is stored.
  // The root at position is the cached directory spelled stored (the same path under its
  // drive's name rule, spelled as the listings spell it): its fingerprints and reports are kept
  // under that spelling, so that a query in another case of a folding volume finds them.
  void spellRootAs(size_t position, const std::u16string& stored);
  bool reportKnown(size_t root) const { return rootReports_.find(rootPath(root)) != nullptr; }

  // The query's report starts empty with each pass over the roots.
  void clearQueryReport() { queryReport_.clear(); }
  // Adds the report of the root at position to the query's, unless another root of the pass
  // holds that root (its report already tells of the tree below); of its paths, only those the
  // query's includes reach (withinIncludes) are the query's.
  void addRootReport(size_t position, const WalkReport& report);
  // The same with the root's stored report (which must be known).
  void addStoredReport(size_t position);
  const WalkReport& queryReport() const { return queryReport_; }
  // The scope of extraction: the resolved include and exclude paths on the local drives (the
  // includes on the other drives too when the cache answers them), without duplicates, and
  // without the flat roots, which their own walks list.
  WalkScope forExtraction(bool caseSensitive, int32_t budgetMs) const;

 private:
  // The drives pruned and their path lists: with the query's excludes on a pass that resolves
  // the query (its TCHECK2 messages), with the kept specifications' on the first query's (null).
  void buildDrivePathLists(DriveHelper& driveHelper, FsQueryBase* query, const PathList* queryExcludes);
  void resolvePathLists(FsQueryBase* query, DriveHelper& driveHelper, PathHelper& pathHelper);
  void clearLists();
  // The root's path as its fingerprints and reports are kept: as the cache's rows spell it once
  // spellRootAs said so, else as the query gave it.
  const char16_t* rootPath(size_t root) const {
    return root < rootSpellings_.size() && !rootSpellings_[root].empty() ? rootSpellings_[root].c_str()
                                                                         : includeRoots_[root].path.text();
  }
  // Whether another root of the pass holds the root at position (or is the same tree and comes
  // first): its report then already tells of the tree below.
  bool toldByAnotherRoot(size_t position) const;
  // Whether include is the resolved entry of a flat root (flatRoot), which extraction leaves to
  // that root's walk.
  bool flatInclude(const PathItem& include) const;
  // Whether a path the walk could not see bears on the query: it lies within a resolved include
  // (by the include's own recursive flag), or is the fixed directory above an include's first
  // wildcard or one of its ancestors (so that it hides what the include asks for). A root of a
  // wildcard include (C:\probe\ of C:\probe\t*) holds directories no include asks for.
  bool withinIncludes(const std::u16string& path) const;
  // The part of report that bears on the query. A kind whose paths were all kept is counted
  // anew from those within the includes; one with more than were kept keeps its count (what
  // was not kept cannot be placed, and is not hidden).
  WalkReport withinIncludes(const WalkReport& report) const;
  void trace(const char* format) const;

  const CacheLog& log_;
  const bool cacheRemoteDrives_;
  const bool flatWalks_;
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
  PathRules names_;                            // the name rule of each drive of drives_
  std::vector<std::u16string> rootSpellings_;  // per include root: its rows' spelling, or empty
  PathList allDrivePaths_, keptDrivePaths_, droppedDrivePaths_;
  // The outputs of the resolver that the plan reads: the roots and the resolved paths of the
  // includes, the includes it leaves out (pathResolver leaves the list empty) and the resolved
  // paths of the excludes.
  ResolvedPathList includeRoots_, includeResolved_, includeExcluded_, excludeResolved_;
  // The resolved includes on the local drives and on the others, and the local excludes.
  PathList localIncludePaths_, otherIncludePaths_, localExcludePaths_;
  // What the resolver told of the includes (ResolverNotes).
  ResolvedPathList namedRoots_;
  PathList unservedIncludes_;
};
