// Dropping one tree from the cache on a host's request.
#include "cache/fs_cache.h"
#include "host/trace.h"

// Withdraws one root from the cache: its report leaves the plan, and its rows leave the tables
// unless keepRows is set.
int32_t FS_Cache::forgetTree(const char16_t* path, bool keepRows, bool* found) {
  *found = false;
  if (!opened_ || files_.discardOnClose() || path == nullptr) return CACHE_INVALID;
  // Cleared first, so that the check at the end sees only what this call ran into.
  builder_.clearWriteFailure();
  search_->clearDamage();
  std::optional<DirectoryRow> row = builder_.findDirectory(path, NameRule::exact());
  // A row whose creationTime is 0 does not count as a tree by itself.
  bool reported = plan_.forgetRoot(path, files_.sideFilePath(u".report").c_str());
  *found = reported || (row && row->creationTime != 0);
  if (*found && row && !keepRows) builder_.removeTree(row->id);
  if (builder_.rowWriteFailed() || search_->damaged()) {
    files_.markForDiscard();
    return CACHE_INVALID;
  }
  FS_TRACE(log_.logger, MAX, "forgetTree", "%s::%s - tree of '%S' dropped: %s", log_.name, "forgetTree", path,
           *found ? "true" : "false");
  return CACHE_SUCCESS;
}
