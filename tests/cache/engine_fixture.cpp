// The cache harness of the engine tests.
#include "cache/engine_fixture.h"

#include <cstdio>

#include "host/standin/cclog/host_logger.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "platform/platform.h"
#include "sidefiles/cache_file_names.h"
#include "sidefiles/integrity_record.h"

std::string narrow(const std::u16string& text) {
  std::string out;
  systemPlatform().toNarrow(text.c_str(), &out);
  return out;
}

// The mode is in hex without a prefix: a file f3.txt of 3 bytes with mode 0x20 gives
// "DIRECTORY|f3.txt|3|20". Windows names cannot contain '|', so tests can split a key at it.
std::string rowKey(const FsResultRow& row) {
  char mode[16];
  std::snprintf(mode, sizeof mode, "%x", row.mode);
  return narrow(row.directory) + "|" + narrow(row.name) + "|" + std::to_string(row.size) + "|" + mode;
}

// The table names must be the ones providerSetup gives the cache, or the record would cover other
// files. The separator is added only when the directory does not already end in one.
bool resealCache(const std::u16string& cacheDirectory) {
  std::u16string folder = cacheDirectory;
  if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  return writeIntegrityRecord(cacheDirectory, tableFileNames(u"fsc_dir", u"fsc_fil"),
                              folder + u"fsc_dir" + INTEGRITY_RECORD_SUFFIX, /*threads=*/1);
}

// A line counts once however often it contains part. The last line counts without a newline too,
// and a newline at the end adds no empty line: "a\nb" has two lines, "a\n" has one.
size_t countLines(const std::string& log, const std::string& part) {
  size_t count = 0;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    if (log.compare(start, end - start, part) == 0 ||
        log.substr(start, end - start).find(part) != std::string::npos) {
      ++count;
    }
    start = end + 1;
  }
  return count;
}

// The setup holds the hostOptions pointer, not a copy, so the options must outlive its use.
CacheSetup providerSetup(const std::u16string& cacheDirectory, const FsHostOptions* hostOptions,
                         const CacheOptions& options) {
  CacheSetup setup;
  setup.directoriesTableName = u"fsc_dir";
  setup.filesTableName = u"fsc_fil";
  setup.cacheDirectory = cacheDirectory.c_str();
  setup.hostOptions = hostOptions;
  setup.providerName = u"provider_remote_cache";
  setup.options = options;
  return setup;
}

CacheOptions withThreads(unsigned threads) {
  CacheOptions options;
  options.threads = threads;
  return options;
}

// The arguments are copied into members first, because make passes on the address of hostOptions_
// and a default argument is gone once the constructor returns. The cache is only made here; a test
// calls open before it runs queries.
CacheHarness::CacheHarness(const std::u16string& cacheDirectory, const char16_t* providerName,
                           const FsHostOptions& hostOptions, const CacheOptions& options)
    : directory_(cacheDirectory), providerName_(providerName), hostOptions_(hostOptions) {
  // Builds write their scanned-directories log into the cache directory (without the key it would
  // go to the root of the current drive); a test that wants it elsewhere sets the key afterwards.
  hostKeysSet("common_trace_path", narrow(directory_).c_str());
  make(options);
}

CacheHarness::CacheHarness(const std::u16string& cacheDirectory, const CacheOptions& options,
                           const FsHostOptions& hostOptions)
    : CacheHarness(cacheDirectory, u"provider_remote_cache", hostOptions, options) {}

CacheHarness::~CacheHarness() {
  finish();
}

void CacheHarness::make(const CacheOptions& options) {
  CacheSetup setup = providerSetup(directory_, &hostOptions_, options);
  // Replaces the name providerSetup filled in, so a test can act as another provider.
  setup.providerName = providerName_.c_str();
  EXPECT_EQ(CACHE_SUCCESS, FS_Cache::make(setup, &cache_));
}

// The old object is destroyed before the new one is made, so two never work on the folder at once.
// The host options and provider name stay the same.
int32_t CacheHarness::reopen(const CacheOptions& options) {
  if (cache_) {
    cache_->close();
    cache_->unlock();
    cache_.reset();
  }
  make(options);
  return cache_ ? open() : CACHE_FAILURE;
}

// The lock comes before create. When create fails the lock is not given back here; finish or
// reopen does that. Both steps get the whole timeoutMs, not a share of it.
int32_t CacheHarness::open(uint32_t timeoutMs) {
  if (!cache_) return CACHE_FAILURE;
  int32_t locked = cache_->lock(timeoutMs);
  if (locked != CACHE_SUCCESS) return locked;
  return cache_->create(timeoutMs, FS_CACHE_OPEN_ALWAYS);
}

// Compaction runs after the close but still under the lock. A second call does nothing, so a test
// may call this itself before the destructor does.
void CacheHarness::finish() {
  if (!cache_) return;
  cache_->close();
  cache_->compact();
  cache_->unlock();
  cache_.reset();
}

QueryAnswer CacheHarness::run(FsQuery& query, uint32_t maxAge, uint32_t timeoutMs) {
  QueryAnswer answer;
  answer.code = CACHE_FAILURE;
  if (!cache_) return answer;
  FsResults results;
  {
    // The capture lives only around the query, so the log holds nothing from the open or from
    // earlier queries.
    HostLogCapture capture;
    answer.code = cache_->runQuery(results.object(), query.object(), timeoutMs, maxAge);
    answer.log = capture.text();
  }
  // Rows are collected whatever the code is, since tests also check what a failed query reported.
  // The set drops duplicate rows while ordered keeps them.
  for (const FsResultRow& row : results.rows()) {
    answer.rows.insert(rowKey(row));
    answer.ordered.push_back(rowKey(row) + "|" + narrow(row.md5) + "|" + std::to_string(row.crc32) + "|" +
                             std::to_string(row.q32));
  }
  return answer;
}

FsQuery makeQuery(std::initializer_list<std::u16string> includes,
                  std::initializer_list<std::u16string> excludes, const char16_t* criteria,
                  bool caseSensitive) {
  FsQuery query;
  for (const std::u16string& path : includes) {
    // A leading '|' cannot be part of a Windows path, so it can serve as the flag: "|C:\t"
    // includes C:\t without its subdirectories. Excludes have no such flag and are always
    // recursive.
    bool flat = !path.empty() && path[0] == u'|';
    query.addInclude(flat ? path.substr(1).c_str() : path.c_str(), !flat);
  }
  for (const std::u16string& path : excludes) query.addExclude(path.c_str(), true);
  query.setCriteria(criteria);
  query.setCaseSensitive(caseSensitive);
  return query;
}
