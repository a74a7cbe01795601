// The cache engine over the in-memory machine: listing faults, junctions, long paths, time
// budgets and the validity checks that decide which roots are rebuilt. The cache's own files
// live in a real temporary directory that the machine passes through.
#include <gtest/gtest.h>

#include <cstdio>

#include "cache/engine_fixture.h"
#include "host/log_messages.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

class MachineEngineTest : public ::testing::Test {
 protected:
  MachineEngineTest() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.addDrive(u"N:", FS_DRIVE_REMOTE, u"NTFS");
    machine_.passThrough(cacheRoot_.path());
    machine_.addFile(u"C:\\data\\a.txt", 10);
    machine_.addFile(u"C:\\data\\sub\\b.txt", 20);
    machine_.addFile(u"C:\\data\\sub\\deep\\c.txt", 30);
    machine_.addFile(u"C:\\other\\d.txt", 40);
    machine_.addJunction(u"C:\\data\\link", u"C:\\other");
  }

  static std::string row(const char* directory, const char* name, uint64_t size) {
    return std::string(directory) + "|" + name + "|" + std::to_string(size) + "|21b6";
  }
  std::set<std::string> dataRows() const {
    return {row("C:\\data\\", "a.txt", 10), row("C:\\data\\sub\\", "b.txt", 20),
            row("C:\\data\\sub\\deep\\", "c.txt", 30)};
  }

  TempDirectory cacheRoot_;
  MemoryMachine machine_;

 private:
  ScopedPlatform scoped_;
};

TEST_F(MachineEngineTest, SharingViolationsAreRetriedAfterPausesOfTheMachineClock) {
  machine_.shareViolations(u"C:\\data\\sub", 3);
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({u"C:\\data"});
  QueryAnswer answer = harness.run(query);
  EXPECT_EQ(CACHE_SUCCESS, answer.code);
  // The junction to C:\other is not entered.
  EXPECT_EQ(dataRows(), answer.rows);
  EXPECT_EQ(3u, machine_.sleepCalls());
  EXPECT_EQ(6000u, machine_.sleptMs());
  EXPECT_EQ(1u, countLines(answer.log,
                           "(FindFirstFile) get ERROR_SHARING_VIOLATION: 4 attempt on 'C:\\data\\sub\\*'"));
  EXPECT_EQ(0u, machine_.openListings());
}

TEST_F(MachineEngineTest, SharingViolationsPastTheBudgetTimeTheBuildOut) {
  machine_.shareViolations(u"C:\\data\\sub", 31);
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({u"C:\\data"});
  QueryAnswer answer = harness.run(query, 3600, /*timeoutMs=*/5000);
  EXPECT_EQ(BUILD_TIMEOUT, answer.code);
  EXPECT_EQ(1u, countLines(answer.log, "(FindFirstFile) scan timed out!"));
  EXPECT_TRUE(harness.cache()->discardOnClose());
  EXPECT_EQ(CACHE_INVALID, harness.run(query).code);
  EXPECT_EQ(0u, machine_.openListings());
}

// The operator message of a count, as the driver writes it.
std::string countMessage(const char* format, unsigned count) {
  char text[256];
  std::snprintf(text, sizeof text, format, "FS_Cache", "executeQueryCacheOnlyEx", count);
  return text;
}

std::string pathMessage(const char* format, const char* path) {
  std::string text = format;
  text.replace(text.find("%s::%s"), 6, "FS_Cache::executeQueryCacheOnlyEx");
  text.replace(text.find("%S"), 2, path);
  return text;
}

// A directory whose listing fails keeps what was read of it; every other directory of the root
// and every other root is still scanned, the answer says success for what was read, the log
// names the directory at the operator's level with every answer, and the root is built again by
// the next process. A directory that is gone meanwhile hides nothing.
TEST_F(MachineEngineTest, ListingFailuresLeaveOutOnlyWhatCouldNotBeRead) {
  const std::string a = row("C:\\data\\", "a.txt", 10), b = row("C:\\data\\sub\\", "b.txt", 20),
                    c = row("C:\\data\\sub\\deep\\", "c.txt", 30), d = row("C:\\other\\", "d.txt", 40),
                    e = row("C:\\data\\z\\", "e.txt", 50);
  struct Case {
    const char* label;
    void (*script)(MemoryMachine&);
    std::set<std::string> rows;
    bool failed;  // the root C:\data is reported as a failed access and stays stale
  } cases[] = {
      // sub lists ".", "..", b.txt, then fails: deep is not seen; z, after sub, is.
      {"mid-directory failure",
       [](MemoryMachine& m) { m.failListingAfter(u"C:\\data\\sub", 3, 5); },
       {a, b, d, e},
       true},
      {"unreadable directory", [](MemoryMachine& m) { m.denyListing(u"C:\\data\\sub", 5); }, {a, d, e}, true},
      // 31 attempts for the build of each of the two processes.
      {"sharing violations past the last attempt",
       [](MemoryMachine& m) { m.shareViolations(u"C:\\data\\sub", 2 * 31); },
       {a, d, e},
       true},
      {"directory removed before it is listed",
       [](MemoryMachine& m) { m.denyListing(u"C:\\data\\sub", 3, FsFindStatus::NotFound); },
       {a, d, e},
       false},
      {"directory removed while it is listed",
       [](MemoryMachine& m) { m.failListingAfter(u"C:\\data\\sub", 3, 2, FsFindStatus::NotFound); },
       {a, b, d, e},
       false},
  };
  for (const Case& k : cases) {
    TempDirectory cacheRoot;
    MemoryMachine machine;
    machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine.passThrough(cacheRoot.path());
    machine.addFile(u"C:\\data\\a.txt", 10);
    machine.addFile(u"C:\\data\\sub\\b.txt", 20);
    machine.addFile(u"C:\\data\\sub\\deep\\c.txt", 30);
    machine.addFile(u"C:\\data\\z\\e.txt", 50);
    machine.addFile(u"C:\\other\\d.txt", 40);
    ScopedPlatform scoped(machine);
    k.script(machine);
    FsQuery query = makeQuery({u"C:\\data", u"C:\\other"});
    for (int process = 0; process < 2; ++process) {
      CacheHarness harness(cacheRoot.path());
      ASSERT_EQ(CACHE_SUCCESS, harness.open());
      // The second query of a process answers from the cache without a pass and says it again.
      for (int query_ = 0; query_ < 2; ++query_) {
        QueryAnswer answer = harness.run(query, 3600, /*timeoutMs=*/600000);
        std::string where = std::string(k.label) + ", process " + std::to_string(process) + ", query " +
                            std::to_string(query_) + "\n" + answer.log;
        EXPECT_EQ(CACHE_SUCCESS, answer.code) << where;
        EXPECT_EQ(k.rows, answer.rows) << where;
        size_t told = k.failed ? 1 : 0;
        EXPECT_EQ(told, countLines(answer.log, countMessage(FS_MSG_UNLISTED_DIRECTORIES, 1))) << where;
        EXPECT_EQ(told, countLines(answer.log, pathMessage(FS_MSG_UNLISTED_DIRECTORY, "C:\\data\\sub")))
            << where;
        EXPECT_EQ(0u, countLines(answer.log, "paths longer than 259 characters")) << where;
        if (query_ == 0) {
          // Each process builds C:\data again while its listings fail, and then, as after every
          // failed access, the roots after it; otherwise they come from the cache after the first.
          EXPECT_EQ(k.failed || process == 0 ? 1u : 0u,
                    countLines(answer.log, "IMPORTANT: File system access on 'C:\\data'"))
              << where;
          EXPECT_EQ(k.failed ? 1u : 0u,
                    countLines(answer.log, "IMPORTANT: (ACCESS FAILED) File system access on 'C:\\data'"))
              << where;
          EXPECT_EQ(process == 1 && !k.failed ? 1u : 0u,
                    countLines(answer.log, "retrieving data from cache for 'C:\\other'"))
              << where;
        }
      }
      EXPECT_EQ(0u, machine.openListings()) << k.label;
      EXPECT_EQ(k.failed ? 1u : 0u, harness.cache()->queryReport().unlistedDirectories) << k.label;
    }
  }
}

TEST_F(MachineEngineTest, ABuildTimeOutDiscardsTheCacheAndTheNextProviderRebuilds) {
  {
    CacheHarness harness(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    FsQuery query = makeQuery({u"C:\\data"});
    QueryAnswer answer = harness.run(query, 3600, /*timeoutMs=*/0);
    EXPECT_EQ(BUILD_TIMEOUT, answer.code);
    EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (TIMEOUT) File system access on 'C:\\data'"));
  }
  CacheHarness next(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, next.open());
  FsQuery query = makeQuery({u"C:\\data"});
  QueryAnswer answer = next.run(query);
  EXPECT_EQ(CACHE_SUCCESS, answer.code);
  EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (OK) File system access on 'C:\\data'"));
  EXPECT_EQ(dataRows(), answer.rows);
}

TEST_F(MachineEngineTest, AnExtractionBudgetOfZeroTimesOutBeforeTheFirstFile) {
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({u"C:\\data"});
  ASSERT_EQ(CACHE_SUCCESS, harness.run(query).code);
  QueryAnswer answer = harness.run(query, 3600, /*timeoutMs=*/0);
  EXPECT_EQ(QUERY_TIMEOUT, answer.code);
  EXPECT_TRUE(answer.rows.empty());
  EXPECT_FALSE(harness.cache()->discardOnClose());
}

TEST_F(MachineEngineTest, DirectoriesWhosePathsReachTheLimitAreNotListed) {
  // C:\L\ then names that bring a directory's path to 257 and to 258 units.
  std::u16string base = u"C:\\L\\";
  std::u16string fits = base + std::u16string(257 - base.size(), u'a');
  std::u16string tooLong = base + std::u16string(258 - base.size(), u'b');
  ASSERT_EQ(257u, fits.size());
  machine_.addFile((fits + u"\\in.txt").c_str(), 1);
  machine_.addFile((tooLong + u"\\out.txt").c_str(), 2);
  machine_.addFile(u"C:\\L\\top.txt", 3);
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({u"C:\\L"});
  QueryAnswer answer = harness.run(query);
  EXPECT_EQ(CACHE_SUCCESS, answer.code);
  std::set<std::string> expected = {row("C:\\L\\", "top.txt", 3), narrow(fits) + "\\|in.txt|1|21b6"};
  EXPECT_EQ(expected, answer.rows);
  EXPECT_EQ(1u, countLines(answer.log, "- path too long"));
  // What was left out is told, and told again by a later process that answers from the cache,
  // which keeps what the build found beside the root.
  std::string left = pathMessage(FS_MSG_LONG_PATH, (narrow(tooLong) + "\\*").c_str());
  EXPECT_EQ(1u, countLines(answer.log, countMessage(FS_MSG_LONG_PATHS, 1))) << answer.log;
  EXPECT_EQ(1u, countLines(answer.log, left)) << answer.log;
  EXPECT_EQ(0u, countLines(answer.log, "could not be listed"));
  harness.finish();
  {
    CacheHarness next(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, next.open());
    QueryAnswer cached = next.run(query);
    EXPECT_EQ(1u, countLines(cached.log, "retrieving data from cache for 'C:\\L'")) << cached.log;
    EXPECT_EQ(expected, cached.rows);
    EXPECT_EQ(1u, countLines(cached.log, countMessage(FS_MSG_LONG_PATHS, 1))) << cached.log;
    EXPECT_EQ(1u, countLines(cached.log, left)) << cached.log;
  }
  // Without its report the root is not answered from the cache: it is built again.
  ASSERT_EQ(0, systemPlatform().removeFile(cacheRoot_.join(u"fsc_dir.report").c_str()));
  CacheHarness last(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, last.open());
  QueryAnswer rebuilt = last.run(query);
  EXPECT_EQ(1u, countLines(rebuilt.log, "(cacheIsValid check4) walk report known: false")) << rebuilt.log;
  EXPECT_EQ(1u, countLines(rebuilt.log, "IMPORTANT: (OK) File system access on 'C:\\L'")) << rebuilt.log;
  EXPECT_EQ(expected, rebuilt.rows);
  EXPECT_EQ(1u, countLines(rebuilt.log, left)) << rebuilt.log;
}

TEST_F(MachineEngineTest, ValidityChecksRebuildExactlyTheRootsTheyShould) {
  FsQuery both = makeQuery({u"C:\\data", u"C:\\other"});
  {
    CacheHarness harness(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    FsQuery dataOnly = makeQuery({u"C:\\data"});
    ASSERT_EQ(CACHE_SUCCESS, harness.run(dataOnly).code);  // C:\data built at t0
    machine_.advanceMs(50000);
    QueryAnswer answer = harness.run(both);  // C:\other built at t0 + 50
    ASSERT_EQ(CACHE_SUCCESS, answer.code);
    EXPECT_EQ(1u, countLines(answer.log, "retrieving data from cache for 'C:\\data'"));
    EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (OK) File system access on 'C:\\other'"));
  }
  machine_.advanceMs(60000);  // now t0 + 110: C:\data is 110 s old, C:\other 60 s
  const struct {
    uint32_t maxAge;
    size_t dataBuilt;
  } ages[] = {{110, 0}, {109, 1}};
  for (const auto& age : ages) {
    CacheHarness harness(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    QueryAnswer answer = harness.run(both, age.maxAge);
    EXPECT_EQ(CACHE_SUCCESS, answer.code);
    EXPECT_EQ(age.dataBuilt, countLines(answer.log, "File system access on 'C:\\data'") / 2) << age.maxAge;
    EXPECT_EQ(1u, countLines(answer.log, "retrieving data from cache for 'C:\\other'")) << age.maxAge;
    EXPECT_EQ(4u, answer.rows.size());
  }
  // An exclusion that changes below C:\data rebuilds that root alone.
  {
    CacheHarness harness(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    FsQuery excluding = makeQuery({u"C:\\data", u"C:\\other"}, {u"C:\\data\\sub"});
    QueryAnswer answer = harness.run(excluding);
    EXPECT_EQ(CACHE_SUCCESS, answer.code);
    EXPECT_EQ(1u, countLines(answer.log, "(cacheIsValid check3) cache is valid: false"));
    EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (OK) File system access on 'C:\\data'"));
    EXPECT_EQ(1u, countLines(answer.log, "retrieving data from cache for 'C:\\other'"));
    EXPECT_EQ((std::set<std::string>{row("C:\\data\\", "a.txt", 10), row("C:\\other\\", "d.txt", 40)}),
              answer.rows);
  }
  // Another provider used the cache last: the first root is rebuilt, then the checks resume.
  {
    CacheHarness stranger(cacheRoot_.path(), u"another_provider");
    ASSERT_EQ(CACHE_SUCCESS, stranger.open());
    FsQuery excluding = makeQuery({u"C:\\data", u"C:\\other"}, {u"C:\\data\\sub"});
    QueryAnswer answer = stranger.run(excluding);
    EXPECT_EQ(1u, countLines(answer.log, "previous provider differs, therefore cache is invalid."));
    EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (OK) File system access on 'C:\\data'"));
    EXPECT_EQ(1u, countLines(answer.log, "retrieving data from cache for 'C:\\other'"));
  }
}

TEST_F(MachineEngineTest, RemoteRootsAreServedFromTheCacheWhenTheHostAsks) {
  machine_.addFile(u"N:\\share\\r.txt", 5);
  CacheHarness harness(cacheRoot_.path());
  harness.finish();
  FsHostOptions options;
  options.cacheRemoteDrives = 1;
  std::unique_ptr<FS_Cache> made;
  ASSERT_EQ(CACHE_SUCCESS, FS_Cache::make(providerSetup(cacheRoot_.path(), &options), &made));
  FS_Cache& cache = *made;
  ASSERT_EQ(CACHE_SUCCESS, cache.lock(1000));
  ASSERT_EQ(CACHE_SUCCESS, cache.create(1000, FS_CACHE_OPEN_ALWAYS));
  FsQuery query = makeQuery({u"$remote::N:\\share"});
  FsResults results;
  ASSERT_EQ(CACHE_SUCCESS, cache.runQuery(results.object(), query.object(), 60000, 3600));
  ASSERT_EQ(1u, results.rows().size());
  EXPECT_EQ(u"N:\\share\\", results.rows()[0].directory);
  EXPECT_FALSE(results.rows()[0].fromFileInfo);
  cache.close();
  cache.unlock();
}

TEST_F(MachineEngineTest, InvalidCriteriaFailTheQueryWithoutDiscardingTheCache) {
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({u"C:\\data"}, {}, u"[FILENAME]==");
  QueryAnswer answer = harness.run(query);
  EXPECT_EQ(CACHE_FAILURE, answer.code);
  // Nothing was scanned for a query that could not be answered.
  EXPECT_EQ(0u, countLines(answer.log, "File system access on"));
  EXPECT_NE(0u, countLines(answer.log, "SyntaxAnalyzer::"));
  EXPECT_FALSE(harness.cache()->discardOnClose());
  FsQuery good = makeQuery({u"C:\\data"});
  EXPECT_EQ(dataRows(), harness.run(good).rows);
}

TEST_F(MachineEngineTest, ALostExclusionFingerprintRebuildsTheRoot) {
  {
    CacheHarness harness(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    FsQuery excluding = makeQuery({u"C:\\data"}, {u"C:\\data\\sub"});
    ASSERT_EQ(CACHE_SUCCESS, harness.run(excluding).code);
  }
  ASSERT_EQ(0, systemPlatform().removeFile(cacheRoot_.join(u"ex_hash").c_str()));
  CacheHarness next(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, next.open());
  FsQuery all = makeQuery({u"C:\\data"});
  QueryAnswer answer = next.run(all);
  EXPECT_EQ(CACHE_SUCCESS, answer.code);
  EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (OK) File system access on 'C:\\data'"));
  EXPECT_EQ(dataRows(), answer.rows);
}

}  // namespace
