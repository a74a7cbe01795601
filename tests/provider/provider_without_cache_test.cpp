// A provider whose cache object cannot be made (here: a cache directory too long to resolve)
// still exists and answers as documented: every query 1, with the creation failure's message and
// code; shutdown and reset 0; and its destruction reports the compaction as failed.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "cache/cache_codes.h"
#include "host/fshostoptions.h"
#include "host/standin/cclog/host_logger.h"
#include "host/standin/objects/fsquery.h"
#include "host/standin/objects/fsresults.h"
#include "platform/platform.h"
#include "provider/fs_remote_cache_provider.h"

namespace {

size_t occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

TEST(ProviderWithoutCache, EveryQueryFailsShutdownSucceedsAndCompactionIsReportedFailed) {
  const std::u16string tooLong = u"C:\\" + std::u16string(FS_MAX_PATH, u'a');
  FsHostOptions options;
  HostLogCapture capture;
  {
    FS_RemoteCacheProvider provider(&options, tooLong.c_str(), CacheOptions());
    EXPECT_FALSE(provider.hasCache());
    for (int query = 0; query < 2; ++query) {
      FsResults results;
      FsQuery q;
      q.addInclude(u"C:\\", true);
      EXPECT_EQ(1, provider.executeQueryEx(results.object(), q.object(), 3600, 1000)) << query;
      EXPECT_TRUE(results.rows().empty());
      EXPECT_FALSE(provider.cacheCreated());
    }
    EXPECT_EQ(0, provider.shutdown(nullptr));
    EXPECT_EQ(0, provider.reset(nullptr));
  }
  const std::string log = capture.text();
  char failed[128];
  std::snprintf(failed, sizeof failed,
                "FS_RemoteCacheProvider::executeQueryEx - create cache failed with error %d",
                int(CACHE_FAILURE));
  EXPECT_EQ(2u, occurrences(log, failed)) << log;
  EXPECT_EQ(0u, occurrences(log, "cache lock")) << log;  // no lock was ever tried
  EXPECT_EQ(1u, occurrences(
                    log, "FS_RemoteCacheProvider::~FS_RemoteCacheProvider - cache db compact action failed!"))
      << log;
}

}  // namespace
