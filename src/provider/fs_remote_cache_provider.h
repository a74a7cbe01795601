// The remote-cache provider: the host's FsProvider answered from one cache object (FS_Cache).
// It locks and opens the cache on the first query and holds the lock for its life; shutdown and
// reset discard the cache files of a provider that has not opened its cache; destruction closes,
// compacts and frees the cache. Every entry runs on the host's calling thread and none throws.
// The host holds it as an object of its FsProvider class (host/abi/provider_object.h), whose
// table calls these operations.
#pragma once

#include <cstdint>
#include <memory>

#include "cache/cache_options.h"
#include "host/abi/provider_object.h"
#include "host/fsprovider.h"

class CcLogWrapper;
class FS_Cache;
struct FsForgetTreeRequest;
struct FsHostOptions;

class FS_RemoteCacheProvider : public ProviderOperations {
 public:
  // Makes the cache object over cacheDirectory (copied by the cache object) with the host
  // options (read while the cache is made only) and the cache's options (read from the
  // configuration once, provider_settings.h). When the cache object cannot be had, the provider
  // still exists: every query answers 1 (the creation failing with the making's code,
  // CACHE_FAILURE), shutdown answers 0 and the destruction reports compaction as failed.
  FS_RemoteCacheProvider(FsHostOptions* options, const char16_t* cacheDirectory,
                         const CacheOptions& cacheOptions);
  // Closes and compacts the cache, releases its lock and frees it.
  ~FS_RemoteCacheProvider() override;
  FS_RemoteCacheProvider(const FS_RemoteCacheProvider&) = delete;
  FS_RemoteCacheProvider& operator=(const FS_RemoteCacheProvider&) = delete;

  // Always 0 (the configuration was read when the provider was made).
  int init(const FsConfig* config) override;
  // FS_AUX_FORGET_TREE with its request (host/provider_operations.h): locks and opens the cache
  // as the first query does and drops the tree. Any other operation, or a request of another
  // size, is ignored: 0.
  int auxOperation(int operation, void* data) override;
  // Discards the cache files: 0 when both tables' files were deleted (also when there is no
  // cache object), 1 when the lock or the fresh creation failed (as it does once this provider
  // has opened its cache for a query) or the files could not all be deleted. An administrator
  // also deletes the SYSTEM account's cache directory below the configured home, or in global
  // mode the cache's own files in the home directory (and the directory when it is then empty).
  int shutdown(const FsConfig* config) override;
  // Does what shutdown does.
  int reset(const FsConfig* config) override;
  // Answers a query from the cache: 0 success, 1 failure, 2 busy (lock or time budget ran out;
  // the host may ask again). The first query that succeeds in locking and opening the cache
  // keeps the lock; a failed first attempt is retried by the next query.
  int executeQueryEx(FsResultsBase* results, FsQueryBase* query, uint32_t maxAgeSeconds,
                     uint32_t timeBudgetMs) override;

  // For tests: whether the cache object exists and whether a query opened it.
  bool hasCache() const { return cache_ != nullptr; }
  bool cacheCreated() const { return cacheCreated_; }

 private:
  // The cache's two tables.
  static constexpr const char16_t* DIRECTORIES_TABLE = u"fsc_dir";
  static constexpr const char16_t* FILES_TABLE = u"fsc_fil";

  // Locks the cache with timeBudgetMs and opens or creates it; 0 or the failing code.
  int32_t createCache(uint32_t timeBudgetMs);
  // Opens the cache unless a query did (createCache); false, with the answer for the host in
  // lastOpenAnswer_, when it is not open.
  bool openForUse(uint32_t timeBudgetMs);
  int forgetTree(FsForgetTreeRequest* request);
  // The administrator's part of shutdown: deletes the SYSTEM account's cache tree, or the global
  // cache's own files in the home directory (removeGlobalCacheFiles).
  void removeAdministratorCache(const FsConfig* config, bool globalCache);
  // Deletes the global cache's own files below home and the folders left empty.
  void removeGlobalCacheFiles(const char16_t* home);

  FsHostOptions* options_;           // not owned
  std::unique_ptr<FS_Cache> cache_;  // null when it could not be made
  int32_t cacheMade_;                // FS_Cache::make's answer
  bool cacheCreated_ = false;
  CcLogWrapper* logger_;
  // Whether this provider holds the cache's lock (taken by the first query or by shutdown); the
  // destructor releases it, and a shutdown that takes it a second time gives that back.
  bool lockHeld_ = false;
  int lastOpenAnswer_ = 0;
};
