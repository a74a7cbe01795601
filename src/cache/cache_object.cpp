// The cache object's life: construction, lock, create, close, compact, discarding and the query
// entry.
#include <cstring>

#include "cache/fs_cache.h"
#include "paths/path_helper.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "base/text_utils.h"
#include "host/cclog.h"
#include "host/fshostoptions.h"
#include "host/zytm.h"
#include "platform/mutex.h"
#include "platform/platform.h"
#include "record/text_block.h"

namespace {

// The slot that marks the threads whose WOW64 redirection is already off; overwritten by each
// construction and freed by each destruction.
int gRedirectionSlot = -1;

// The ten default variables, in order, and the seven criteria the tables are searched with.
struct VariableSpec {
  const char16_t* name;
  FieldType type;
};
constexpr VariableSpec kVariables[] = {
    {u"id", FIELD_INT32},           {u"pathid", FIELD_INT32},       {u"parentid", FIELD_INT32},
    {u"pathname", FIELD_TEXT},      {u"shortpathname", FIELD_TEXT}, {u"filename", FIELD_TEXT},
    {u"shortfilename", FIELD_TEXT}, {u"md5", FIELD_TEXT},           {u"crc32", FIELD_INT32},
    {u"q32", FIELD_INT32},
};
constexpr const char16_t* kRequiredVariables[] = {
    u"id", u"pathid", u"parentid", u"pathname", u"shortpathname", u"filename", u"shortfilename"};

// cacheDir + "_c_mutex" with every '\' and ':' turned into '_', in a zytm_malloc block.
char16_t* makeMutexName(const char16_t* cacheDir) {
  std::u16string name(cacheDir);
  name += u"_c_mutex";
  for (char16_t& unit : name) {
    if (unit == u'\\' || unit == u':') unit = u'_';
  }
  return duplicateText(name.c_str());
}

}  // namespace

int cacheRedirectionSlot() {
  return gRedirectionSlot;
}

FS_CacheBase::FS_CacheBase(const char16_t* directoriesTableName, const char16_t* filesTableName,
                           const char16_t* cacheDirectory, bool compressed, bool cacheChecker,
                           const FsHostOptions* options, const char16_t* providerName)
    : previousProvider_(providerName), providerName_(providerName ? providerName : u"") {
  static const char* const kFn = "FS_CacheBase";
  if (options) {
    checksumFilter_ = options->checksumFilter;
    optionsWord_ = options->options;
    cacheRemoteDrives_ = options->cacheRemoteDrives != 0;
  }
  checksumsWanted_ = (optionsWord_ & FS_OPTION_CHECKSUMS) != 0;
  tlsSlot_ = currentPlatform().tlsAlloc();
  gRedirectionSlot = tlsSlot_;
  logger_ = getCcLogFs();
  compressed_ = compressed;
  cacheChecker_ = cacheChecker;

  if (!directoriesTableName || !filesTableName || !cacheDirectory) return;
  directoriesTableName_ = duplicateText(directoriesTableName);
  filesTableName_ = duplicateText(filesTableName);
  if (!directoriesTableName_ || !filesTableName_) return;

  cacheDir_ = PathHelper::realPath(cacheDirectory);
  if (!cacheDir_) {
    logger_->traceMAX(__LINE__, __FILE__, kFn,
                      "%s::%s - cachePathName name is NULL, pathHelper.realPath() failed!", name_, kFn);
    return;
  }
  mutexName_ = makeMutexName(cacheDir_);
  exHashPath_ = duplicateText((std::u16string(cacheDir_) + u"\\ex_hash").c_str());
  previousProvider_.setCacheDir(cacheDir_);
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - accessMutex name is '%ls'", name_, kFn, mutexName_);
  // The mutex's lock lives in the cache folder itself, which lock() checks before the first wait:
  // only those who may use the cache can reach it.
  accessMutex_ = mutexName_ ? createMutex(mutexName_, cacheDir_) : nullptr;
  if (!accessMutex_ || !exHashPath_) {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - accessMutex name is NULL", name_, kFn);
    return;
  }

  variables_.reset(new FieldList());
  for (const VariableSpec& spec : kVariables) variables_->addField(spec.name, spec.type);
  for (const char16_t* required : kRequiredVariables) {
    if (!variables_->findField(required)) {
      logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - defaultVariables error!", name_, kFn);
      return;
    }
  }

  std::unique_ptr<CriteriaEvaluator>* evaluators[] = {
      &byPathId_, &byParentId_, &byId_, &byAnyPathName_, &byPathName_, &byAnyFileName_, &byFileName_};
  const char16_t* texts[] = {u"[PATHID]==pathid",
                             u"[PARENTID]==parentid",
                             u"[ID]==id",
                             u"[SHORTPATHNAME]==shortpathname || [PATHNAME]==pathname",
                             u"[PATHNAME]==pathname",
                             u"[PATHID]==pathid && ([FILENAME]==filename || [SHORTFILENAME]==shortfilename)",
                             u"[PATHID]==pathid && [FILENAME]==filename"};
  for (size_t i = 0; i < 7; ++i) {
    evaluators[i]->reset(new CriteriaEvaluator(texts[i]));
    if (!(*evaluators[i])->valid()) {
      logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - criteriaEvaluator creation error!", name_, kFn);
      return;
    }
  }
  for (auto* evaluator : evaluators) (*evaluator)->setVariables(variables_.get());
  initialised_ = true;
}

FS_CacheBase::~FS_CacheBase() {
  if (tlsSlot_ >= 0) currentPlatform().tlsFree(tlsSlot_);
  if (gRedirectionSlot == tlsSlot_) gRedirectionSlot = -1;
  releaseTables();
  zytm_free(filesTableName_);
  zytm_free(directoriesTableName_);
  delete accessMutex_;
  zytm_free(exHashPath_);
  zytm_free(mutexName_);
  zytm_free(cacheDir_);
  clearPathIdMemo();
  closeScannedDirsLogIfOpen();
}

void FS_CacheBase::releaseTables() {
  // Record sets belong to their tables and go with them.
  filesSet_ = nullptr;
  directoriesSet_ = nullptr;
  directoriesSet2_ = nullptr;
  if (filesTable_) filesTable_->close();
  if (directoriesTable_) directoriesTable_->close();
  delete filesTable_;
  delete directoriesTable_;
  filesTable_ = nullptr;
  directoriesTable_ = nullptr;
}

int32_t FS_CacheBase::lock(uint32_t timeoutMs) {
  static const char* const kFn = "lock";
  if (!accessMutex_) return CACHE_FAILURE;
  if (!cacheFolderUsable(kFn)) return CACHE_FAILURE;
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - waiting for accessMutex [timeout: %d]...", name_, kFn,
                    int(timeoutMs));
  int32_t result;
  int32_t wait = accessMutex_->wait(timeoutMs);
  if (wait == SYNC_WAIT_OK) {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - accessMutex SUCCESS!", name_, kFn);
    result = SUCCESS;
  } else if (wait == SYNC_WAIT_TIMEOUT) {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - accessMutex TIMED_OUT!", name_, kFn);
    result = CACHE_LOCK_TIMEOUT;
  } else {
    logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - accessMutex FAILED!", name_, kFn);
    result = CACHE_FAILURE;
  }
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - exit. [retValue is %d]", name_, kFn, result);
  return result;
}

void FS_CacheBase::unlock() {
  static const char* const kFn = "unlock";
  if (!accessMutex_) return;
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - accessMutex RELEASED!", name_, kFn);
  accessMutex_->release();
}

int32_t FS_CacheBase::create(uint32_t timeoutMs, int32_t disposition) {
  static const char* const kFn = "create";
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - entering... [timeout = %d]", name_, kFn,
                    int(timeoutMs));
  int32_t result = CACHE_FAILURE;
  if (initialised_) {
    if (opened_) {
      logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - retValue is CACHE_ALREADY_OPENED!", name_, kFn);
      result = CACHE_ALREADY_OPENED;
    } else if (!cacheFolderUsable(kFn)) {
      // Nothing in a refused folder is read or written, the fingerprints included.
    } else {
      bool done = false;
      if (disposition == FS_CACHE_CREATE) {
        logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - creationDisposition is FS_CACHE_CREATE", name_,
                          kFn);
        done = createTables();
      } else if (disposition == FS_CACHE_OPEN) {
        logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - creationDisposition is FS_CACHE_OPEN", name_,
                          kFn);
        done = openCache();
      } else if (disposition == FS_CACHE_OPEN_ALWAYS) {
        logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - creationDisposition is FS_CACHE_OPEN_ALWAYS",
                          name_, kFn);
        done = openCache() || createTables();
      }
      if (done) {
        logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - retValue is SUCCESS", name_, kFn);
        result = SUCCESS;
        opened_ = true;
      }
      excludeFingerprints_.readFile(exHashPath_);
      rootReports_.readFile(sideFilePath(u".report").c_str());
    }
  }
  logger_->traceMAX(__LINE__, __FILE__, kFn, "%s::%s - exit. %d", name_, kFn, result);
  return result;
}

bool FS_CacheBase::close() {
  if (!initialised_) return true;
  if (filesTable_) filesTable_->close();
  if (directoriesTable_) directoriesTable_->close();
  filesSet_ = directoriesSet_ = directoriesSet2_ = nullptr;
  if (discardOnClose_ && filesTable_ && directoriesTable_) {
    filesTable_->deleteFiles();
    directoriesTable_->deleteFiles();
    deleteSideFiles();
  } else if (!discardOnClose_ && opened_) {
    // Only the object that opened the cache ends its marker: one that never got the lock (or
    // never opened the tables) would remove the marker of the process using the cache now.
    endCacheUpdate();
  }
  return true;
}

bool FS_CacheBase::compact() {
  if (!initialised_) return false;
  if (insideCacheUpdate()) {
    discardOnClose_ = true;
    return false;
  }
  if (!filesTable_ || !directoriesTable_) return false;
  beginCacheUpdate();
  // Compaction rewrites closed tables; an open one (a compact without close) is closed first.
  filesTable_->close();
  directoriesTable_->close();
  filesSet_ = directoriesSet_ = directoriesSet2_ = nullptr;
  bool compacted = directoriesTable_->compact(kCompactThresholdPercent) == 1 &&
                   filesTable_->compact(kCompactThresholdPercent) == 1;
  if (!compacted) discardOnClose_ = true;
  endCacheUpdate();
  return compacted;
}

bool FS_CacheBase::removeCacheFiles() {
  if (!filesTable_ || !directoriesTable_) return false;
  bool filesGone = filesTable_->deleteFiles() == 1;
  bool directoriesGone = directoriesTable_->deleteFiles() == 1;
  deleteSideFiles();
  return filesGone && directoriesGone;
}

int32_t FS_CacheBase::runQuery(FsResultsBase* results, FsQueryBase* query, uint32_t timeoutMs,
                               uint32_t maxCacheAge) {
  if (!initialised_ || !opened_ || discardOnClose_) return CACHE_INVALID;
  static const char* const kFn = "runQuery";
  uint32_t before = directoriesIndex_;
  rowWriteFailed_ = false;
  tableDamaged_ = false;
  int32_t result = executeQueryCacheOnlyEx(results, query, timeoutMs, maxCacheAge);
  if (rowWriteFailed_ || tableDamaged_) {
    logger_->traceMAX(__LINE__, __FILE__, kFn,
                      "%s::%s - the tables are damaged (%s), the cache is discarded!", name_, kFn,
                      rowWriteFailed_ ? "a row could not be written" : "a record could not be read");
    result = CACHE_INVALID;
  }
  if (result == BUILD_TIMEOUT || result == CACHE_INVALID) {
    discardOnClose_ = true;
    return result;
  }
  // Every ID handed out is recorded, whatever the answer, so that the next process never hands
  // out an ID again; a counter that cannot be written leaves the cache to be discarded.
  if (directoriesIndex_ > before && !writeCounter()) discardOnClose_ = true;
  return result;
}
