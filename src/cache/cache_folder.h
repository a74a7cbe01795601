// The folder a cache object is made over, as its making settles it: copies of the two tables'
// names, the cache directory in its absolute form, the name of the mutex that serialises the
// processes using the folder and that mutex, and the path of ex_hash. makeCacheFolder answers it
// whole or not at all; the cache's files (cache_files.h) take it over.
#pragma once

#include <memory>

#include "cache/cache_log.h"
#include "platform/mutex.h"

// A text in a block of zytm_malloc, released with zytm_free.
struct ZytmFree {
  void operator()(char16_t* text) const;
};
using ZytmText = std::unique_ptr<char16_t, ZytmFree>;

struct CacheFolder {
  ZytmText directoriesTableName;
  ZytmText filesTableName;
  ZytmText cacheDir;    // absolute
  ZytmText mutexName;   // cacheDir + "_c_mutex", every '\\' and ':' turned into '_'
  ZytmText exHashPath;  // cacheDir + "\ex_hash"
  std::unique_ptr<AbstractMutex> mutex;
};

// Copies the table names, resolves cacheDirectory to its absolute form, names and makes the
// mutex (its lock lives in the cache folder itself, which the cache checks before the first
// wait: only those who may use the cache can reach it). True with *folder whole; false, with the
// step's traceMAX message (as log's "FS_CacheBase"), when a step fails: a null argument, memory,
// a path that cannot be resolved (one of FS_MAX_PATH units or more), a mutex that cannot be
// made.
bool makeCacheFolder(const CacheLog& log, const char16_t* directoriesTableName,
                     const char16_t* filesTableName, const char16_t* cacheDirectory, CacheFolder* folder);
