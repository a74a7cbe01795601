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
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cache/cache_log.h"
#include "cache/cache_options.h"
#include "paths/drive_helper.h"
#include "paths/resolved_path.h"
#include "platform/directory_handle.h"
#include "platform/platform.h"
#include "walk/walk_report.h"
#include "walk/walk_scope.h"

class CacheFiles;
class CacheSearch;
class RowWriter;
struct ChecksumRecord;

// TreeBuilder::build's answer, beside the walk's (FS_WALK_DONE, FS_WALK_FAILED, FS_WALK_TIMEOUT):
// the root is no directory the walk can enter (missing, a link or junction, a file), and no row
// was written for it.
constexpr int32_t BUILD_NO_ROOT = 3;

// A directories row found by its path.
struct DirectoryRow {
  uint32_t id = 0;
  uint32_t creationTime = 0;  // CREATIONTIME: when its tree was last scanned (0: never, or stale)
};

class TreeBuilder {
 public:
  // files holds the tables, search their lookups; settings say whether files rows keep their
  // checksums and how many threads list directories (1: the calling thread alone; the rows are
  // the same for any number).
  TreeBuilder(const CacheLog& log, CacheFiles& files, CacheSearch& search, const CacheSettings& settings)
      : log_(log), files_(files), search_(search), settings_(settings) {}
  ~TreeBuilder() { closeLog(); }
  TreeBuilder(const TreeBuilder&) = delete;
  TreeBuilder& operator=(const TreeBuilder&) = delete;

  // Writes the rows of root within scope: FS_WALK_DONE when the walk finished (also when the
  // root is excluded or its row cannot be found), BUILD_NO_ROOT, with nothing written, when the
  // root cannot be opened as a directory (missing, a link, a file), FS_WALK_FAILED when a
  // directory could not be listed or, with checksums, a file listed as a regular file could not
  // be read for them (what was read is kept), FS_WALK_TIMEOUT when the budget ran out. The walk
  // report of the build is report().
  // inPlace: root's rows are already stored and are brought up to date (tree_refresh.h) instead
  // of written afresh; the outcome is the same.
  int32_t build(const ResolvedPath& root, const WalkScope& scope, bool inPlace = false);
  // The row of path's last component when the directories table holds the whole chain of
  // path's components from a root row down; none otherwise.
  std::optional<DirectoryRow> findDirectory(const char16_t* path, NameRule names);
  // Deletes the directory row of directoryId, every directory row below it and their files.
  void removeTree(uint32_t directoryId);
  // A tree whose build could not list some of its directories holds only part of its files: its
  // root row loses the time of its scan, so that no later query takes it as valid.
  void markTreeStale(const char16_t* path, NameRule names);
  // The path of the directory the last lookup found (findDirectory, build), spelled as its rows
  // are: the listings' spelling, which a query in another case of a folding volume lacks.
  const std::u16string& foundSpelling() const { return foundSpelling_; }

  // The scanned-directories log: opened unless open (false, errno set, when it cannot be), flushed
  // after each build, closed at the end of the query.
  bool openLog();
  void flushLog();
  void closeLog();
  // The build summary of the query's pass, at traceMIN and as the log's last line.
  void writeSummary(int64_t startSeconds);

  const WalkReport& report() const { return report_; }
  // A row could not be written since clearWriteFailure: the tables miss rows.
  bool rowWriteFailed() const { return rowWriteFailed_; }
  void clearWriteFailure() { rowWriteFailed_ = false; }

 private:
  friend class CacheBuildWalk;  // the build's walk writes the rows
  friend class TreeRefresh;     // and so does the refresh's
  friend class CacheEngineProbe;

  // True when the directories table holds the whole chain of path's components from a root row
  // down; the directories cursor is then on the row of the last component (which build and
  // markTreeStale change there).
  bool locate(const char16_t* path, NameRule names);
  // Whether the chain of components (deepest first) leads from the candidate row the
  // directories cursor is on up to a root row; the rows' names then make foundSpelling_.
  bool chainLeadsToRoot(const PathList& components, NameRule names);
  // Opens path as a walk's root (openWalkRoot) into *opened; false when it is no directory.
  static bool openRoot(const char16_t* path, DirectoryHandle* opened);
  // Writes the rows of root's components (its ancestors and its own) that the table lacks,
  // shallowest first, below the deepest one it holds.
  void writeAncestors(const ResolvedPath& root, NameRule names);
  // The walk of root's entry within scope, whose directory root holds open.
  int32_t scan(const ResolvedPath& entry, const DirectoryHandle& root, uint32_t parentId,
               const WalkScope& scope, int32_t traceDepth);
  uint32_t addDirectory(const FsFindData& data, uint32_t parentId);
  // A listed file of the open directory (which its checksums are read through).
  void addFile(const char16_t* prefix, const FsFindData& data, uint32_t parentId, FsDirectory* directory);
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

  // With this many threads or more, a build without checksums writes its rows on a thread of its
  // own (row_writer.h) and lists on the others; with fewer, one more listing thread gains more
  // (listing an entry costs several times what writing its row does).
  static constexpr unsigned ROW_WRITER_MIN_THREADS = 6;

  const CacheLog& log_;
  CacheFiles& files_;
  CacheSearch& search_;
  const CacheSettings& settings_;
  FILE* scannedDirsLog_ = nullptr;
  // Directories and files counted by the builds over the cache object's life.
  uint32_t directoriesScanned_ = 0;
  uint32_t filesScanned_ = 0;
  WalkReport report_;            // the current (or last) build's; build clears it
  bool inPlace_ = false;         // the current build refreshes a stored tree
  RowWriter* writer_ = nullptr;  // the current build's row writer, when it has one
  bool rowWriteFailed_ = false;
  std::u16string foundSpelling_;
};
