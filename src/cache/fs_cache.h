// The cache object: the persistent database of directories and files that the provider answers
// queries from, in one cache folder. It is made of parts that own their state:
//   CacheFiles       the tables (fsc_dir, fsc_fil) and their cursors, the counter and update
//                    marker files, the named mutex that serialises the processes using the folder
//   CacheSearch      the variables and compiled criteria the tables are searched with
//   QueryPlan        the query driver's lists and change detection, the validity fingerprints
//                    (ex_hash, pr_hash) and the roots' walk reports (fsc_dir.report)
//   TreeBuilder      the build of a root's tree, the removal of a stale one, the build's counters
//   ResultExtractor  the answer from the tables, with its memo of directory names
// all over one CacheSettings value, and drives them in the query driver (query_driver.cpp).
//
// FS_Cache::make answers the whole object or a failure code, never a half-made one. The provider
// uses it in this order: make; on the first query lock, then create(FS_CACHE_OPEN_ALWAYS), and
// runQuery for every query; shutdown/reset: lock, create(FS_CACHE_CREATE), close,
// removeCacheFiles; destruction: close, compact, unlock.
//
// Every operation answers a result code of cache_codes.h or a boolean; none throws but for lack
// of memory inside the standard containers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "cache/cache_codes.h"
#include "cache/cache_files.h"
#include "cache/cache_log.h"
#include "cache/cache_options.h"
#include "cache/cache_search.h"
#include "cache/query_plan.h"
#include "cache/result_extractor.h"
#include "cache/tree_builder.h"
#include "paths/resolved_path.h"
#include "walk/walk_report.h"
#include "walk/walk_scope.h"

class FS_Table;
class FsQueryBase;
class FsResultsBase;
struct FsHostOptions;

// What a cache object is made of. The texts are copied (the caller keeps its own); hostOptions
// (null: none) is read while the object is made, but for its checksum filter, which the object
// keeps (not owned).
struct CacheSetup {
  const char16_t* directoriesTableName = nullptr;
  const char16_t* filesTableName = nullptr;
  const char16_t* cacheDirectory = nullptr;
  bool compressed = true;    // the table option handed to every table
  bool cacheChecker = true;  // an update marker file tells the next process of an interrupted use
  const FsHostOptions* hostOptions = nullptr;
  const char16_t* providerName = nullptr;  // recorded in pr_hash; a cache of another is built again
  CacheOptions options;
};

class FS_Cache final {
 public:
  // Makes the cache object of setup: resolves the cache directory to its absolute form, names
  // and makes the cache's mutex, makes the variables and compiles the criteria, and settles the
  // options (cache_options.h). CACHE_SUCCESS with *cache the object; CACHE_FAILURE with *cache
  // empty when a step fails (a null name or directory, memory, a directory path that cannot be
  // resolved, a mutex that cannot be made), with the step's traceMAX message as
  // "FS_CacheBase::FS_CacheBase". Nothing in the cache folder is touched.
  static int32_t make(const CacheSetup& setup, std::unique_ptr<FS_Cache>* cache);
  ~FS_Cache();
  FS_Cache(const FS_Cache&) = delete;
  FS_Cache& operator=(const FS_Cache&) = delete;

  // Waits for the cache's mutex: CACHE_SUCCESS, CACHE_LOCK_TIMEOUT or CACHE_FAILURE. First the cache
  // folder must pass the platform's check (a real folder of the user or the administrators that
  // nobody else can change, folder_check.h): a refused folder answers CACHE_FAILURE, with the
  // refusal in the log at traceMIN, and nothing in it is touched (the mutex's lock file lives
  // there too).
  int32_t lock(uint32_t timeoutMs) { return files_.lock(timeoutMs); }
  void unlock() { files_.unlock(); }
  // Creates or opens the tables by disposition (timeoutMs is only logged): CACHE_SUCCESS,
  // CACHE_ALREADY_OPENED after an earlier success, or CACHE_FAILURE. Loads the exclusion
  // fingerprints and the roots' reports whatever the outcome, but for a cache folder that fails
  // the check (made when lock has not made it), which answers CACHE_FAILURE and reads nothing.
  int32_t create(uint32_t timeoutMs, int32_t disposition);
  // Closes both tables; deletes the cache's files when the cache is marked for discarding,
  // else ends the update marker. Always true.
  bool close();
  // Compacts both (closed) tables; false, with the cache marked, when the update marker shows
  // an interrupted use or a table cannot be compacted.
  bool compact() { return files_.compact(); }
  // Deletes both tables' files, the counter, the roots' reports and ex_hash; true when both
  // tables' files went.
  bool removeCacheFiles() { return files_.removeFiles(); }
  // Answers one query (executeQueryCacheOnlyEx) when the cache is open and not marked;
  // CACHE_INVALID otherwise. A build time-out or an inconsistency marks the cache.
  int32_t runQuery(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs, uint32_t maxCacheAge);
  // Drops the tree whose root row is path (Windows form, compared exactly): its walk report and,
  // unless keepRows (a tree inside another tree, whose rows are that tree's too), its rows, so
  // that the next query of the path builds it. *found: the cache held such a tree (a reported or
  // stamped root row). CACHE_SUCCESS; CACHE_INVALID when the cache is not open or marked, or
  // its rows contradict each other (the cache is then marked for discarding).
  int32_t forgetTree(const char16_t* path, bool keepRows, bool* found);

  // --- State for tests and tools ---------------------------------------------------------
  bool discardOnClose() const { return files_.discardOnClose(); }
  uint32_t directoriesIndex() const { return files_.directoriesIndex(); }
  // What the roots of the last query's pass could not see.
  const WalkReport& queryReport() const { return plan_.queryReport(); }
  // The walk the last query's extraction took.
  ResultExtractor::Walk lastExtractionWalk() const { return extractor_.lastWalk(); }
  const char16_t* mutexName() const { return files_.mutexName(); }
  const char* name() const { return log_.name; }
  FS_Table* directoriesTable() const { return files_.directoriesTable(); }
  FS_Table* filesTable() const { return files_.filesTable(); }

 private:
  friend class CacheEngineProbe;  // tests reach the steps below through it

  // What one query asks, read from the host's query object once.
  struct QueryTerms {
    const char16_t* criteria = nullptr;  // the host's text, valid during the query
    bool caseSensitive = false;
    int32_t budgetMs = 0;     // of each build and of the extraction (walk_scope.h)
    uint32_t oldestTime = 0;  // a cached root scanned before this (seconds since 1970) is stale
  };

  // The parts over folder and search; settings are the object's for its life.
  FS_Cache(const CacheSettings& settings, CacheFolder folder, std::unique_ptr<CacheSearch> search,
           const char16_t* providerName);

  // --- The query driver (query_driver.cpp) ------------------------------------------------
  int32_t executeQueryCacheOnlyEx(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs,
                                  uint32_t maxCacheAge);
  // Once per thread: WOW64 redirection off (the thread-local slot marks the thread).
  void prepareThread();
  bool criteriaMalformed(const char16_t* criteria, bool caseSensitive);
  int32_t runRootLoop(FsResultsBase* results, const QueryTerms& terms, bool valid);
  int32_t walkDirectly(FsResultsBase* results, const QueryTerms& terms, size_t position);
  // Check 2 of a cache root: valid carries check 1's (or the last root's) verdict in.
  bool freshEnough(const std::optional<DirectoryRow>& found, uint32_t oldestTime, bool valid);
  // Checks 3 and 4 of the cache root at position, to be built with build's scope.
  bool builtAsBefore(size_t position, const WalkScope& build, bool valid);
  int32_t visitCacheRoot(const QueryTerms& terms, size_t position, bool* valid, bool* scannedAny);
  // Whether the stale root at position, found in the tables with a valid provider, may be
  // refreshed in place: the setting is on, its exclusions (build's) are unchanged and its report
  // is known (its age alone made it stale).
  bool refreshable(size_t position, const WalkScope& build);
  // Removes the stale tree (found: its root row) unless it is refreshed in place, builds the
  // root within build and records the outcome.
  int32_t rebuildRoot(size_t position, const std::optional<DirectoryRow>& found, const WalkScope& build,
                      bool inPlace, bool* valid);
  // The operator messages of the query's report (host/log_messages.h), and of the includes that
  // no drive of the query serves.
  void logQueryReport();
  // The root at position is no directory the walk can enter: said at traceMIN when an include
  // named it (FS_MSG_ROOT_NOT_ENTERED), and the roots are examined again by the next query.
  void noteRootNotEntered(size_t position);
  // --- The flat roots, a directory alone each (flat_roots.cpp) ------------------------------
  // Lists every flat root of the plan one level deep into results, with every query (no tree is
  // stored for them): CACHE_SUCCESS, or QUERY_TIMEOUT when the budget ran out.
  int32_t walkFlatRoots(FsResultsBase* results, const QueryTerms& terms);
  int32_t walkFlatRoot(FsResultsBase* results, const QueryTerms& terms, size_t position);

  CacheLog log_;
  const CacheSettings settings_;
  std::unique_ptr<CacheSearch> search_;
  CacheFiles files_;
  QueryPlan plan_;
  TreeBuilder builder_;
  bool rootNotEntered_ = false;  // a root of the current pass was no directory
  WalkReport flatReport_;        // what the flat walks of the current query could not see
  ResultExtractor extractor_;
  bool opened_ = false;  // create succeeded once; never reset
  int tlsSlot_ = -1;
};
