// The cache object's life: its making, create, close and the query entry.
#include <new>
#include <utility>

#include "cache/cache_folder.h"
#include "cache/fs_cache.h"
#include "host/fshostoptions.h"
#include "host/trace.h"
#include "platform/platform.h"

namespace {

// The slot that marks the threads whose WOW64 redirection is already off; overwritten by each
// construction and freed by each destruction.
int gRedirectionSlot = -1;

}  // namespace

int cacheRedirectionSlot() {
  return gRedirectionSlot;
}

int32_t FS_Cache::make(const CacheSetup& setup, std::unique_ptr<FS_Cache>* cache) {
  cache->reset();
  // The making writes as the object's construction always has: "FS_CacheBase::FS_CacheBase - ...".
  CacheLog log;
  log.logger = getCcLogFs();
  CacheFolder folder;
  if (!makeCacheFolder(log, setup.directoriesTableName, setup.filesTableName, setup.cacheDirectory, &folder))
    return CACHE_FAILURE;
  std::unique_ptr<CacheSearch> search = CacheSearch::make(log);
  if (!search) return CACHE_FAILURE;
  CacheSettings settings =
      settleCacheSettings(setup.options, setup.hostOptions, setup.compressed, setup.cacheChecker);
  cache->reset(new (std::nothrow)
                   FS_Cache(settings, std::move(folder), std::move(search), setup.providerName));
  return *cache ? CACHE_SUCCESS : CACHE_FAILURE;
}

FS_Cache::FS_Cache(const CacheSettings& settings, CacheFolder folder, std::unique_ptr<CacheSearch> search,
                   const char16_t* providerName)
    : log_{getCcLogFs(), "FS_Cache"},
      settings_(settings),
      search_(std::move(search)),
      files_(log_, *search_, std::move(folder), settings_),
      plan_(log_, providerName, files_.cacheDir(), settings_.cacheRemoteDrives, !settings_.checksumsKept),
      builder_(log_, files_, *search_, settings_),
      extractor_(log_, files_, *search_, settings_),
      tlsSlot_(currentPlatform().tlsAlloc()) {
  gRedirectionSlot = tlsSlot_;
}

FS_Cache::~FS_Cache() {
  if (tlsSlot_ >= 0) currentPlatform().tlsFree(tlsSlot_);
  if (gRedirectionSlot == tlsSlot_) gRedirectionSlot = -1;
}

int32_t FS_Cache::create(uint32_t timeoutMs, int32_t disposition) {
  static const char* const FN = "create";
  CcLogWrapper* logger = log_.logger;
  FS_TRACE(logger, MAX, FN, "%s::%s - entering... [timeout = %d]", log_.name, FN, int(timeoutMs));
  int32_t result = CACHE_FAILURE;
  if (opened_) {
    FS_TRACE(logger, MAX, FN, "%s::%s - retValue is CACHE_ALREADY_OPENED!", log_.name, FN);
    result = CACHE_ALREADY_OPENED;
  } else if (!files_.folderUsable(FN)) {
    // Nothing in a refused folder is read or written, the fingerprints included.
  } else {
    bool done = false;
    if (disposition == FS_CACHE_CREATE) {
      FS_TRACE(logger, MAX, FN, "%s::%s - creationDisposition is FS_CACHE_CREATE", log_.name, FN);
      done = files_.createTables();
    } else if (disposition == FS_CACHE_OPEN) {
      FS_TRACE(logger, MAX, FN, "%s::%s - creationDisposition is FS_CACHE_OPEN", log_.name, FN);
      done = files_.openCache();
    } else if (disposition == FS_CACHE_OPEN_ALWAYS) {
      FS_TRACE(logger, MAX, FN, "%s::%s - creationDisposition is FS_CACHE_OPEN_ALWAYS", log_.name, FN);
      done = files_.openCache() || files_.createTables();
    }
    if (done) {
      FS_TRACE(logger, MAX, FN, "%s::%s - retValue is SUCCESS", log_.name, FN);
      result = CACHE_SUCCESS;
      opened_ = true;
    }
    plan_.readFingerprints(files_.exHashPath(), files_.sideFilePath(u".report").c_str());
  }
  FS_TRACE(logger, MAX, FN, "%s::%s - exit. %d", log_.name, FN, result);
  return result;
}

bool FS_Cache::close() {
  files_.closeTables();
  if (files_.discardOnClose() && files_.hasTables()) {
    files_.removeFiles();
  } else if (!files_.discardOnClose() && opened_) {
    // Only the object that opened the cache ends its marker: one that never got the lock (or
    // never opened the tables) would remove the marker of the process using the cache now. The
    // integrity record of what changed is written first, so that the marker never goes before
    // the record speaks for the tables.
    files_.sealTables();
    files_.endCacheUpdate();
  }
  return true;
}

int32_t FS_Cache::runQuery(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs,
                           uint32_t maxCacheAge) {
  if (!opened_ || files_.discardOnClose()) return CACHE_INVALID;
  static const char* const FN = "runQuery";
  uint32_t before = files_.directoriesIndex();
  builder_.clearWriteFailure();
  search_->clearDamage();
  int32_t result = executeQueryCacheOnlyEx(results, query, timeoutMs, maxCacheAge);
  if (builder_.rowWriteFailed() || search_->damaged()) {
    FS_TRACE(log_.logger, MAX, FN, "%s::%s - the tables are damaged (%s), the cache is discarded!", log_.name,
             FN, builder_.rowWriteFailed() ? "a row could not be written" : "a record could not be read");
    result = CACHE_INVALID;
  }
  if (result == BUILD_TIMEOUT || result == CACHE_INVALID) {
    files_.markForDiscard();
    return result;
  }
  // Every ID handed out is recorded, whatever the answer, so that the next process never hands
  // out an ID again; a counter that cannot be written leaves the cache to be discarded.
  if (files_.directoriesIndex() > before && !files_.writeCounter()) files_.markForDiscard();
  return result;
}
