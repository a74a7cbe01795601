// The cache's tree builder: fills the two tables from the file system for one root of a query
// (the ancestor rows of the root, then a walk that writes one directories row per directory and
// one files row per file), finds a cached directory by its path, removes a tree gone stale, and
// keeps the build's counters, its walk report and the scanned-directories log.
//
// Rows of the directories table: ID (the next directory ID), PATHNAME (the directory's own name;
// a drive root's is the root itself, such as C:\), SHORTPATHNAME (its 8.3 name or empty),
// PARENTID (0 for a root row), CREATIONTIME (seconds since 1970 when written; 0 for ancestor rows
// until their root is scanned). Rows of the files table: FILENAME, SHORTFILENAME, SIZE, ATTR (the
// mode word), PATHID (its directory's ID), MD5 (32 hex digits or "0"), CRC32 and Q32 (or 0).
#pragma once

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "cache/cache_log.h"
#include "paths/drive_helper.h"
#include "paths/resolved_path.h"
#include "platform/directory_handle.h"
#include "platform/platform.h"
#include "walk/walk_report.h"

class CacheFiles;
class CacheSearch;
struct ChecksumRecord;
class FS_CacheBase;
class FsQueryBase;

class TreeBuilder {
 public:
  // owner answers acceptFile for each file; files holds the tables, search their lookups.
  TreeBuilder(FS_CacheBase& owner, const CacheLog& log, CacheFiles& files, CacheSearch& search)
      : owner_(owner), log_(log), files_(files), search_(search) {}
  ~TreeBuilder() { closeLog(); }
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  // Files rows carry their CRC-32, Q32 and MD5 (else "0", 0, 0).
  void setChecksumsWanted(bool wanted) { checksumsWanted_ = wanted; }
  // Threads that list directories during a build (1: the calling thread alone). The rows are
  // the same for any number.
  void setListingThreads(unsigned threads) { listingThreads_ = threads == 0 ? 1 : threads; }

  // Writes the rows of root: FS_WALK_DONE when the walk finished (also when the root is
  // excluded, is not a directory, or its row cannot be found), FS_WALK_FAILED when a directory
  // could not be listed or, with checksums, a file listed as a regular file could not be read
  // for them (what was read is kept), FS_WALK_TIMEOUT when the budget ran out. The walk report
  // of the build is report().
  // inPlace: root's rows are already stored and are brought up to date (tree_refresh.h) instead
  // of written afresh; the outcome is the same.
  int32_t build(FsQueryBase* query, const ResolvedPath& root, const PathList& includes,
                const PathList& excludes, bool caseSensitive, uint32_t timeoutMs, bool inPlace = false);
  // True when the directories table holds the whole chain of path's components from a root row
  // down; the directories cursor is then on the row of the last component.
  bool findDirectory(const char16_t* path, bool caseSensitive);
  // Deletes the directory row of directoryId, every directory row below it and their files.
  void removeTree(uint32_t directoryId);
  // A tree whose build could not list some of its directories holds only part of its files: its
  // root row loses the time of its scan, so that no later query takes it as valid.
  void markTreeStale(const char16_t* path, bool caseSensitive);

  // The scanned-directories log: opened unless open (false, errno set, when it cannot be), flushed
  // after each build, closed at the end of the query.
  bool openLog();
  void flushLog();
  void closeLog();
  // The build summary of the query's pass, at traceMIN and as the log's last line.
  void writeSummary(int64_t startSeconds);

  const WalkReport& report() const { return report_; }
  // Directories and files counted by the builds over the cache object's life.
  uint32_t directoriesScanned() const { return directoriesScanned_; }
  uint32_t filesScanned() const { return filesScanned_; }
  // A row could not be written since clearWriteFailure: the tables miss rows.
  bool rowWriteFailed() const { return rowWriteFailed_; }
  void clearWriteFailure() { rowWriteFailed_ = false; }

 private:
  friend class CacheBuildWalk;  // the build's walk writes the rows
  friend class TreeRefresh;     // and so does the refresh's
  friend class CacheEngineProbe;

  // Writes the rows of root's components (its ancestors and its own) that the table lacks,
  // shallowest first, below the deepest one it holds.
  void writeAncestors(const ResolvedPath& root, bool caseSensitive);
  // The walk of root's entry, whose directory root holds open.
  int32_t scan(FsQueryBase* query, const ResolvedPath& entry, const DirectoryHandle& root, uint32_t parentId,
               const PathList& includes, const PathList& excludes, bool caseSensitive, int32_t budgetMs,
               int32_t traceDepth);
  uint32_t addDirectory(const FsFindData& data, uint32_t parentId);
  // A listed file of the open directory (which its checksums are read through).
  void addFile(FsQueryBase* query, const char16_t* prefix, const FsFindData& data, uint32_t parentId,
               FsDirectory* directory);
  bool insertDirectoryRow(uint32_t id, const char16_t* name, const char16_t* shortName, uint32_t parentId,
                          uint32_t creationTime);
  void storeFile(const char16_t* prefix, const FsFindData& data, uint32_t parentId, FsDirectory* directory);
  // The checksums of a listed file of directory into record: true when all were computed; a
  // file listed as a regular file whose checksums could not be is noted in the report.
  bool checksumFile(const char16_t* prefix, const FsFindData& data, FsDirectory* directory,
                    ChecksumRecord& record);
  void removeFiles(uint32_t directoryId);
  // Deletes every directory row below directoryId and the files of all of them and of its own.
  void removeContents(uint32_t directoryId);
  // removeContents, and with withRoot directoryId's own row too (tree_removal.cpp).
  void removeBelow(uint32_t directoryId, bool withRoot);
  // The directories below directoryId, parents before children, each as (ID, record id); false
  // at damage (a row that is its own ancestor or repeats an ID, more rows than the table holds,
  // a record that cannot be read).
  bool collectBelow(uint32_t directoryId, std::vector<std::pair<uint32_t, uint32_t>>* below);
  // Remembers a row that could not be written (the query then fails and the cache is
  // discarded: a table that misses rows must not answer later queries). Answers written.
  bool noteWrite(bool written) {
    if (!written) rowWriteFailed_ = true;
    return written;
  }

  FS_CacheBase& owner_;
  const CacheLog& log_;
  CacheFiles& files_;
  CacheSearch& search_;
  FILE* scannedDirsLog_ = nullptr;
  uint32_t directoriesScanned_ = 0;
  uint32_t filesScanned_ = 0;
  WalkReport report_;  // the current (or last) build's; build clears it
  bool checksumsWanted_ = false;
  unsigned listingThreads_ = 1;
  bool inPlace_ = false;  // the current build refreshes a stored tree
  bool rowWriteFailed_ = false;
};
