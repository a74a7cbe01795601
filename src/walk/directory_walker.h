// The one directory walker: lists a directory and, recursively, those below it, for both walks
// of the file system, the cache build (rows written to the tables) and the direct walk (records
// handed to the host). What the walker does is the same for both: the listing pattern and the
// directory prefix in fixed FS_MAX_PATH buffers, the "." and ".." entries, reparse points and
// non-recursive entries left alone, the include/exclude decision once per directory, the
// recursive-only exclusion of subdirectories, the time budget in the tick counter's signed
// 32-bit arithmetic, the retry of a listing call that meets a sharing violation (a 2-second
// pause before each new attempt, at most 31 attempts per call), and the walk report of what
// could not be seen. What differs is passed in: what is done with each subdirectory and file
// (WalkVisitor), the messages each walk writes (WalkTrace) and the walk's rules (WalkRules).
//
// The walk never leaves its tree: its root is held open from the start, every directory below it
// is opened relative to its parent's open directory as the parent's listing described it
// (directory_lister.h), and one that is no longer that directory when it is opened (a link,
// another directory or a mount put in its place) is not entered but told (WalkTrace::changed)
// and noted as a directory that could not be listed. Files are handed to the visitor with the
// open directory that holds them, so that what is opened of them is relative to it too.
//
// With more than one listing thread the walker reads ahead: helper threads list the directories
// the walk will enter next (walk/listing_ahead.h) while the calling thread does the visitor's
// work, and the visitor is called in exactly the order, with exactly the entries, of a walk on
// one thread. Every call of the visitor and the trace is made on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "paths/drive_helper.h"
#include "paths/resolved_path.h"
#include "platform/directory_handle.h"
#include "platform/platform.h"
#include "walk/directory_lister.h"
#include "walk/walk_report.h"
#include "walk/walk_scope.h"

// Results of a walk.
constexpr int32_t FS_WALK_DONE = 0;     // finished (also: root excluded or not a directory)
constexpr int32_t FS_WALK_FAILED = 1;   // finished, but a directory could not be listed (build)
constexpr int32_t FS_WALK_TIMEOUT = 2;  // the time budget was used up, or the host asked to stop

// The listing call a message is about.
enum class ListingCall { First, Next };

// What a walk does with what it finds.
class WalkVisitor {
 public:
  virtual ~WalkVisitor() = default;
  // Around the walk of each directory (the number its entries are given), on every path out of
  // it (begin before the budget is looked at); end gets the directory's result.
  virtual void beginDirectory(uint32_t id) {}
  virtual void endDirectory(uint32_t id, int32_t result) {}
  // A subdirectory about to be walked (its full path, its listing entry, the number its parent
  // was given): answers the number its own entries are given.
  virtual uint32_t subdirectory(const char16_t* path, const FsFindData& entry, uint32_t parent) = 0;
  // A file of an included, not excluded directory: the directory's prefix (ending with a
  // backslash), the file's listing entry, the number the directory was given, and the open
  // directory (which the visitor may keep to open the file later).
  virtual void file(const char16_t* prefix, const FsFindData& entry, uint32_t directory,
                    const DirectoryHandle& opened) = 0;
};

// The messages of a walk, in the order the walker meets their events; each walk writes its own
// texts (or none). depth is the trace depth of the directory (how many more levels are written
// to the scanned-directories log).
class WalkTrace {
 public:
  virtual ~WalkTrace() = default;
  virtual void entered(int32_t depth) {}
  // The directory's own path leaves no room for its entries.
  virtual void directoryTooLong() {}
  // Before each attempt at opening the listing of pattern.
  virtual void opening(const char16_t* pattern, int32_t depth) {}
  virtual void notOpened(const FsFindResult& result, const char16_t* pattern) {}
  // The subdirectory is not what its parent's listing described any more: not entered.
  virtual void changed(const char16_t* pattern) {}
  // A sharing violation met by call: attempt is the number of the attempt to come.
  virtual void sharingViolation(ListingCall call, int attempt, const char16_t* pattern) {}
  // The budget ran out while a sharing violation was waited out.
  virtual void timedOut(ListingCall call) {}
  virtual void opened(const char16_t* pattern) {}
  // A subdirectory whose path would reach FS_MAX_PATH units, left out.
  virtual void entryTooLong() {}
  virtual void excluded(const char16_t* path) {}
  // The listing broke off part-way (not at its end).
  virtual void broken(const FsFindResult& result, const char16_t* pattern) {}
  // The listing of a directory that was opened came to its end: the directory's result.
  virtual void finished(int32_t result, int32_t depth) {}
};

struct WalkRules {
  bool retrySharingViolations = false;  // wait out sharing violations (else a listing failure)
  bool throttle = false;                // CpuThreshold::doIteration after each listing opening
  // Threads that list: 1 lists on the calling thread; more start listingThreads - 1 helpers
  // for each walk (joined before walk returns), each of which first runs helperStart.
  unsigned listingThreads = 1;
  std::function<void()> helperStart;
};

// One walk over a tree; may walk several roots, one after the other.
class DirectoryWalker {
 public:
  // visitor and trace must outlive the walker; report (may be null) receives what the walk
  // cannot see: directories that cannot be opened or whose listing breaks off part-way (a
  // directory that is gone or empty is not noted), and entries whose paths would reach
  // FS_MAX_PATH units.
  DirectoryWalker(WalkVisitor& visitor, WalkTrace& trace, WalkRules rules, WalkReport* report);
  ~DirectoryWalker();
  DirectoryWalker(const DirectoryWalker&) = delete;
  DirectoryWalker& operator=(const DirectoryWalker&) = delete;

  // Walks the directory of entry (recursively when entry is recursive; reparse points are not
  // entered), whose entries are given the number id, within scope's budget. root is the
  // directory of entry, held open (openWalkRoot); null: it is opened from entry's path when it
  // is listed (a link there is refused as not opened). Helper threads of the walk are joined
  // before it returns. The files of a directory are visited as scope's lists decide
  // (walk_scope.h); scope must outlive the walk. FS_WALK_TIMEOUT at once when the budget is not
  // positive, and when a subdirectory's walk or a sharing violation's pause runs out of time
  // (which ends every enclosing listing); otherwise FS_WALK_DONE: a directory that cannot be
  // listed is noted in the report and the walk goes on.
  int32_t walk(const ResolvedPath& entry, const DirectoryHandle* root, uint32_t id, const WalkScope& scope,
               int32_t depth);

 private:
  struct Directory;
  // begin/endDirectory around listDirectory; parent is the directory whose listing holds this
  // one's entry (null for the root).
  int32_t walkDirectory(const ResolvedPath& entry, Directory* parent, uint32_t id, int32_t budgetMs,
                        int32_t depth);
  int32_t listDirectory(Directory& dir);
  // Opens the listing of dir (with the retries of a sharing violation): true with the listing
  // open in dir, or false with the directory's result in *result and nothing open.
  bool openListing(Directory& dir, int32_t* result);
  // The next entry (with the retries): true with an entry, false at the end of the listing,
  // *result FS_WALK_TIMEOUT when the budget ran out.
  bool nextEntry(Directory& dir, int32_t* result);
  // The entries of an open listing: the directory's result.
  int32_t walkEntries(Directory& dir);
  // The subdirectory entry of dir: walked unless skipped; the child's result (FS_WALK_DONE when
  // skipped).
  int32_t walkSubdirectory(Directory& dir);
  void noteUnlisted(const Directory& dir);
  // Waits out a sharing violation met by call: false when the budget counted from start ran out.
  bool pauseAfterSharingViolation(ListingCall call, int attempt, const Directory& dir, uint32_t start);

  WalkVisitor& visitor_;
  WalkTrace& trace_;
  WalkRules rules_;
  WalkReport* report_;
  std::unique_ptr<DirectoryLister> lister_;
  const PathList* includes_ = nullptr;
  const DirectoryHandle* root_ = nullptr;  // the current walk's root, held open (or null)
  DescentRules descent_;
};
