// Settling the folder a cache object is made over.
#include "cache/cache_folder.h"

#include <string>

#include "host/failure_messages.h"
#include "host/trace.h"
#include "host/zytm.h"
#include "paths/path_helper.h"
#include "record/text_block.h"
#include "sidefiles/cache_file_names.h"

// Settles a cache folder in stages, each result owned by *folder as soon as it exists, so an early
// return leaves the finished parts to their owners to free. The directory is resolved before the
// mutex and the ex_hash path, which are derived from its resolved form.
void ZytmFree::operator()(char16_t* text) const {
  zytm_free(text);
}

bool makeCacheFolder(const CacheLog& log, const char16_t* directoriesTableName,
                     const char16_t* filesTableName, const char16_t* cacheDirectory, CacheFolder* folder) {
  static const char* const FN = "FS_CacheBase";
  if (!directoriesTableName || !filesTableName || !cacheDirectory) return false;
  folder->directoriesTableName.reset(duplicateText(directoriesTableName));
  folder->filesTableName.reset(duplicateText(filesTableName));
  if (!folder->directoriesTableName || !folder->filesTableName) return false;

  folder->cacheDir.reset(PathHelper::realPath(cacheDirectory));
  const char16_t* cacheDir = folder->cacheDir.get();
  if (!cacheDir) {
    FS_TRACE(log.logger, MAX, FN, FS_MSG_CACHE_PATH_FAILED, log.name, FN);
    return false;
  }
  // With a resolved path of C:\cache the two texts are C__cache_c_mutex and C:\cache\ex_hash.
  folder->mutexName.reset(duplicateText(cacheMutexName(cacheDir).c_str()));
  folder->exHashPath.reset(duplicateText((std::u16string(cacheDir) + u"\\ex_hash").c_str()));
  const char16_t* mutexName = folder->mutexName.get();
  FS_TRACE(log.logger, MAX, FN, "%s::%s - accessMutex name is '%ls'", log.name, FN, mutexName);
  // A name that could not be copied leaves the mutex empty, so the test below catches it together
  // with a failed createMutex.
  if (mutexName) folder->mutex.reset(createMutex(mutexName, cacheDir));
  if (!folder->mutex || !folder->exHashPath) {
    FS_TRACE(log.logger, MAX, FN, "%s::%s - accessMutex name is NULL", log.name, FN);
    return false;
  }
  return true;
}
