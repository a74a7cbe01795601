// A provider library built only for the tests of fscan: it exports createProvider as the real
// one does, and answers as its configuration (section "fake") tells it, so that fscan's handling
// of every answer can be shown without a cache:
//   create = null   createProvider answers null
//   answer = N      executeQueryEx answers N (default 0)
//   unlisted = N    the walk report tells of N directories that could not be listed: the first
//                   five are <first include>\dir1 ... (default 0)
//   long = N        and of N paths left out for their length: <first include>\long1 ...
//   unchecked = N   and of N files whose checksums could not be computed: <first include>\file1 ...
// Each query reports one file, "one file.txt" (5 bytes, mode 0x21B6), in every include path,
// and logs the operator messages of a scan of that path.
#include <cstdlib>
#include <string>

#include "host/abi/fsconfig_calls.h"
#include "host/abi/fsquery_calls.h"
#include "host/abi/fsresults_calls.h"
#include "host/abi/provider_object.h"
#include "host/fsprovider.h"
#include "host/log_messages.h"
#include "host/trace.h"

#ifndef FAKE_PROVIDER_EXPORT
#define FAKE_PROVIDER_EXPORT
#endif

namespace {

// The walk report messages of count entries named prefix1, prefix2, ... below directory.
void logGaps(CcLogWrapper* log, const char* countFormat, const char* pathFormat, unsigned count,
             const std::u16string& directory, const char16_t* prefix) {
  if (count == 0) return;
  FS_TRACE(log, MIN, "executeQueryCacheOnlyEx", countFormat, "FS_Cache", "executeQueryCacheOnlyEx", count);
  for (unsigned i = 1; i <= count && i <= 5; ++i) {
    std::u16string path = directory + prefix + std::u16string(1, char16_t(u'0' + i));
    FS_TRACE(log, MIN, "executeQueryCacheOnlyEx", pathFormat, "FS_Cache", "executeQueryCacheOnlyEx",
             path.c_str());
  }
}

class FakeProvider : public ProviderOperations {
 public:
  FakeProvider(int answer, unsigned unlisted, unsigned longPaths, unsigned unchecked)
      : answer_(answer), unlisted_(unlisted), long_(longPaths), unchecked_(unchecked) {}

  int init(const FsConfig*) override { return 0; }
  int auxOperation(int, void*) override { return 0; }
  int shutdown(const FsConfig*) override { return 0; }
  int reset(const FsConfig*) override { return 0; }

  int executeQueryEx(FsResultsBase* results, FsQueryBase* query, uint32_t, uint32_t) override {
    CcLogWrapper* log = getCcLogFs();
    FsPathSpecList includes = queryIncludePaths(query);
    for (size_t i = 0; i < includes.count; ++i) {
      std::u16string directory = includes.items[i].path;
      if (directory.empty() || directory.back() != u'\\') directory += u'\\';
      FS_TRACE(log, MIN, "executeQueryEx", FS_MSG_ROOT_SCANNED, directory.c_str(), u"C:", 2, u"NTFS");
      resultsAddFile(results, directory.c_str(), u"one file.txt", 5, 0x21B6, u"0", 0, 0);
    }
    FS_TRACE(log, MIN, "executeQueryEx", FS_MSG_BUILD_SUMMARY_INSTANT, static_cast<int>(includes.count),
             static_cast<int>(includes.count));
    if (includes.count > 0) {
      std::u16string first = includes.items[0].path;
      if (first.empty() || first.back() != u'\\') first += u'\\';
      logGaps(log, FS_MSG_UNLISTED_DIRECTORIES, FS_MSG_UNLISTED_DIRECTORY, unlisted_, first, u"dir");
      logGaps(log, FS_MSG_LONG_PATHS, FS_MSG_LONG_PATH, long_, first, u"long");
      logGaps(log, FS_MSG_UNCHECKED_FILES, FS_MSG_UNCHECKED_FILE, unchecked_, first, u"file");
    }
    return answer_;
  }

 private:
  int answer_;
  unsigned unlisted_;
  unsigned long_;
  unsigned unchecked_;
};

// A number of the configuration; 0 when the key is absent or not a number.
long number(const FsConfig* config, const char* key) {
  return std::strtol(configValue(config, "fake", key, "0").c_str(), nullptr, 10);
}

}  // namespace

extern "C" FAKE_PROVIDER_EXPORT FsProvider* createProvider(FsConfig* config) {
  if (config == nullptr || configValue(config, "fake", "create", "") == "null") return nullptr;
  return presentProvider(new FakeProvider(
      static_cast<int>(number(config, "answer")), static_cast<unsigned>(number(config, "unlisted")),
      static_cast<unsigned>(number(config, "long")), static_cast<unsigned>(number(config, "unchecked"))));
}
