// Settling a cache object's options once, when it is made.
#include "cache/cache_options.h"

#include "host/fshostoptions.h"

// Merges the owner's choices with the host's options into one value; with a null host, checksums
// and remote drives stay off and there is no filter.
CacheSettings settleCacheSettings(const CacheOptions& options, const FsHostOptions* host, bool compressed,
                                  bool cacheChecker) {
  CacheSettings settings;
  // The count is unsigned, so only 0 is raised to 1.
  settings.threads = options.threads < 1                           ? 1
                     : options.threads > CacheOptions::MAX_THREADS ? CacheOptions::MAX_THREADS
                                                                   : options.threads;
  settings.walk = options.walk;
  if (host != nullptr) {
    settings.checksumsKept = (host->options & FS_OPTION_CHECKSUMS) != 0;
    settings.cacheRemoteDrives = host->cacheRemoteDrives != 0;
    settings.checksumFilter = host->checksumFilter;
  }
  // Has to follow the host block: before it checksumsKept is still false and would not turn the
  // refresh off.
  settings.refreshInPlace = options.refreshInPlace && !settings.checksumsKept;
  settings.compressed = compressed;
  settings.cacheChecker = cacheChecker;
  return settings;
}
