// What a cache folder holds, read without changing it, for a host that shows a user the state of
// the cache (fscan status): where it is, the trees it holds with their files, directories and
// age, its bytes on disk, and whether a process is using it or a use was interrupted.
//
// Nothing of the cache is created, written, truncated or deleted: the tables are read through
// TableFileReader, the counter, marker and walk reports with plain reads. The cache's lock is taken
// for the reading (so that no build changes the tables meanwhile) and waited for at most the
// time-out; a cache held longer is reported in use, without its tables. (The lock is the named
// mutex every process of the cache takes; natively it is a lock file in the cache folder that
// exists while the lock is held, as for every holder.) The folder is checked as the cache checks
// it: one that others could change is not read at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The state of a cache folder.
enum class CacheState {
  Missing,      // no cache yet: the folder or its tables do not exist
  Ready,        // tables that the next query opens and serves
  InUse,        // another process held the cache's lock for longer than the time-out
  Interrupted,  // a process stopped while the cache was open (the update marker stayed behind):
                // the next query discards it and builds it again
  Damaged,      // files the next query cannot open (it builds the cache again); reason says why
  Refused       // a folder or lock that others could change, which is never used; reason says why
};

// One tree the cache holds: a directory row that a query asked for as a root (named by a walk
// report in fsc_dir.report, or, where the reports are lost, stamped by a build below no such row).
// Every row below it is the tree's, also where a part of its build failed.
struct CachedTree {
  std::u16string path;  // Windows form, as the query named it
  // Calendar seconds of its build; 0 when its last build could not read everything (the stamp
  // is taken away so that the next query builds it again).
  uint32_t builtAt = 0;
  uint64_t files = 0;        // file rows in the tree
  uint64_t directories = 0;  // directory rows below its root, as a scan of it counts them
  // Below another tree of the survey (a root asked for inside one asked for earlier or later):
  // its rows are counted in both.
  bool nested = false;
  // From the tree's walk report (fsc_dir.report), when there is one.
  uint32_t unlistedDirectories = 0;
  uint32_t longPaths = 0;
};

struct CacheSurvey {
  CacheState state = CacheState::Missing;
  std::string reason;        // Damaged, Refused: what is wrong (one line)
  std::u16string folder;     // the cache folder, absolute
  uint64_t bytesOnDisk = 0;  // the files directly in the folder
  uint64_t filesOnDisk = 0;
  std::vector<CachedTree> trees;  // Ready and Interrupted (when the tables could be read), by path
};

// Surveys the cache of the tables directoriesTable and filesTable in folder (Windows form),
// waiting at most timeoutMs for its lock.
CacheSurvey surveyCache(const char16_t* folder, const char16_t* directoriesTable, const char16_t* filesTable,
                        uint32_t timeoutMs);

// The word of a state for scripts: "missing", "ready", "in-use", "interrupted", "damaged",
// "refused".
const char* cacheStateName(CacheState state);
