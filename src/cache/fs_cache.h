// The cache object: the persistent database of directories and files that the provider answers
// queries from. It owns the two tables in one cache directory (fsc_dir, fsc_fil), the named
// mutex that serialises the processes using that directory, the counter and update-marker
// files, the variables and compiled criteria the tables are searched with, and the query
// driver's state between queries.
//
// The provider uses it in this order: construction; on the first query lock, then
// create(FS_CACHE_OPEN_ALWAYS), and runQuery for every query; shutdown/reset: lock,
// create(FS_CACHE_CREATE), close, removeCacheFiles; destruction: close, compact, unlock.
//
// Files in the cache directory besides the tables' own:
//   <dir>\fsc_dir.counter  4 bytes: the last directory ID handed out, little-endian u32
//   <dir>\fsc_dir.cuflag   empty: present while the cache is in use; found by the next open, it
//                          means a process stopped with the cache open, which is then discarded
//   <dir>\ex_hash          exclusion fingerprints per cached root (exclude_fingerprints.h)
//   <dir>\pr_hash          digest of the provider that used the cache last (previous_provider.h)
//   <dir>\fsc_dir.report   what the build of each cached root could not see (root_reports.h)
//
// Every operation answers a result code of cache_codes.h or a boolean; none throws but for lack
// of memory inside the standard containers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "cache/cache_codes.h"
#include "cache/exclude_fingerprints.h"
#include "cache/previous_provider.h"
#include "cache/root_reports.h"
#include "record/field_list.h"
#include "walk/walk_report.h"
#include "paths/drive_helper.h"
#include "paths/path_helper.h"
#include "paths/resolved_path.h"
#include "criteria/criteria_evaluator.h"
#include "criteria/criteria_value.h"

class AbstractMutex;
class CcLogWrapper;
class FS_RecordSet;
class FS_Table;
class FsQueryBase;
class FsResultsBase;
struct FsChecksumFilter;
struct FsFindData;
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

  // Waits for the cache's mutex: SUCCESS, CACHE_LOCK_TIMEOUT or CACHE_FAILURE. First the cache
  // folder must pass the platform's check (a real folder of the user or the administrators that
  // nobody else can change, folder_check.h): a refused folder answers CACHE_FAILURE, with the
  // refusal in the log at traceMIN, and nothing in it is touched (the mutex's lock file lives
  // there too).
  int32_t lock(uint32_t timeoutMs);
  void unlock();
  // Creates or opens the tables by disposition (timeoutMs is only logged): SUCCESS,
  // CACHE_ALREADY_OPENED after an earlier success, or CACHE_FAILURE. Loads the exclusion
  // fingerprints whatever the outcome, but for a cache folder that fails the check (made when
  // lock has not made it), which answers CACHE_FAILURE and reads nothing.
  int32_t create(uint32_t timeoutMs, int32_t disposition);
  // Closes both tables; deletes the cache's files when the cache is marked for discarding,
  // else ends the update marker. Always true.
  bool close();
  // Compacts both (closed) tables; false, with the cache marked, when the update marker shows
  // an interrupted use or a table cannot be compacted.
  bool compact();
  // Deletes both tables' files, the counter, the roots' reports and ex_hash; true when both
  // tables' files went.
  bool removeCacheFiles();
  // Answers one query (executeQueryCacheOnlyEx) when the cache is open and not marked;
  // CACHE_INVALID otherwise. A build time-out or an inconsistency marks the cache.
  int32_t runQuery(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs, uint32_t maxCacheAge);

  // --- State for tests and tools ---------------------------------------------------------
  bool initialised() const { return initialised_; }
  bool opened() const { return opened_; }
  bool discardOnClose() const { return discardOnClose_; }
  uint32_t directoriesIndex() const { return directoriesIndex_; }
  uint32_t directoriesScanned() const { return directoriesScanned_; }
  uint32_t filesScanned() const { return filesScanned_; }
  // What the last build could not see, and what the roots of the last query's pass could not.
  const WalkReport& buildReport() const { return buildReport_; }
  const WalkReport& queryReport() const { return queryReport_; }
  const char16_t* cacheDir() const { return cacheDir_; }
  const char16_t* mutexName() const { return mutexName_; }
  const char* name() const { return name_; }
  FS_Table* directoriesTable() const { return directoriesTable_; }
  FS_Table* filesTable() const { return filesTable_; }

 protected:
  void setName(const char* name) { name_ = name; }

 private:
  friend class CacheEngineProbe;  // tests reach the steps below through it
  friend class CacheBuildWalk;    // the build's walk writes the rows

  // --- The cache folder (cache_folder.cpp) -------------------------------------------------
  // Whether the cache folder passed the platform's check (asked once it passed; again after each
  // refusal, which is logged at traceMIN as operation fn's).
  bool cacheFolderUsable(const char* fn);

  // --- Files and tables (cache_files.cpp) --------------------------------------------------
  bool createTables();
  bool createFilesTable(FS_Table** slot, const char16_t* tableName);
  bool createDirectoriesTable(FS_Table** slot, const char16_t* tableName);
  bool openCache();
  bool openTable(FS_Table** slot, const char16_t* tableName);
  void openRecordSets();
  void beginCacheUpdate();
  void endCacheUpdate();
  bool insideCacheUpdate();
  bool writeCounter();
  bool readCounter(uint32_t* value);
  std::u16string sideFilePath(const char16_t* suffix) const;
  void deleteSideFiles();
  void releaseTables();
  void closeScannedDirsLogIfOpen();

  // --- The query driver (query_driver.cpp) ------------------------------------------------
  int32_t executeQueryCacheOnlyEx(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs,
                                  uint32_t maxCacheAge);
  void reportThrottle(const char* throttle);
  bool criteriaMalformed(const char16_t* criteria, bool caseSensitive);
  void buildDrivePathLists(DriveHelper& driveHelper, FsQueryBase* query, const PathList& excludes,
                           bool secondPass);
  void resolvePathLists(FsQueryBase* query, DriveHelper& driveHelper, PathHelper& pathHelper);
  int32_t runRootLoop(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs, uint32_t oldestTime,
                      bool valid);
  int32_t walkDirectly(FsResultsBase* results, FsQueryBase* query, const ResolvedPath& entry,
                       size_t position);
  int32_t visitCacheRoot(FsQueryBase* query, const ResolvedPath& entry, size_t position, uint32_t timeoutMs,
                         uint32_t oldestTime, bool* valid, bool* scannedAny);
  void writeBuildSummary(int64_t startSeconds);
  void markTreeStale(const char16_t* path, bool caseSensitive);
  // Adds the report of the root at position to the query's, unless another root of the pass
  // holds that root (its report already tells of the tree below).
  void addRootReport(size_t position, const WalkReport& report, bool caseSensitive);
  // The operator messages of the query's report (walk_report_messages.h).
  void logQueryReport();

  // --- Build and scan (cache_build.cpp) ---------------------------------------------------
  int32_t build(FsQueryBase* query, const ResolvedPath& root, FS_RecordSet* directoriesSet,
                uint32_t& directoriesIndex, FS_RecordSet* filesSet, FS_RecordSet* directoriesSet2,
                const PathList& includes, const PathList& excludes, bool caseSensitive, uint32_t timeoutMs);
  // Walks entry (whose row's ID is parentId) into the tables with the directory walker.
  int32_t scan(FsQueryBase* query, const ResolvedPath& entry, uint32_t parentId, const PathList& includes,
               const PathList& excludes, bool caseSensitive, int32_t budgetMs, int32_t traceDepth);
  void storeFile(FsQueryBase* query, FS_RecordSet* filesSet, const char16_t* prefix, const FsFindData& entry,
                 uint32_t parentId);
  bool insertDirectoryRow(FS_RecordSet* directoriesSet, uint32_t id, const char16_t* name,
                          const char16_t* shortName, uint32_t parentId, uint32_t creationTime);
  void removeTree(FS_Table* directoriesTable, FS_Table* filesTable, uint32_t directoryId);
  void removeFiles(FS_Table* filesTable, uint32_t directoryId);
  bool findDirectory(FS_RecordSet* directoriesSet, FS_RecordSet* directoriesSet2, const char16_t* path,
                     bool caseSensitive);
  // Selects on set the rows whose column equals value: the variable the criteria compare with
  // and the index key are set to value. Answers the variable (a nested selection may change it).
  Field* selectByNumber(FS_RecordSet* set, CriteriaEvaluator* criteria, const char16_t* variable,
                        const char16_t* column, uint32_t value);
  // Selects the directory row of id and loads it; false when there is none.
  bool selectById(FS_RecordSet* set, uint32_t id);
  // Remembers a row that could not be written (the query then fails and the cache is
  // discarded: a table that misses rows must not answer later queries). Answers written.
  bool noteWrite(bool written) {
    if (!written) rowWriteFailed_ = true;
    return written;
  }
  // Remembers a walk of set that stopped at a record it could not read (damage): the query then
  // fails and the cache is discarded instead of answering from what is left.
  void noteRead(const FS_RecordSet* set);

  // --- Extraction (cache_extract.cpp) -------------------------------------------------------
  int32_t extractResults(FsResultsBase* results, const char16_t* criteria, const PathList& includes,
                         const PathList& excludes, FS_RecordSet* filesSet, FS_RecordSet* directoriesSet,
                         bool caseSensitive, uint32_t timeoutMs);
  bool findPathById(FS_RecordSet* directoriesSet, uint32_t id, char16_t* out, size_t units);
  bool checksumFilterAccepts(FS_RecordSet* filesSet, const char16_t* directory);
  void clearPathIdMemo();

  // Tables are compacted when more than this share of their records is dead.
  static constexpr int32_t kCompactThresholdPercent = 30;
  // A counter at or above this (95 % of the 32-bit range) makes the cache corrupt.
  static constexpr uint32_t kDirectoriesIndexLimit = 4080218932u;

  // Members, in the order the cache object keeps them.
  AbstractMutex* accessMutex_ = nullptr;
  FILE* scannedDirsLog_ = nullptr;
  FS_Table* filesTable_ = nullptr;
  FS_RecordSet* filesSet_ = nullptr;
  char16_t* filesTableName_ = nullptr;  // zytm_malloc
  uint32_t directoriesIndex_ = 0;
  FS_Table* directoriesTable_ = nullptr;
  FS_RecordSet* directoriesSet_ = nullptr;
  FS_RecordSet* directoriesSet2_ = nullptr;
  char16_t* directoriesTableName_ = nullptr;  // zytm_malloc
  char16_t* cacheDir_ = nullptr;              // zytm_malloc
  char16_t* mutexName_ = nullptr;             // zytm_malloc
  bool initialised_ = false;
  bool opened_ = false;
  bool discardOnClose_ = false;
  bool compressed_ = false;
  bool cacheChecker_ = false;
  // Directory ID -> (PATHNAME, zytm_malloc copy; PARENTID).
  std::map<uint32_t, std::pair<char16_t*, uint32_t>> pathIdMemo_;
  std::unique_ptr<FieldList> variables_;
  std::unique_ptr<CriteriaEvaluator> byPathId_, byParentId_, byId_, byAnyPathName_, byPathName_,
      byAnyFileName_, byFileName_;
  CriteriaValue indexKey_;
  ExcludeFingerprints excludeFingerprints_;
  char16_t* exHashPath_ = nullptr;  // zytm_malloc
  std::string pathsFingerprint_;
  bool firstQuery_ = true;
  bool pathSpecsChanged_ = true;
  bool fileSystemsChanged_ = true;
  CcLogWrapper* logger_ = nullptr;
  PreviousProvider previousProvider_;
  std::u16string providerName_;  // the name previousProvider_ compares with
  const char* name_ = "FS_CacheBase";
  uint32_t optionsWord_ = 0;
  uint32_t directoriesScanned_ = 0;
  uint32_t filesScanned_ = 0;
  WalkReport buildReport_;  // the current (or last) build's; build clears it, the driver reads it
  WalkReport queryReport_;  // the roots of the query's last pass, told with every answer
  RootReports rootReports_;
  const FsChecksumFilter* checksumFilter_ = nullptr;
  bool checksumsWanted_ = false;
  bool cacheRemoteDrives_ = false;
  int tlsSlot_ = -1;
  bool rowWriteFailed_ = false;
  bool tableDamaged_ = false;
  bool folderTrusted_ = false;  // the cache folder passed the check

  // The query driver's lists, kept between queries.
  PathList includeSpecs_, excludeSpecs_;
  TextList fileSystemIncludes_, fileSystemExcludes_;
  DriveList drives_, keptDrives_;
  PathList allDrivePaths_, keptDrivePaths_, droppedDrivePaths_;
  ResolvedPathList includeRoots_, includeResolved_, includeExcluded_, includeUnresolved_;
  ResolvedPathList excludeRoots_, excludeResolved_, excludeExcluded_, excludeUnresolved_;
  ResolvedPathList accumulatedRoots_;
  PathList localIncludePaths_, localExcludePaths_, otherIncludePaths_, otherExcludePaths_;
  PathList entryIncludePaths_, entryExcludePaths_, buildIncludePaths_, buildExcludePaths_;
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
