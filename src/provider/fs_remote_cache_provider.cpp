// The remote-cache provider's life: construction, queries and destruction.
#include "provider/fs_remote_cache_provider.h"

#include "cache/fs_cache.h"
#include "host/failure_messages.h"
#include "host/fshostoptions.h"
#include "host/log_messages.h"
#include "host/provider_operations.h"
#include "host/trace.h"
#include "provider/provider_answers.h"

// Each query or forget-tree request first passes through openForUse, which locks and opens the
// cache on first use, and then has the engine's result code turned into a host answer by
// queryAnswer. The constructor only makes the cache object and keeps the making's code, which
// createCache returns later if there is no object. The lock taken on first use is tracked in
// lockHeld_, shared with shutdown, and given back in the destructor.
FS_RemoteCacheProvider::FS_RemoteCacheProvider(FsHostOptions* options, const char16_t* cacheDirectory,
                                               const CacheOptions& cacheOptions)
    : options_(options), logger_(getCcLogFs()) {
  CacheSetup setup;
  setup.directoriesTableName = DIRECTORIES_TABLE;
  setup.filesTableName = FILES_TABLE;
  setup.cacheDirectory = cacheDirectory;
  setup.compressed = true;
  setup.cacheChecker = true;
  setup.hostOptions = options_;
  setup.providerName = u"provider_remote_cache";
  setup.options = cacheOptions;
  cacheMade_ = FS_Cache::make(setup, &cache_);
}

FS_RemoteCacheProvider::~FS_RemoteCacheProvider() {
  FS_TRACE(logger_, MidEntry, __FUNCTION__,
           "FS_RemoteCacheProvider::~FS_RemoteCacheProvider - calling close...\n");
  if (cache_ != nullptr) cache_->close();
  FS_TRACE(logger_, MAX, __FUNCTION__,
           "FS_RemoteCacheProvider::~FS_RemoteCacheProvider - compacting cache db...\n");
  bool compacted = cache_ != nullptr && cache_->compact();
  if (compacted) {
    FS_TRACE(logger_, MAX, __FUNCTION__,
             "FS_RemoteCacheProvider::~FS_RemoteCacheProvider - cache db compacted!\n");
  } else {
    FS_TRACE(logger_, MAX, __FUNCTION__, FS_MSG_COMPACT_FAILED);
  }
  if (cache_ != nullptr) {
    // Released only after close and compact, so a held lock covers both, and before reset, because
    // unlock needs the object.
    if (lockHeld_) cache_->unlock();
    cache_.reset();
  }
}

int FS_RemoteCacheProvider::init(const FsConfig*) {
  return 0;
}

int FS_RemoteCacheProvider::auxOperation(int operation, void* data) {
  if (operation != FS_AUX_FORGET_TREE || data == nullptr) return 0;
  auto* request = static_cast<FsForgetTreeRequest*>(data);
  // The size is compared before any other field is touched, so a request with another layout is
  // neither read further nor written to.
  if (request->size != sizeof(FsForgetTreeRequest)) return 0;
  return forgetTree(request);
}

int FS_RemoteCacheProvider::forgetTree(FsForgetTreeRequest* request) {
  // Cleared before opening, so a failed open cannot leave the caller's old value standing as a
  // result.
  request->found = 0;
  if (!openForUse(request->timeoutMs)) return lastOpenAnswer_;
  bool found = false;
  int32_t code = cache_->forgetTree(request->path, request->keepRows != 0, &found);
  request->found = found ? 1 : 0;
  return queryAnswer(code);
}

bool FS_RemoteCacheProvider::openForUse(uint32_t timeBudgetMs) {
  if (!cacheCreated_) {
    FS_TRACE(logger_, MAX, __FUNCTION__, "FS_RemoteCacheProvider::executeQueryEx - creating cache...\n");
    int32_t created = createCache(timeBudgetMs);
    if (created != CACHE_SUCCESS) {
      FS_TRACE(logger_, MidExit, __FUNCTION__, FS_MSG_CREATE_CACHE_FAILED, static_cast<int>(created));
      lastOpenAnswer_ = creationFailureAnswer(created);
      return false;
    }
    // Set only after success, so a failed attempt is repeated by the next call.
    cacheCreated_ = true;
  }
  // Read by callers only when this returns false, which here means that there is no cache object.
  lastOpenAnswer_ = FS_PROVIDER_FAILURE;
  return cache_ != nullptr;
}

int32_t FS_RemoteCacheProvider::createCache(uint32_t timeBudgetMs) {
  if (cache_ == nullptr) return cacheMade_;
  int32_t locked = cache_->lock(timeBudgetMs);
  if (locked == CACHE_LOCK_TIMEOUT) {
    FS_TRACE(logger_, MAX, __FUNCTION__, FS_MSG_CACHE_LOCK_TIMED_OUT);
    return locked;
  }
  if (locked != CACHE_SUCCESS) {
    FS_TRACE(logger_, MAX, __FUNCTION__, FS_MSG_CACHE_LOCK_FAILED);
    return locked;
  }
  FS_TRACE(logger_, MAX, __FUNCTION__, "FS_RemoteCacheProvider::create - cache lock success!\n");
  // A retry gets here too: if the first query locks but create fails, lockHeld_ stays true, the
  // next query's lock adds a second hold, and this unlock brings it back to one.
  if (lockHeld_) {
    cache_->unlock();  // already held (by shutdown): keep one hold only
  }
  lockHeld_ = true;
  return cache_->create(timeBudgetMs, FS_CACHE_OPEN_ALWAYS);
}

int FS_RemoteCacheProvider::executeQueryEx(FsResultsBase* results, FsQueryBase* query, uint32_t maxAgeSeconds,
                                           uint32_t timeBudgetMs) {
  if (!openForUse(timeBudgetMs)) return lastOpenAnswer_;
  // runQuery takes the time budget before the maximum age, the reverse of this method's order;
  // both are uint32_t here, so check the order when editing.
  return queryAnswer(cache_->runQuery(results, query, timeBudgetMs, maxAgeSeconds));
}
