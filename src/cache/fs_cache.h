// The cache object: the persistent database of directories and files that the provider answers
// queries from, in one cache folder. It is made of parts that own their state:
//   CacheFiles       the tables (fsc_dir, fsc_fil) and their cursors, the counter and update
//                    marker files, the named mutex that serialises the processes using the folder
//   CacheSearch      the variables and compiled criteria the tables are searched with
//   QueryPlan        the query driver's lists and change detection, the validity fingerprints
//                    (ex_hash, pr_hash) and the roots' walk reports (fsc_dir.report)
//   TreeBuilder      the build of a root's tree, the removal of a stale one, the build's counters
//   ResultExtractor  the answer from the tables, with its memo of directory names
// and drives them in the query driver (query_driver.cpp).
//
// The provider uses it in this order: construction; on the first query lock, then
// create(FS_CACHE_OPEN_ALWAYS), and runQuery for every query; shutdown/reset: lock,
// create(FS_CACHE_CREATE), close, removeCacheFiles; destruction: close, compact, unlock.
//
// Every operation answers a result code of cache_codes.h or a boolean; none throws but for lack
// of memory inside the standard containers.
#pragma once

#include <cstdint>
#include <memory>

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

class FS_Table;
class FsQueryBase;
class FsResultsBase;
struct FsHostOptions;

class FS_CacheBase {
 public:
  // Copies the three texts (the caller keeps its own). Resolves cacheDirectory to its absolute
  // form, names and creates the cache's mutex, makes the variables and compiles the criteria.
  // A step that fails leaves an object that is not initialised: its operations answer
  // CACHE_FAILURE, CACHE_INVALID or false. options is read here only (null: no options).
  FS_CacheBase(const char16_t* directoriesTableName, const char16_t* filesTableName,
               const char16_t* cacheDirectory, bool compressed, bool cacheChecker,
               const FsHostOptions* options, const char16_t* providerName);
  ~FS_CacheBase();
  FS_CacheBase(const FS_CacheBase&) = delete;
  FS_CacheBase& operator=(const FS_CacheBase&) = delete;

  // Whether scan stores the row of the file named longName.
  virtual bool acceptFile(FsQueryBase* query, const char16_t* longName) = 0;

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
  bool compact();
  // Deletes both tables' files, the counter, the roots' reports and ex_hash; true when both
  // tables' files went.
  bool removeCacheFiles() { return files_.removeFiles(); }
  // Answers one query (executeQueryCacheOnlyEx) when the cache is open and not marked;
  // CACHE_INVALID otherwise. A build time-out or an inconsistency marks the cache.
  int32_t runQuery(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs, uint32_t maxCacheAge);

  // The options the provider hands the cache (the pool of the files table's walk); the
  // defaults of CacheOptions until it does.
  void setOptions(const CacheOptions& options) { extractor_.setOptions(options); }
  const CacheOptions& options() const { return extractor_.options(); }

  // --- State for tests and tools ---------------------------------------------------------
  bool initialised() const { return initialised_; }
  bool opened() const { return opened_; }
  bool discardOnClose() const { return files_.discardOnClose(); }
  uint32_t directoriesIndex() const { return files_.directoriesIndex(); }
  uint32_t directoriesScanned() const { return builder_.directoriesScanned(); }
  uint32_t filesScanned() const { return builder_.filesScanned(); }
  // What the last build could not see, and what the roots of the last query's pass could not.
  const WalkReport& buildReport() const { return builder_.report(); }
  // Threads that list directories during a build and hash the integrity record (the "threads"
  // key); 1 works on the query thread alone. The stored files are the same for any number.
  void setBuildThreads(unsigned threads) {
    builder_.setListingThreads(threads);
    files_.setHashThreads(threads);
  }
  // A root found only too old (the "refreshInPlace" key) is refreshed in place, its rows
  // changed where the disk changed, instead of removed and built again; a cache that keeps
  // checksums always builds again. Off by default.
  void setRefreshInPlace(bool inPlace) { refreshInPlace_ = inPlace; }
  const WalkReport& queryReport() const { return plan_.queryReport(); }
  // The walk the last query's extraction took.
  ResultExtractor::Walk lastExtractionWalk() const { return extractor_.lastWalk(); }
  const char16_t* cacheDir() const { return files_.cacheDir(); }
  const char16_t* mutexName() const { return files_.mutexName(); }
  const char* name() const { return log_.name; }
  FS_Table* directoriesTable() const { return files_.directoriesTable(); }
  FS_Table* filesTable() const { return files_.filesTable(); }

 protected:
  void setName(const char* name) { log_.name = name; }

 private:
  friend class CacheEngineProbe;  // tests reach the steps below through it

  // --- The query driver (query_driver.cpp) ------------------------------------------------
  int32_t executeQueryCacheOnlyEx(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs,
                                  uint32_t maxCacheAge);
  // Once per thread: WOW64 redirection off (the thread-local slot marks the thread).
  void prepareThread();
  bool criteriaMalformed(const char16_t* criteria, bool caseSensitive);
  int32_t runRootLoop(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs, uint32_t oldestTime,
                      bool valid);
  int32_t walkDirectly(FsResultsBase* results, FsQueryBase* query, const ResolvedPath& entry,
                       size_t position);
  // Checks 2 to 4 of a cache root found in the tables; valid carries check 1's (or the last
  // root's) verdict in.
  bool rootStillValid(size_t position, bool found, uint32_t oldestTime, bool valid);
  int32_t visitCacheRoot(FsQueryBase* query, const ResolvedPath& entry, size_t position, uint32_t timeoutMs,
                         uint32_t oldestTime, bool* valid, bool* scannedAny);
  // Whether the stale root at position, found in the tables with a valid provider, may be
  // refreshed in place: the key is on, no checksums are kept, its exclusions are unchanged and
  // its report is known (its age alone made it stale).
  bool refreshable(size_t position);
  // Removes the stale tree (when found, its root row's ID is foundId) unless it is refreshed in
  // place, builds the root and records the outcome.
  int32_t rebuildRoot(FsQueryBase* query, const ResolvedPath& entry, size_t position, uint32_t timeoutMs,
                      bool found, uint32_t foundId, bool inPlace, bool* valid);
  // The operator messages of the query's report (host/log_messages.h).
  void logQueryReport();

  CacheLog log_;
  CacheSearch search_;
  CacheFiles files_;
  QueryPlan plan_;
  TreeBuilder builder_;
  ResultExtractor extractor_;
  bool initialised_ = false;
  bool opened_ = false;  // create succeeded once; never reset
  bool refreshInPlace_ = false;
  uint32_t optionsWord_ = 0;  // named by the description; the checksums flag is derived from it
  bool cacheRemoteDrives_ = false;
  int tlsSlot_ = -1;
};

// The cache object the provider makes: every file of a listed directory is stored.
// final: the owner deletes it as an FS_Cache (the base destructor is not virtual).
class FS_Cache final : public FS_CacheBase {
 public:
  FS_Cache(const char16_t* directoriesTableName, const char16_t* filesTableName,
           const char16_t* cacheDirectory, bool compressed, bool cacheChecker, const FsHostOptions* options,
           const char16_t* providerName)
      : FS_CacheBase(directoriesTableName, filesTableName, cacheDirectory, compressed, cacheChecker, options,
                     providerName) {
    setName("FS_Cache");
  }

  bool acceptFile(FsQueryBase* query, const char16_t* longName) override { return true; }
};
