// A cache object's options are settled once, when it is made: the thread count taken into the
// range its parts rely on (none of them checks it again), refresh in place refused for a cache
// that keeps checksums, and the host options' checksums, remote drives and filter taken over.
#include "cache/cache_options.h"

#include <gtest/gtest.h>

#include "host/abi/checksum_filter.h"
#include "host/fshostoptions.h"

namespace {

TEST(CacheSettings, ThreadsAreTakenIntoTheirRange) {
  struct Case {
    unsigned asked;
    unsigned settled;
  } cases[] = {{0, 1},
               {1, 1},
               {4, 4},
               {CacheOptions::MAX_THREADS, CacheOptions::MAX_THREADS},
               {CacheOptions::MAX_THREADS + 1, CacheOptions::MAX_THREADS},
               {4000000000u, CacheOptions::MAX_THREADS}};
  for (const Case& c : cases) {
    CacheOptions options;
    options.threads = c.asked;
    EXPECT_EQ(c.settled, settleCacheSettings(options, nullptr, true, true).threads) << c.asked;
  }
}

TEST(CacheSettings, TheHostOptionsDecideChecksumsRemoteDrivesAndRefreshInPlace) {
  FsChecksumFilter filter;
  struct Case {
    const char* what;
    uint32_t word;
    uint8_t remote;
    bool refreshAsked;
    bool checksumsKept;
    bool refreshInPlace;
  } cases[] = {
      {"nothing asked", 0, 0, false, false, false},
      {"refresh without checksums", 0, 1, true, false, true},
      {"refresh with an MD5", FS_OPTION_CHECKSUM_MD5, 0, true, true, false},
      {"checksums, no refresh", FS_OPTION_CHECKSUMS, 1, false, true, false},
      {"another bit only", 0x1, 0, true, false, true},
  };
  for (const auto& c : cases) {
    FsHostOptions host;
    host.options = c.word;
    host.cacheRemoteDrives = c.remote;
    host.checksumFilter = &filter;
    CacheOptions options;
    options.refreshInPlace = c.refreshAsked;
    options.walk = ExtractionWalk::ByDirectory;
    CacheSettings settings = settleCacheSettings(options, &host, false, true);
    EXPECT_EQ(c.checksumsKept, settings.checksumsKept) << c.what;
    EXPECT_EQ(c.refreshInPlace, settings.refreshInPlace) << c.what;
    EXPECT_EQ(c.remote != 0, settings.cacheRemoteDrives) << c.what;
    EXPECT_EQ(&filter, settings.checksumFilter) << c.what;
    EXPECT_EQ(ExtractionWalk::ByDirectory, settings.walk) << c.what;
    EXPECT_FALSE(settings.compressed) << c.what;
    EXPECT_TRUE(settings.cacheChecker) << c.what;
  }
  CacheOptions refresh;
  refresh.refreshInPlace = true;
  CacheSettings alone = settleCacheSettings(refresh, nullptr, true, false);
  EXPECT_TRUE(alone.refreshInPlace);
  EXPECT_FALSE(alone.checksumsKept || alone.cacheRemoteDrives || alone.checksumFilter != nullptr);
}

}  // namespace
