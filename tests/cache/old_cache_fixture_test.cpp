// A cache written by an earlier build of the engine (old_cache/: both tables with their indexes,
// the counter, the roots' report, ex_hash and pr_hash, and the integrity record) is recognised by
// this build, and this build over the same machine writes the same bytes but where the rule of
// index keys changed. The tables' integrity record (fsc_dir.integrity) came later than the
// tables: a cache of the earliest builds, which has none, is built again once. The text index
// keys of the earlier builds folded A to Z alone; this build folds them over all of Unicode, and
// its integrity record says so ("FSCSUMS2"). A cache whose record is of the earlier rule is built
// again once, never answered from: a lookup by a key beyond A to Z would miss its rows. Of the
// fixture's files only two come out otherwise (folded_keys/): the files table's name index, which
// holds an accented name, and the integrity record.
//
// The tree lives on the in-memory machine with a fixed clock, so that the rows' CREATIONTIME and
// every byte written are the same from run to run; the cache's files live in a real temporary
// directory that the machine passes through. The fixture was written by the native build; the
// windows build writes the same bytes.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "cache/engine_fixture.h"
#include "host/fshostoptions.h"
#include "host/standin/cclog/host_logger.h"
#include "host/standin/host_utf.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// The files of the fixture, which the build copies beside the test executable (old_cache/).
const char* const FIXTURE_FILES[] = {"fsc_dir.dat",
                                     "fsc_dir.pxx",
                                     "fsc_dir_idx.dat",
                                     "fsc_dir_PATHNAME.idx",
                                     "fsc_dir_SHORTPATHNAME.idx",
                                     "fsc_dir_ID.idx",
                                     "fsc_dir_PARENTID.idx",
                                     "fsc_dir.counter",
                                     "fsc_dir.report",
                                     "fsc_fil.dat",
                                     "fsc_fil.pxx",
                                     "fsc_fil_idx.dat",
                                     "fsc_fil_FILENAME.idx",
                                     "fsc_fil_SHORTFILENAME.idx",
                                     "fsc_fil_PATHID.idx",
                                     "ex_hash",
                                     "pr_hash",
                                     "fsc_dir.integrity"};

// The clock the fixture was written at.
constexpr int64_t WRITTEN_AT = 1700000000;

std::string readBytes(const std::string& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::u16string widen(const char* text) {
  return std::u16string(text, text + std::char_traits<char>::length(text));
}

std::string utf8(const std::u16string& text) {
  std::string out;
  hostAppendUtf8(&out, text.c_str());
  return out;
}

// Every reported file with its checksums, in UTF-8 on both builds:
// directory|name|size|mode|md5|crc32|q32.
std::set<std::string> detailedRows(const FsResults& results) {
  std::set<std::string> rows;
  for (const FsResultRow& row : results.rows()) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "|%llu|%x|", static_cast<unsigned long long>(row.size),
                  unsigned(row.mode));
    char checksums[32];
    std::snprintf(checksums, sizeof checksums, "|%08x|%08x", unsigned(row.crc32), unsigned(row.q32));
    rows.insert(utf8(row.directory) + "|" + utf8(row.name) + numbers + utf8(row.md5) + checksums);
  }
  return rows;
}

// The cache object as the provider drives it, keeping checksums in its files table.
class ChecksumCache {
 public:
  explicit ChecksumCache(const std::u16string& directory) {
    hostKeysSet("common_trace_path", narrow(directory).c_str());
    options_.options = FS_OPTION_CHECKSUMS;
    EXPECT_EQ(CACHE_SUCCESS, FS_Cache::make(providerSetup(directory, &options_), &cache_));
  }
  ~ChecksumCache() {
    cache_->close();
    cache_->compact();
    cache_->unlock();
  }
  int32_t open() {
    int32_t locked = cache_->lock(5000);
    return locked != CACHE_SUCCESS ? locked : cache_->create(5000, FS_CACHE_OPEN_ALWAYS);
  }
  // Answers the query over C:\data less C:\data\skip with criteria; the log goes to *log.
  int32_t run(const char16_t* criteria, std::set<std::string>* rows, std::string* log) {
    FsQuery query = makeQuery({u"C:\\data"}, {u"C:\\data\\skip"}, criteria);
    FsResults results;
    HostLogCapture capture;
    int32_t code = cache_->runQuery(results.object(), query.object(), 60000, 3600);
    *log = capture.text();
    *rows = detailedRows(results);
    return code;
  }

 private:
  FsHostOptions options_;
  std::unique_ptr<FS_Cache> cache_;
};

class OldCacheFixtureTest : public ::testing::Test {
 protected:
  OldCacheFixtureTest() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.passThrough(cacheRoot_.path());
    machine_.setClock(WRITTEN_AT, 1000);
  }

  // The tree the fixture was built from: names outside ASCII and beyond the BMP, a short name,
  // read-only, hidden and executable files, an excluded directory, contents for the checksums.
  void addTree() {
    machine_.addFileContent(u"C:\\data\\a.txt", "alpha");
    machine_.addFileContent(u"C:\\data\\Setup.EXE", "MZ program");
    machine_.addFileContent(u"C:\\data\\r\u00e9sum\u00e9.txt", "cv");
    machine_.addFileContent(u"C:\\data\\smile\U0001F600.txt", "joy");
    machine_.addDir(u"C:\\data\\Long Folder Name", FS_ATTR_DIRECTORY, u"LONGFO~1");
    machine_.addFileContent(u"C:\\data\\Long Folder Name\\b.txt", "bravo", FS_ATTR_READONLY | FS_ATTR_HIDDEN);
    machine_.addFileContent(u"C:\\data\\sub\\deep\\c.log", std::string(3000, 'c'));
    machine_.addFileContent(u"C:\\data\\skip\\x.txt", "excluded");
  }

  TempDirectory cacheRoot_;
  MemoryMachine machine_;

 private:
  ScopedPlatform scoped_;
};

// The rows of the tree less C:\data\skip, as the fixture holds them.
const std::set<std::string>& fixtureRows() {
  static const std::set<std::string> rows = {
      "C:\\data\\Long Folder Name\\|b.txt|5|a892|fd9ab41e47a9ef4f6477a8a000bf404f|099bb889|099bb889",
      "C:\\data\\sub\\deep\\|c.log|3000|21b6|1cfca46e175ae47bb81c97aeffe1c874|4fbc4006|563a81df",
      "C:\\data\\|Setup.EXE|10|23fe|31c9608c9d8b6ab93af2ce0ffde357e5|9945e522|9945e522",
      "C:\\data\\|a.txt|5|21b6|2c1743a391305fbf367df8e4f069f9f9|d0e0396a|d0e0396a",
      "C:\\data\\|r\xc3\xa9sum\xc3\xa9.txt|2|21b6|de3ec0aa2234aa1e3ee275bbc715c6c9|b66ffe92|b66ffe92",
      "C:\\data\\|smile\xf0\x9f\x98\x80.txt|3|21b6|c2c8e798aecbc26d86e4805114b03c51|71bd2914|71bd2914",
  };
  return rows;
}

// The offset of the first byte where a and b differ, or -1 when they are the same.
long firstDifference(const std::string& a, const std::string& b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return long(i);
  }
  return a.size() == b.size() ? -1 : long(n);
}

TEST_F(OldCacheFixtureTest, ACacheOfTheEarlierKeyRuleIsBuiltAgainOnceNotServed) {
  for (const char* name : FIXTURE_FILES) {
    std::string bytes = readBytes(std::string("old_cache/") + name);
    ASSERT_NE("<missing>", bytes) << name;
    ASSERT_TRUE(cacheRoot_.writeFile(widen(name), bytes)) << name;
  }
  addTree();
  std::set<std::string> rows;
  std::string log;
  {
    ChecksumCache cache(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, cache.open());
    ASSERT_EQ(CACHE_SUCCESS, cache.run(u"", &rows, &log));
    EXPECT_EQ(fixtureRows(), rows);
    EXPECT_EQ(1u, countLines(log, "IMPORTANT: (OK) File system access on 'C:\\data'"));
    EXPECT_EQ(0u, countLines(log, "retrieving data from cache for 'C:\\data'"));
  }
  // Built again, it answers from the cache, and its indexes answer criteria on their columns,
  // a name beyond A to Z in any case too.
  ChecksumCache again(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, again.open());
  ASSERT_EQ(CACHE_SUCCESS, again.run(u"", &rows, &log));
  EXPECT_EQ(fixtureRows(), rows);
  EXPECT_EQ(1u, countLines(log, "retrieving data from cache for 'C:\\data'"));
  struct Case {
    const char16_t* criteria;
    const char* file;
  };
  const Case cases[] = {{u"[FILENAME]==\"b.txt\"", "|b.txt|"},
                        {u"[SIZE]>100", "|c.log|"},
                        {u"[MD5]==\"2c1743a391305fbf367df8e4f069f9f9\"", "|a.txt|"},
                        {u"[FILENAME]==\"r\u00e9sum\u00e9.txt\"", "|r\xc3\xa9sum\xc3\xa9.txt|"},
                        {u"[FILENAME]==\"R\u00c9SUM\u00c9.TXT\"", "|r\xc3\xa9sum\xc3\xa9.txt|"}};
  for (const Case& c : cases) {
    ASSERT_EQ(CACHE_SUCCESS, again.run(c.criteria, &rows, &log));
    ASSERT_EQ(1u, rows.size()) << c.file;
    EXPECT_NE(std::string::npos, rows.begin()->find(c.file));
    EXPECT_EQ(0u, countLines(log, "File system access on"));
  }
}

// The earlier builds wrote no integrity record: such a cache is not known to be whole, and is
// built again from the machine's tree once, after which it answers from the cache.
TEST_F(OldCacheFixtureTest, ACacheWithoutItsIntegrityRecordIsBuiltAgainOnce) {
  for (const char* name : FIXTURE_FILES) {
    if (std::string(name) == "fsc_dir.integrity") continue;
    ASSERT_TRUE(cacheRoot_.writeFile(widen(name), readBytes(std::string("old_cache/") + name))) << name;
  }
  addTree();
  std::set<std::string> rows;
  std::string log;
  {
    ChecksumCache cache(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, cache.open());
    ASSERT_EQ(CACHE_SUCCESS, cache.run(u"", &rows, &log));
    EXPECT_EQ(fixtureRows(), rows);
    EXPECT_EQ(1u, countLines(log, "IMPORTANT: (OK) File system access on 'C:\\data'"));
  }
  ChecksumCache again(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, again.open());
  ASSERT_EQ(CACHE_SUCCESS, again.run(u"", &rows, &log));
  EXPECT_EQ(fixtureRows(), rows);
  EXPECT_EQ(1u, countLines(log, "retrieving data from cache for 'C:\\data'"));
}

// The bytes this build writes: the fixture's, but for the files folded_keys/ holds.
std::string expectedBytes(const char* name) {
  std::string folded = readBytes(std::string("folded_keys/") + name);
  return folded != "<missing>" ? folded : readBytes(std::string("old_cache/") + name);
}

TEST_F(OldCacheFixtureTest, ThisBuildWritesTheBytesOfTheFixture) {
  addTree();
  {
    ChecksumCache cache(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, cache.open());
    std::set<std::string> rows;
    std::string log;
    ASSERT_EQ(CACHE_SUCCESS, cache.run(u"", &rows, &log));
    EXPECT_EQ(fixtureRows(), rows);
    EXPECT_EQ(1u, countLines(log, "IMPORTANT: (OK) File system access on 'C:\\data'"));
  }  // closed and compacted, as the provider leaves it
  for (const char* name : FIXTURE_FILES) {
    std::string native;
    ASSERT_TRUE(systemPlatform().nativePath(cacheRoot_.join(widen(name)).c_str(), &native));
    std::string written = readBytes(native);
    std::string kept = expectedBytes(name);
    EXPECT_EQ(kept.size(), written.size()) << name;
    EXPECT_EQ(-1, firstDifference(kept, written)) << name;
  }
}

}  // namespace
