// The cache object's life: construction, the dispositions of create, the counter and the update
// marker, close, compact and discarding, and the answers of runQuery before and after a mark.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "cache/engine_fixture.h"
#include "host/standin/cclog/host_logger.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "platform/mmfile.h"
#include "platform/platform.h"
#include "store/fs_table.h"

// Reaches the cache object's private steps for the tests.
class CacheEngineProbe {
 public:
  static bool insideCacheUpdate(FS_Cache& cache) { return cache.files_.insideCacheUpdate(); }
  static void writeBuildSummary(FS_Cache& cache, int64_t start) { cache.builder_.writeSummary(start); }
  static void reportThrottle(FS_Cache& cache, const char* text) { cache.plan_.reportThrottle(text); }
  // Puts the counts into the builder without a scan, so that the summary can be checked for
  // thousands of files that do not exist.
  static void setScanned(FS_Cache& cache, uint32_t files, uint32_t dirs) {
    cache.builder_.filesScanned_ = files;
    cache.builder_.directoriesScanned_ = dirs;
  }
};

namespace {

// Judges by opening, so a file that is there but cannot be opened counts as absent. It is closed
// again at once, since an open handle could hinder the cache in deleting the file.
bool fileExists(const std::u16string& path) {
  std::unique_ptr<AbstractMmFile> file(createMmFile(path.c_str()));
  bool open = file->open();
  if (open) file->close();
  return open;
}

bool writeBytes(const std::u16string& path, const std::string& bytes) {
  std::unique_ptr<AbstractMmFile> file(createMmFile(path.c_str()));
  if (!file->create()) return false;
  // Empty bytes skip the write and leave an empty file, which is how the tests plant a marker or
  // empty a data file. In the return, close stands first so that it runs even after a failed
  // write.
  bool written = bytes.empty() || file->write(bytes.data(), bytes.size()) == int64_t(bytes.size());
  return file->close() && written;
}

std::string counterBytes(uint32_t value) {
  // Low byte first, the order in which the counter file holds its value: 1 becomes 01 00 00 00,
  // and 4080218931 (0xF3333333) becomes 33 33 33 F3.
  return std::string{char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

class CacheObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.ok());
    // Trace files go to the test's own folder. The key is set anew for each test because dir_
    // differs each time.
    hostKeysSet("common_trace_path", narrow(dir_.path()).c_str());
  }
  std::u16string file(const char16_t* name) const { return dir_.join(name); }
  std::unique_ptr<FS_Cache> make(bool cacheChecker = true) {
    // The setup takes the address of options_, so the options are a member of the fixture and
    // outlive the caches, which the tests hold as locals.
    CacheSetup setup = providerSetup(dir_.path(), &options_);
    setup.cacheChecker = cacheChecker;
    std::unique_ptr<FS_Cache> cache;
    EXPECT_EQ(CACHE_SUCCESS, FS_Cache::make(setup, &cache));
    return cache;
  }

  TempDirectory dir_;
  FsHostOptions options_;
};

TEST_F(CacheObjectTest, ConstructionNamesTheMutexAfterTheDirectory) {
  std::unique_ptr<FS_Cache> cache = make();
  ASSERT_TRUE(cache);
  EXPECT_STREQ("FS_Cache", cache->name());
  std::u16string expected = dir_.path() + u"_c_mutex";
  // The name comes from the path alone, so two objects on one folder contend for the same mutex.
  // Separators are replaced because a backslash in a Windows mutex name marks a namespace: C:\t\x
  // gives C__t_x_c_mutex.
  for (char16_t& unit : expected) {
    if (unit == u'\\' || unit == u':') unit = u'_';
  }
  EXPECT_EQ(expected, std::u16string(cache->mutexName()));
}

// A cache object that cannot be made is none: the making answers CACHE_FAILURE, says why where
// a step can, and leaves nothing in the folder.
TEST_F(CacheObjectTest, AnObjectThatCannotBeMadeIsNone) {
  // The last name alone has FS_MAX_PATH letters, so the path is too long wherever the temporary
  // folder lies.
  const std::u16string tooLong = dir_.path() + u"\\" + std::u16string(FS_MAX_PATH, u'a');
  const struct {
    const char* what;
    const char16_t* directoriesTable;
    const char16_t* filesTable;
    const char16_t* directory;
    const char* message;  // null: none
  } cases[] = {
      {"no directories table", nullptr, u"fsc_fil", dir_.path().c_str(), nullptr},
      {"no files table", u"fsc_dir", nullptr, dir_.path().c_str(), nullptr},
      {"no directory", u"fsc_dir", u"fsc_fil", nullptr, nullptr},
      {"a directory too long to resolve", u"fsc_dir", u"fsc_fil", tooLong.c_str(),
       "FS_CacheBase::FS_CacheBase - cachePathName name is NULL, pathHelper.realPath() failed!"},
  };
  for (const auto& c : cases) {
    CacheSetup setup = providerSetup(dir_.path(), &options_);
    setup.directoriesTableName = c.directoriesTable;
    setup.filesTableName = c.filesTable;
    setup.cacheDirectory = c.directory;
    // The pointer starts out holding a good object, so finding it empty afterwards proves that a
    // failed make clears it. It is made before the capture starts, which keeps its own log lines
    // out of the check.
    std::unique_ptr<FS_Cache> cache(make());
    HostLogCapture capture;
    EXPECT_EQ(CACHE_FAILURE, FS_Cache::make(setup, &cache)) << c.what;
    EXPECT_FALSE(cache) << c.what;
    if (c.message) {
      EXPECT_NE(std::string::npos, capture.text().find(c.message)) << c.what << capture.text();
    }
  }
  EXPECT_FALSE(fileExists(file(u"fsc_dir.counter")));
  EXPECT_FALSE(fileExists(file(u"fsc_dir.cuflag")));
}

TEST_F(CacheObjectTest, CreateTwiceAnswersAlreadyOpenedWhateverTheDisposition) {
  std::unique_ptr<FS_Cache> cache = make();
  ASSERT_EQ(CACHE_SUCCESS, cache->lock(1000));
  ASSERT_EQ(CACHE_SUCCESS, cache->create(0, FS_CACHE_CREATE));
  // Each disposition gets the same answer, FS_CACHE_CREATE included: an open cache is recognised
  // before the disposition matters, so a second create cannot wipe the tables in use.
  for (int32_t disposition : {FS_CACHE_CREATE, FS_CACHE_OPEN, FS_CACHE_OPEN_ALWAYS, 7}) {
    EXPECT_EQ(CACHE_ALREADY_OPENED, cache->create(0, disposition)) << disposition;
  }
  EXPECT_TRUE(fileExists(file(u"fsc_dir.counter")));
  EXPECT_TRUE(fileExists(file(u"fsc_dir.cuflag")));
  cache->close();
  // The marker stands for as long as the cache is open and goes with an orderly close. One found
  // at the next open therefore tells of a use that did not end properly.
  EXPECT_FALSE(fileExists(file(u"fsc_dir.cuflag")));
  EXPECT_TRUE(cache->compact());
  EXPECT_FALSE(fileExists(file(u"fsc_dir.cuflag")));
  cache->unlock();
}

TEST_F(CacheObjectTest, OpenOnAnEmptyDirectoryFailsAndMarksTheObject) {
  std::unique_ptr<FS_Cache> cache = make();
  HostLogCapture capture;
  // FS_CACHE_OPEN makes nothing new, so an empty folder is a failure and marks the object. Later
  // calls must cope with that state: close still succeeds, the removal has no tables to work on,
  // and a query is refused.
  EXPECT_EQ(CACHE_FAILURE, cache->create(0, FS_CACHE_OPEN));
  EXPECT_NE(std::string::npos, capture.text().find("cache corrupted or directoriesIndex invalid"));
  EXPECT_TRUE(cache->discardOnClose());
  EXPECT_TRUE(cache->close());
  EXPECT_FALSE(cache->removeCacheFiles());  // no table objects
  FsQuery query = makeQuery({dir_.path()});
  FsResults results;
  EXPECT_EQ(CACHE_INVALID, cache->runQuery(results.object(), query.object(), 1000, 1000));
}

// A sound cache on disk: created, given one directory row, closed.
void makeSoundCache(const std::u16string& dir, const std::u16string& tree) {
  // The harness goes out of scope at the end of this function, and that closes the cache; callers
  // may then alter its files. The function returns void because the ASSERT macros leave it with a
  // plain return.
  CacheHarness harness(dir);
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({tree});
  ASSERT_EQ(CACHE_SUCCESS, harness.run(query).code);
}

TEST_F(CacheObjectTest, TheCounterDecidesWhetherAnExistingCacheOpens) {
  TempDirectory tree;
  ASSERT_TRUE(tree.ok());
  // The counter holds the last directory ID given out. It may run ahead of the stored rows, as in
  // the second case, but not behind them: with a counter of 1, new rows would get IDs already
  // taken. The explicit length 2 keeps the zero byte in the "cut short" text.
  const struct {
    const char* what;
    bool writeCounter;
    std::string counter;
    bool marker;
    bool opens;
  } cases[] = {
      {"as left", false, "", false, true},
      {"just below the limit", true, counterBytes(4080218931u), false, true},
      {"at the limit", true, counterBytes(4080218932u), false, false},
      {"cut short", true, std::string("\x05\x00", 2), false, false},
      {"behind the stored IDs", true, counterBytes(1), false, false},
      {"update marker left behind", false, "", true, false},
  };
  for (const auto& c : cases) {
    // Each case needs its own folder, because closing a cache that failed to open deletes its
    // files.
    TempDirectory dir;
    makeSoundCache(dir.path(), tree.path());
    if (c.writeCounter) {
      ASSERT_TRUE(writeBytes(dir.join(u"fsc_dir.counter"), c.counter)) << c.what;
    }
    if (c.marker) {
      ASSERT_TRUE(writeBytes(dir.join(u"fsc_dir.cuflag"), "")) << c.what;
    }
    std::unique_ptr<FS_Cache> cache;
    ASSERT_EQ(CACHE_SUCCESS, FS_Cache::make(providerSetup(dir.path(), &options_), &cache)) << c.what;
    EXPECT_EQ(c.opens ? CACHE_SUCCESS : CACHE_FAILURE, cache->create(0, FS_CACHE_OPEN)) << c.what;
    EXPECT_EQ(!c.opens, cache->discardOnClose()) << c.what;
    cache->close();
  }
}

TEST_F(CacheObjectTest, ACorruptCacheIsCreatedAfreshByOpenAlways) {
  TempDirectory tree;
  ASSERT_TRUE(tree.ok() && tree.writeFile(u"x.txt", "x"));
  makeSoundCache(dir_.path(), tree.path());
  ASSERT_TRUE(writeBytes(file(u"fsc_dir.cuflag"), ""));
  CacheHarness harness(dir_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  // The marker left behind would make FS_CACHE_OPEN fail and mark the object. Here the new cache
  // carries no mark, and an index of 0 shows that no row of the old one was kept.
  EXPECT_FALSE(harness.cache()->discardOnClose());
  EXPECT_EQ(0u, harness.cache()->directoriesIndex());
  FsQuery query = makeQuery({u"|" + tree.path()});
  QueryAnswer answer = harness.run(query);
  EXPECT_EQ(CACHE_SUCCESS, answer.code);
  EXPECT_EQ(1u, answer.rows.size());
  EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (OK) File system access on"));
}

TEST_F(CacheObjectTest, WithoutTheCheckerNoMarkerIsWritten) {
  std::unique_ptr<FS_Cache> cache = make(/*cacheChecker=*/false);
  ASSERT_EQ(CACHE_SUCCESS, cache->create(0, FS_CACHE_OPEN_ALWAYS));
  EXPECT_FALSE(fileExists(file(u"fsc_dir.cuflag")));
  EXPECT_FALSE(CacheEngineProbe::insideCacheUpdate(*cache));
  // Without the checker a marker is not heeded either: one planted by hand changes nothing.
  ASSERT_TRUE(writeBytes(file(u"fsc_dir.cuflag"), ""));
  EXPECT_FALSE(CacheEngineProbe::insideCacheUpdate(*cache));
  cache->close();
}

TEST_F(CacheObjectTest, CloseOfAMarkedCacheDeletesItsFiles) {
  TempDirectory tree;
  ASSERT_TRUE(tree.ok());
  CacheHarness harness(dir_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({tree.path()});
  // A time limit of 0 stops the build before the tree is complete. A partial tree must not answer
  // queries, so the object is marked and its files go at close.
  ASSERT_EQ(BUILD_TIMEOUT, harness.run(query, 3600, 0).code);
  EXPECT_TRUE(harness.cache()->discardOnClose());
  // A marked cache answers every later query without running it.
  HostLogCapture capture;
  FsResults results;
  // The generous limits rule out a timeout as the reason for the refusal; the missing log line
  // shows that the query was never started.
  EXPECT_EQ(CACHE_INVALID, harness.cache()->runQuery(results.object(), query.object(), 60000, 3600));
  EXPECT_EQ(std::string::npos, capture.text().find("executeQueryCacheOnlyEx"));
  harness.cache()->close();
  for (const char16_t* name : {u"fsc_dir.dat", u"fsc_dir.pxx", u"fsc_fil.dat", u"fsc_fil.pxx",
                               u"fsc_dir.counter", u"ex_hash", u"fsc_dir_PATHNAME.idx"}) {
    EXPECT_FALSE(fileExists(file(name))) << narrow(name);
  }
}

TEST_F(CacheObjectTest, RemoveCacheFilesAfterCreate) {
  std::unique_ptr<FS_Cache> cache = make();
  ASSERT_EQ(CACHE_SUCCESS, cache->create(0, FS_CACHE_CREATE));
  // The order matters: the files can be removed only once close has released the tables. Unlike
  // after a failed open, the table objects still exist then, so the removal succeeds.
  EXPECT_FALSE(cache->removeCacheFiles());  // tables still open
  cache->close();
  EXPECT_TRUE(cache->removeCacheFiles());
  EXPECT_FALSE(fileExists(file(u"fsc_fil.dat")));
  EXPECT_FALSE(fileExists(file(u"fsc_dir.counter")));
}

TEST_F(CacheObjectTest, ThrottleReport) {
  std::unique_ptr<FS_Cache> cache = make();
  // A field that is no number and a missing text both end in the all-zero report. The 100% message
  // has a space before its colon; find compares exact text, so the strings must not be evened out.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"1:2:3:1", "CpuThreshold is set to: 75.0% (1:2:3:1)."},
      {"1:2:3:0", "CpuThreshold is set to : 100% (1:2:3:0)."},
      {"1:2:x:1", "CpuThreshold is set to: 0:0:0:0"},
      {nullptr, "CpuThreshold is set to: 0:0:0:0"},
  };
  for (const auto& c : cases) {
    HostLogCapture capture;
    CacheEngineProbe::reportThrottle(*cache, c.text);
    EXPECT_NE(std::string::npos, capture.text().find(c.expected)) << capture.text();
  }
}

TEST_F(CacheObjectTest, BuildSummaryOfAnHourAndMore) {
  std::unique_ptr<FS_Cache> cache = make();
  CacheEngineProbe::setScanned(*cache, 7000, 450);
  HostLogCapture capture;
  // The start is set back instead of waiting: 3725 seconds are 3600 + 2 * 60 + 5, and 7000 + 450
  // entries over 3725 seconds make exactly 2 per second.
  CacheEngineProbe::writeBuildSummary(*cache, systemPlatform().calendarSeconds() - 3725);
  EXPECT_NE(
      std::string::npos,
      capture.text().find("IMPORTANT: BUILDING CACHE SUMMARY - 7000 files and 450 directories scanned. Scan "
                          "duration '1' hours '2' minutes '5' seconds. 2 entries per second."))
      << capture.text();
}

// The update marker guards a compaction that writes: one whose headers show too few dead records
// makes none, one that cannot tell from a header (here a data file emptied) makes it, fails and
// leaves the cache marked; either way no marker stays behind.
TEST_F(CacheObjectTest, CompactionMakesTheMarkerOnlyWhenItMayWrite) {
  struct Case {
    const char* what;
    bool emptyDataFile;
    bool marker;
  } cases[] = {
      {"nothing to rewrite", false, false},
      {"a header that cannot be read", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<FS_Cache> cache = make();
    ASSERT_EQ(CACHE_SUCCESS, cache->lock(1000));
    ASSERT_EQ(CACHE_SUCCESS, cache->create(0, FS_CACHE_CREATE));
    cache->close();
    if (c.emptyDataFile) {
      ASSERT_TRUE(writeBytes(file(u"fsc_fil.dat"), ""));
    }
    HostLogCapture capture;
    EXPECT_EQ(!c.marker, cache->compact());
    // The marker is gone again when compact returns, so only the log can tell that it was made.
    // The capture starts after create and close, so a line found here belongs to the compaction.
    EXPECT_EQ(c.marker, capture.text().find("begin cache update") != std::string::npos) << capture.text();
    EXPECT_FALSE(fileExists(file(u"fsc_dir.cuflag")));
    cache->unlock();
  }
}

TEST_F(CacheObjectTest, AnObjectThatNeverGotTheLockLeavesTheMarkerOfTheOneUsingTheCache) {
  std::unique_ptr<FS_Cache> user = make();
  ASSERT_EQ(CACHE_SUCCESS, user->lock(1000));
  ASSERT_EQ(CACHE_SUCCESS, user->create(0, FS_CACHE_OPEN_ALWAYS));
  ASSERT_TRUE(fileExists(file(u"fsc_dir.cuflag")));
  int32_t locked = CACHE_SUCCESS;
  // A second thread is needed because a mutex belongs to a thread: on Windows the owner may take
  // it again, and a lock from this thread would not time out.
  std::thread other([&] {
    // As a provider whose first query timed out on the lock is destroyed.
    std::unique_ptr<FS_Cache> busy = make();
    locked = busy->lock(0);
    busy->close();
    busy->compact();
  });
  // The join comes before the reading of locked, which the other thread writes.
  other.join();
  EXPECT_EQ(CACHE_LOCK_TIMEOUT, locked);
  EXPECT_TRUE(fileExists(file(u"fsc_dir.cuflag")));
  user->close();
  EXPECT_FALSE(fileExists(file(u"fsc_dir.cuflag")));
  user->unlock();
}

}  // namespace
