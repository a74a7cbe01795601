// A cache object in a temporary directory, driven the way the provider drives it, and the rows a
// query answers in a comparable form.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cache/fs_cache.h"
#include "host/fshostoptions.h"
#include "host/standin/objects/fsquery.h"
#include "host/standin/objects/fsresults.h"
#include "support/temp_directory.h"

// One reported file as "directory|name|size|mode" (mode in hex).
std::string rowKey(const FsResultRow& row);
std::string narrow(const std::u16string& text);

struct QueryAnswer {
  int32_t code = 0;
  std::set<std::string> rows;
  std::string log;  // what the cache wrote to the host logger meanwhile
  // The rows in the order they were reported, as rowKey then "|md5|crc32|q32".
  std::vector<std::string> ordered;
};

// Counts the lines of log that contain part.
size_t countLines(const std::string& log, const std::string& part);

// The setup the provider makes its cache object with, over cacheDirectory, with hostOptions (may
// be null) and options.
CacheSetup providerSetup(const std::u16string& cacheDirectory, const FsHostOptions* hostOptions,
                         const CacheOptions& options = CacheOptions());
// The options of a cache with threads threads (and otherwise the defaults).
CacheOptions withThreads(unsigned threads);

class CacheHarness {
 public:
  // The cache's files go to cacheDirectory (which must exist); the cache object is made with the
  // provider's setup over hostOptions and options (a test fails when it cannot be made).
  explicit CacheHarness(const std::u16string& cacheDirectory,
                        const char16_t* providerName = u"provider_remote_cache",
                        const FsHostOptions& hostOptions = FsHostOptions(),
                        const CacheOptions& options = CacheOptions());
  CacheHarness(const std::u16string& cacheDirectory, const CacheOptions& options,
               const FsHostOptions& hostOptions = FsHostOptions());
  ~CacheHarness();

  // lock + create(FS_CACHE_OPEN_ALWAYS), as the provider's first query does.
  int32_t open(uint32_t timeoutMs = 5000);
  // close, compact, unlock and destruction, as the provider's destructor does.
  void finish();
  // close and unlock (no compaction: the tables stay as they are), then a cache object of its own
  // over the same folder with options, opened, as the next process with other settings would
  // use the cache. The open's result.
  int32_t reopen(const CacheOptions& options);
  QueryAnswer run(FsQuery& query, uint32_t maxAge = 3600, uint32_t timeoutMs = 60000);

  FS_Cache* cache() { return cache_.get(); }

 private:
  void make(const CacheOptions& options);

  std::u16string directory_;
  std::u16string providerName_;
  FsHostOptions hostOptions_;
  std::unique_ptr<FS_Cache> cache_;
};

// Writes the integrity record of the closed cache in cacheDirectory as its files are now, as if
// the cache itself had written them: a test that damages a table this way reaches the checks
// behind the record's (the bounded walks, the reads that refuse a damaged record).
bool resealCache(const std::u16string& cacheDirectory);

// A query over the given include paths (recursive unless flagged flat with a leading '|').
FsQuery makeQuery(std::initializer_list<std::u16string> includes,
                  std::initializer_list<std::u16string> excludes = {}, const char16_t* criteria = u"",
                  bool caseSensitive = false);
