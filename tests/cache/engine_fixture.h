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

class CacheHarness {
 public:
  // The cache's files go to a directory of their own below cacheRoot (which must exist); the
  // cache object reads hostOptions when it is made.
  explicit CacheHarness(const std::u16string& cacheDirectory,
                        const char16_t* providerName = u"provider_remote_cache",
                        const FsHostOptions& hostOptions = FsHostOptions());
  ~CacheHarness();

  // lock + create(FS_CACHE_OPEN_ALWAYS), as the provider's first query does.
  int32_t open(uint32_t timeoutMs = 5000);
  // close, compact, unlock and destruction, as the provider's destructor does.
  void finish();
  QueryAnswer run(FsQuery& query, uint32_t maxAge = 3600, uint32_t timeoutMs = 60000);

  FS_Cache* cache() { return cache_.get(); }
  FsHostOptions& options() { return options_; }

 private:
  std::u16string directory_;
  std::u16string providerName_;
  FsHostOptions options_;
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
