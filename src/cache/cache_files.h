// The cache's files in its folder: the two tables (fsc_dir, fsc_fil) with their three cursors,
// the counter file that keeps the last directory ID, the update marker that tells the next
// process whether this one stopped while the cache was in use, the named mutex that serialises
// the processes using the folder, and the names of the side files (ex_hash, fsc_dir.report).
//
//   <dir>\fsc_dir.counter  4 bytes: the last directory ID handed out, little-endian u32
//   <dir>\fsc_dir.cuflag   empty: present while the cache is in use; found by the next open, it
//                          means a process stopped with the cache open, which is then discarded
//   <dir>\fsc_dir.integrity  the integrity record of the tables' files (sidefiles/integrity_record.h):
//                          written when a cache whose tables changed is closed, checked when it
//                          is opened; a cache without it, or whose files differ, is discarded
//
// A reset is all or nothing: the update marker is set before the first table file is touched and
// removed after the last one went, so that a process stopped half way leaves a cache that the
// next open discards, never directory rows without their files. Every entry of the folder is
// opened the platform's safe way (no link followed, no wait on a FIFO, the user's own regular
// file only); a cache whose files are something else is damaged and built again, its entries
// removed (never followed) before the new files are made.
//
// Nothing in the folder is read or written before it passed the platform's check (a real folder
// of the user or the administrators that nobody else can change, folder_check.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cache/cache_folder.h"
#include "cache/cache_log.h"
#include "cache/cache_options.h"
#include "sidefiles/directory_counter.h"
#include "store/fs_table.h"

class AbstractMutex;
class CacheSearch;
class FS_RecordSet;

// One of the cache's tables: its files, kept while the cache object may use them, and the table
// open over them (null while closed).
struct CacheTableSlot {
  std::unique_ptr<TableFiles> files;
  std::unique_ptr<FS_Table> table;
};

class CacheFiles {
 public:
  // A counter at or above this (95 % of the 32-bit range) makes the cache corrupt.
  static constexpr uint32_t DIRECTORIES_INDEX_LIMIT = DIRECTORY_COUNTER_LIMIT;

  // The files of folder (taken over), with the table option, the update marker and the
  // integrity record's threads of settings; search serves the check of the counter against the
  // directories table when a cache opens.
  CacheFiles(const CacheLog& log, CacheSearch& search, CacheFolder folder, const CacheSettings& settings);
  ~CacheFiles();
  CacheFiles(const CacheFiles&) = delete;
  CacheFiles& operator=(const CacheFiles&) = delete;

  // Whether the cache folder passed the platform's check (asked until it passed; each refusal is
  // logged at traceMIN as operation fn's).
  bool folderUsable(const char* fn);
  // Waits for the mutex: CACHE_SUCCESS, CACHE_LOCK_TIMEOUT or CACHE_FAILURE (no mutex, or a refused
  // folder).
  int32_t lock(uint32_t timeoutMs);
  void unlock();

  // New, empty tables, the counter at 0 and the update marker begun (before anything is
  // touched); false when a table cannot be made.
  bool createTables();
  // Opens the existing tables; false for a corrupt cache (marker present, counter missing, at or
  // past 95 % of the 32-bit range or behind the IDs in the table, an integrity record that is
  // missing or does not match the tables' files, tables that are not the cache's), which is
  // marked for discarding, and for tables that cannot be opened.
  bool openCache();
  // Writes the integrity record of the (closed) tables when they changed since it was last
  // written or checked; false when it had to be written and could not be (it is then removed).
  bool sealTables();
  // Closes both tables (their files stay known, for compaction and removal; their cursors go).
  void closeTables();
  // Deletes both tables' files and the side files (counter, integrity record, roots' reports,
  // ex_hash), inside the update marker; false without both tables, else whether both tables'
  // files went.
  bool removeFiles();
  // Compacts both (closed) tables; false, with the cache marked, when the update marker shows an
  // interrupted use or a table cannot be compacted; false without both tables.
  bool compact();
  void endCacheUpdate();
  bool insideCacheUpdate();
  // Writes the last directory ID handed out to the counter file; false when it cannot.
  bool writeCounter();

  // The next directory ID (the counter only grows), and the last one handed out.
  uint32_t nextDirectoryId() { return ++directoriesIndex_; }
  uint32_t directoriesIndex() const { return directoriesIndex_; }
  // The cache is deleted by close instead of being kept.
  bool discardOnClose() const { return discardOnClose_; }
  void markForDiscard() { discardOnClose_ = true; }
  bool hasTables() const { return filesTable_.files != nullptr && directoriesTable_.files != nullptr; }

  // cacheDir, a backslash unless it ends with one, the directories table's name and suffix.
  std::u16string sideFilePath(const char16_t* suffix) const;
  const char16_t* exHashPath() const { return exHashPath_; }
  const char16_t* cacheDir() const { return cacheDir_; }
  const char16_t* mutexName() const { return mutexName_; }
  // The open tables; null while they are closed.
  FS_Table* filesTable() const { return filesTable_.table.get(); }
  FS_Table* directoriesTable() const { return directoriesTable_.table.get(); }
  // The cursors of build, scan, lookup and extraction; null while the tables are closed.
  FS_RecordSet* filesSet() const { return filesSet_; }
  FS_RecordSet* directoriesSet() const { return directoriesSet_; }
  FS_RecordSet* directoriesSet2() const { return directoriesSet2_; }

 private:
  // Makes the table and its indexes; false, with the slot cleared, when it cannot be made.
  bool createFilesTable();
  bool createDirectoriesTable();
  // Opens both tables and their cursors; false, with no table open, when one cannot be opened.
  bool openTables();
  enum class TablesCheck { Opened, Unopened, Corrupt };
  // Opens both tables and checks their files against the integrity record: Opened (the tables
  // open and whole), Corrupt (no table open) or Unopened (they cannot be opened, but the record
  // speaks for the files on disk).
  TablesCheck openCheckedTables();
  void openRecordSets();
  void beginCacheUpdate();
  bool readCounter(uint32_t* value);
  // Removes every entry of the folder with the name of a table file, of the counter or of the
  // integrity record (links and FIFOs as entries, never followed).
  void removeTableEntries();
  void deleteSideFiles();
  void releaseTables();
  // Both tables' change counts added up (each table's files count from when they were made).
  uint64_t tableChanges() const;
  // Checks the tables' files against their integrity record, those in held through the bytes the
  // open tables map, the others from disk; false (traced) when they differ or cannot be checked.
  bool verifyIntegrity(const std::vector<MappedTableFile>& held);

  // Tables are compacted when more than this share of their records is dead.
  static constexpr int32_t COMPACT_THRESHOLD_PERCENT = 30;

  const CacheLog& log_;
  CacheSearch& search_;
  AbstractMutex* accessMutex_ = nullptr;
  CacheTableSlot filesTable_;
  FS_RecordSet* filesSet_ = nullptr;
  char16_t* filesTableName_ = nullptr;  // zytm_malloc
  uint32_t directoriesIndex_ = 0;
  CacheTableSlot directoriesTable_;
  FS_RecordSet* directoriesSet_ = nullptr;
  FS_RecordSet* directoriesSet2_ = nullptr;
  char16_t* directoriesTableName_ = nullptr;  // zytm_malloc
  char16_t* cacheDir_ = nullptr;              // zytm_malloc
  char16_t* mutexName_ = nullptr;             // zytm_malloc
  char16_t* exHashPath_ = nullptr;            // zytm_malloc
  bool discardOnClose_ = false;
  const bool compressed_;       // the table option handed to every table
  const bool cacheChecker_;     // the update marker file is used
  bool folderTrusted_ = false;  // the cache folder passed the check
  // The integrity record speaks for the tables as they were when tableChanges() was sealedAt_.
  bool sealed_ = false;
  const unsigned hashThreads_;  // threads that hash the integrity record's blocks
  uint64_t sealedAt_ = 0;
};
