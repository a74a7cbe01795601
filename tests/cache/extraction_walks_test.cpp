// The walks of extraction answer alike: the walk of every files row on one thread and on a pool
// of threads give the same rows in the same order (also when the walk stops at a damaged record,
// at a time-out or under the checksum filter), and the walk by directory gives the same rows,
// each directory's files together and in their stored order.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cache/engine_fixture.h"
#include "checksums/crc32.h"
#include "host/abi/checksum_filter.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

using Walk = ResultExtractor::Walk;

std::u16string wide(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// The cache opened again with threads and walk, as the next process with those settings opens it.
void setWalk(CacheHarness& harness, uint32_t threads, ExtractionWalk walk) {
  CacheOptions options;
  options.threads = threads;
  options.walk = walk;
  EXPECT_EQ(CACHE_SUCCESS, harness.reopen(options));
}

// The files of each directory in the order they were reported ("directory|" up to the name).
std::map<std::string, std::vector<std::string>> byDirectory(const std::vector<std::string>& ordered) {
  std::map<std::string, std::vector<std::string>> groups;
  for (const std::string& row : ordered) groups[row.substr(0, row.find('|'))].push_back(row);
  return groups;
}

// Whether each directory's files come together (one run per directory).
bool directoriesTogether(const std::vector<std::string>& ordered) {
  std::map<std::string, int> runs;
  std::string last;
  for (const std::string& row : ordered) {
    std::string directory = row.substr(0, row.find('|'));
    if (directory != last) ++runs[directory];
    last = directory;
  }
  for (const auto& run : runs)
    if (run.second != 1) return false;
  return true;
}

// The tree of the tests below root: FILES_PER_DIRECTORY files f0.txt... of f % 7 bytes (x) in
// each of twelve directories nested up to three deep: several chunks of the pool's walk.
constexpr int FILES_PER_DIRECTORY = 40;
constexpr size_t FILES = 12 * FILES_PER_DIRECTORY;

template <typename AddDirectory, typename AddFile>
void makeTree(AddDirectory addDirectory, AddFile addFile) {
  for (const char* top : {"a", "b", "c"}) {
    for (const char* sub : {"", "\\x", "\\x\\y", "\\z"}) {
      std::u16string dir = wide(std::string(top) + sub);
      addDirectory(dir);
      for (int f = 0; f < FILES_PER_DIRECTORY; ++f)
        addFile(dir + u"\\f" + wide(std::to_string(f)) + u".txt", std::string(size_t(f % 7), 'x'));
    }
  }
}

const char16_t* const EVERYTHING = u"";
const char16_t* const NOTHING = u"[FILENAME]==\"*.none\"";
const char16_t* const EVERY_TENTH = u"[FILENAME]==\"*0.txt\"";
// A pattern list the walk's threads rule names out by, from their stored bytes.
const char16_t* const TENTH_AND_F1 = u"[FILENAME]=={\"*0.TXT\",\"F1.txt\"}";

// Queries of one, several and nested trees below root, with excludes, flat entries and
// criteria: by directory they answer the whole walk's rows, each directory's files together in
// stored order.
void compareWalks(CacheHarness& harness, const std::u16string& root) {
  struct Case {
    std::vector<std::u16string> includes;
    std::vector<std::u16string> excludes;
    const char16_t* criteria;
  };
  const Case cases[] = {
      {{root + u"\\a"}, {}, EVERYTHING},
      {{root + u"\\a", root + u"\\c\\x"}, {}, EVERYTHING},
      {{root + u"\\b", root + u"\\b\\x"}, {}, EVERYTHING},
      {{root}, {root + u"\\a\\x"}, EVERYTHING},
      {{u"|" + root + u"\\a", root + u"\\b\\x\\y"}, {}, EVERYTHING},
      {{root + u"\\b\\x"}, {}, EVERY_TENTH},
      {{root + u"\\c"}, {root + u"\\c\\z"}, u"[SIZE]>=3"},
  };
  for (const Case& c : cases) {
    std::string what = narrow(c.includes[0]) + " +" + std::to_string(c.includes.size() - 1);
    QueryAnswer answers[2];
    ExtractionWalk walks[2] = {ExtractionWalk::WholeTable, ExtractionWalk::ByDirectory};
    for (int w = 0; w < 2; ++w) {
      setWalk(harness, 4, walks[w]);
      FsQuery q;
      for (const std::u16string& include : c.includes) {
        bool flat = include[0] == u'|';
        q.addInclude(flat ? include.substr(1).c_str() : include.c_str(), !flat);
      }
      for (const std::u16string& exclude : c.excludes) q.addExclude(exclude.c_str(), true);
      q.setCriteria(c.criteria);
      answers[w] = harness.run(q);
      EXPECT_EQ(CACHE_SUCCESS, answers[w].code) << what;
    }
    EXPECT_EQ(Walk::ByDirectory, harness.cache()->lastExtractionWalk()) << what;
    EXPECT_FALSE(answers[0].rows.empty()) << what;
    EXPECT_EQ(answers[0].rows, answers[1].rows) << what;
    EXPECT_EQ(byDirectory(answers[0].ordered), byDirectory(answers[1].ordered)) << what;
    EXPECT_TRUE(directoriesTogether(answers[1].ordered)) << what;
  }
}

class RealExtractionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.ok() && cacheRoot_.ok());
    bool made = true;
    makeTree([&](const std::u16string& dir) { made = tree_.makeDir(dir) && made; },
             [&](const std::u16string& file, const std::string& content) {
               made = tree_.writeFile(file, content) && made;
             });
    ASSERT_TRUE(made);
  }

  // The query over the whole tree answered with the given walk.
  QueryAnswer answer(CacheHarness& harness, uint32_t threads, ExtractionWalk walk, const char16_t* criteria,
                     uint32_t timeoutMs = 60000) {
    setWalk(harness, threads, walk);
    FsQuery q = makeQuery({tree_.path()}, {}, criteria);
    return harness.run(q, 3600, timeoutMs);
  }

  TempDirectory tree_;
  TempDirectory cacheRoot_;
};

TEST_F(RealExtractionTest, OneAndManyThreadsAnswerRowByRow) {
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  ASSERT_EQ(FILES, answer(harness, 1, ExtractionWalk::WholeTable, EVERYTHING).rows.size());
  struct Case {
    const char16_t* criteria;
    size_t rows;
  };
  for (const Case& c : {Case{EVERYTHING, FILES}, Case{NOTHING, 0}, Case{EVERY_TENTH, FILES / 10},
                        Case{TENTH_AND_F1, FILES / 10 + 12}}) {
    QueryAnswer one = answer(harness, 1, ExtractionWalk::WholeTable, c.criteria);
    ASSERT_EQ(CACHE_SUCCESS, one.code);
    EXPECT_EQ(Walk::OneByOne, harness.cache()->lastExtractionWalk());
    EXPECT_EQ(c.rows, one.ordered.size()) << narrow(c.criteria);
    for (uint32_t threads : {2u, 3u, 8u}) {
      QueryAnswer many = answer(harness, threads, ExtractionWalk::WholeTable, c.criteria);
      EXPECT_EQ(CACHE_SUCCESS, many.code);
      EXPECT_EQ(Walk::Parallel, harness.cache()->lastExtractionWalk());
      EXPECT_EQ(one.ordered, many.ordered) << narrow(c.criteria) << " on " << threads << " threads";
    }
  }
}

TEST_F(RealExtractionTest, AnExhaustedBudgetTimesOutOnAnyNumberOfThreads) {
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  ASSERT_EQ(FILES, answer(harness, 1, ExtractionWalk::WholeTable, EVERYTHING).rows.size());
  for (uint32_t threads : {1u, 4u}) {
    for (ExtractionWalk walk : {ExtractionWalk::WholeTable, ExtractionWalk::ByDirectory}) {
      QueryAnswer late = answer(harness, threads, walk, EVERYTHING, 0);
      EXPECT_EQ(QUERY_TIMEOUT, late.code) << threads;
      EXPECT_TRUE(late.ordered.empty()) << threads;
    }
  }
}

// A record in the middle of the files table damaged (its bytes and all after it made 0xFF): the
// walk reports the damage after the same rows, whatever the number of threads.
TEST_F(RealExtractionTest, ADamagedRecordStopsEveryWalkAfterTheSameRows) {
  // Every record read, and records ruled out from their stored names alone: those stop at the
  // same record, after the rows of the first walk that the criteria select.
  std::vector<std::string> selectedBeforeDamage;
  for (const char16_t* criteria : {EVERYTHING, TENTH_AND_F1}) {
    std::vector<std::string> answers[2];
    const uint32_t threads[2] = {1, 4};
    for (int run = 0; run < 2; ++run) {
      TempDirectory cache;
      {
        CacheHarness harness(cache.path());
        ASSERT_EQ(CACHE_SUCCESS, harness.open());
        ASSERT_EQ(FILES, answer(harness, 1, ExtractionWalk::WholeTable, EVERYTHING).rows.size());
      }
      std::string positions, data;
      std::string positionsPath, dataPath;
      ASSERT_TRUE(systemPlatform().nativePath(cache.join(u"fsc_fil.pxx").c_str(), &positionsPath));
      ASSERT_TRUE(systemPlatform().nativePath(cache.join(u"fsc_fil.dat").c_str(), &dataPath));
      FILE* file = std::fopen(positionsPath.c_str(), "rb");
      ASSERT_NE(nullptr, file);
      for (int c; (c = std::fgetc(file)) != EOF;) positions.push_back(char(c));
      std::fclose(file);
      file = std::fopen(dataPath.c_str(), "rb");
      ASSERT_NE(nullptr, file);
      for (int c; (c = std::fgetc(file)) != EOF;) data.push_back(char(c));
      std::fclose(file);
      size_t middle = (positions.size() / 4) / 2 * 4;
      uint32_t offset = 0;
      for (int b = 3; b >= 0; --b) offset = offset << 8 | uint8_t(positions[middle + size_t(b)]);
      ASSERT_GT(offset, 0u);
      ASSERT_LT(offset, data.size());
      for (size_t at = offset; at < data.size(); ++at) data[at] = char(0xFF);
      file = std::fopen(dataPath.c_str(), "wb");
      ASSERT_NE(nullptr, file);
      ASSERT_EQ(data.size(), std::fwrite(data.data(), 1, data.size(), file));
      ASSERT_EQ(0, std::fclose(file));
      // Damage the integrity record does not see (it is written over the damaged files).
      ASSERT_TRUE(resealCache(cache.path()));

      CacheHarness harness(cache.path());
      ASSERT_EQ(CACHE_SUCCESS, harness.open());
      QueryAnswer damaged = answer(harness, threads[run], ExtractionWalk::WholeTable, criteria);
      EXPECT_EQ(CACHE_INVALID, damaged.code) << threads[run] << " " << narrow(criteria);
      EXPECT_GT(damaged.ordered.size(), 0u);
      EXPECT_LT(damaged.ordered.size(), criteria == EVERYTHING ? FILES : FILES / 10 + 12);
      answers[run] = damaged.ordered;
    }
    EXPECT_EQ(answers[0], answers[1]) << narrow(criteria);
    if (criteria == EVERYTHING) {
      for (const std::string& row : answers[0]) {
        size_t start = row.find('|') + 1;
        std::string name = row.substr(start, row.find('|', start) - start);
        if (name == "f1.txt" || name.compare(name.size() - 5, 5, "0.txt") == 0)
          selectedBeforeDamage.push_back(row);
      }
    } else {
      EXPECT_EQ(selectedBeforeDamage, answers[0]);
    }
  }
}

// The files whose CRC-32 the host's filter lists, alone, on one thread, on four and by directory.
TEST_F(RealExtractionTest, TheChecksumFilterHoldsOnEveryWalk) {
  FsChecksumFilter filter;
  filter.crc32Values.push_back(crc32Of("xxx", 3));
  filter.active = 1;
  FsHostOptions hostOptions;
  hostOptions.options = FS_OPTION_CHECKSUM_CRC32;
  hostOptions.checksumFilter = &filter;
  CacheHarness harness(cacheRoot_.path(), u"provider_remote_cache", hostOptions);
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  answer(harness, 1, ExtractionWalk::WholeTable, EVERYTHING);
  QueryAnswer one = answer(harness, 1, ExtractionWalk::WholeTable, EVERYTHING);
  ASSERT_EQ(CACHE_SUCCESS, one.code);
  // Files f3, f10, f17, ... (f % 7 == 3) of each directory hold "xxx".
  size_t perDirectory = 0;
  for (int f = 0; f < FILES_PER_DIRECTORY; ++f) perDirectory += f % 7 == 3 ? 1 : 0;
  EXPECT_EQ(12 * perDirectory, one.ordered.size());
  for (const std::string& row : one.ordered) EXPECT_NE(std::string::npos, row.find("|3|")) << row;
  QueryAnswer many = answer(harness, 4, ExtractionWalk::WholeTable, EVERYTHING);
  EXPECT_EQ(Walk::Parallel, harness.cache()->lastExtractionWalk());
  EXPECT_EQ(one.ordered, many.ordered);
  QueryAnswer listed = answer(harness, 4, ExtractionWalk::ByDirectory, EVERYTHING);
  EXPECT_EQ(Walk::ByDirectory, harness.cache()->lastExtractionWalk());
  EXPECT_EQ(byDirectory(one.ordered), byDirectory(listed.ordered));
}

TEST_F(RealExtractionTest, ByDirectoryAnswersTheWholeWalksRows) {
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  ASSERT_EQ(FILES, answer(harness, 1, ExtractionWalk::WholeTable, EVERYTHING).rows.size());
  compareWalks(harness, tree_.path());
}

// The in-memory machine: the tree of the tests in C:\\t, a tree of many directories and a small
// one beside it.
class MachineExtractionTest : public ::testing::Test {
 protected:
  MachineExtractionTest() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.passThrough(cacheRoot_.path());
    makeTree([&](const std::u16string& dir) { machine_.addDir((u"C:\\t\\" + dir).c_str()); },
             [&](const std::u16string& file, const std::string& content) {
               machine_.addFile((u"C:\\t\\" + file).c_str(), content.size());
             });
    for (int d = 0; d < 120; ++d)
      for (int f = 0; f < 5; ++f)
        machine_.addFile(
            (u"C:\\big\\d" + wide(std::to_string(d)) + u"\\f" + wide(std::to_string(f)) + u".txt").c_str(),
            uint64_t(d * 10 + f));
    for (int f = 0; f < 30; ++f)
      machine_.addFile((u"C:\\small\\s" + wide(std::to_string(f)) + u".txt").c_str(), 7);
  }

  TempDirectory cacheRoot_;
  MemoryMachine machine_;

 private:
  ScopedPlatform scoped_;
};

TEST_F(MachineExtractionTest, OneAndManyThreadsAnswerRowByRowAndTheShareChoosesTheWalk) {
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery all = makeQuery({u"C:\\big", u"C:\\small", u"C:\\t"});
  ASSERT_EQ(630u + FILES, harness.run(all).rows.size());
  for (const char16_t* criteria : {EVERYTHING, NOTHING, EVERY_TENTH, u"[SIZE]>=600"}) {
    FsQuery q = makeQuery({u"C:\\big", u"C:\\small"}, {}, criteria);
    setWalk(harness, 1, ExtractionWalk::WholeTable);
    QueryAnswer one = harness.run(q);
    ASSERT_EQ(CACHE_SUCCESS, one.code);
    for (uint32_t threads : {2u, 5u}) {
      setWalk(harness, threads, ExtractionWalk::Chosen);
      QueryAnswer many = harness.run(q);
      EXPECT_EQ(Walk::Parallel, harness.cache()->lastExtractionWalk());
      EXPECT_EQ(one.ordered, many.ordered) << narrow(criteria) << " on " << threads << " threads";
    }
  }
  // The 120 directories of the big tree are more than the share of this cache that is cheaper
  // to find by directory; the small tree's one directory is not.
  setWalk(harness, 4, ExtractionWalk::Chosen);
  FsQuery big = makeQuery({u"C:\\big"});
  EXPECT_EQ(600u, harness.run(big).rows.size());
  EXPECT_EQ(Walk::Parallel, harness.cache()->lastExtractionWalk());
  FsQuery small = makeQuery({u"C:\\small"});
  EXPECT_EQ(30u, harness.run(small).rows.size());
  EXPECT_EQ(Walk::ByDirectory, harness.cache()->lastExtractionWalk());
}

// A CPU throttle holds the whole process: the walk stays on the query thread, with the answer of
// the pool.
TEST_F(MachineExtractionTest, ACpuThrottleKeepsTheWalkOnTheQueryThread) {
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery all = makeQuery({u"C:\\big", u"C:\\small", u"C:\\t"});
  setWalk(harness, 4, ExtractionWalk::WholeTable);
  QueryAnswer free = harness.run(all);
  ASSERT_EQ(CACHE_SUCCESS, free.code);
  EXPECT_EQ(Walk::Parallel, harness.cache()->lastExtractionWalk());
  all.setCpuThrottle("1000:1:90:10");
  QueryAnswer held = harness.run(all);
  ASSERT_EQ(CACHE_SUCCESS, held.code);
  EXPECT_EQ(Walk::OneByOne, harness.cache()->lastExtractionWalk());
  EXPECT_EQ(free.ordered, held.ordered);
}

TEST_F(MachineExtractionTest, ByDirectoryAnswersTheWholeWalksRowsFreshAndRefreshed) {
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery all = makeQuery({u"C:\\t"});
  ASSERT_EQ(FILES, harness.run(all).rows.size());
  compareWalks(harness, u"C:\\t");
  // Files added and removed, then a refresh of the tree (its age past the one accepted).
  ASSERT_TRUE(machine_.addFile(u"C:\\t\\a\\x\\new.txt", 3));
  ASSERT_TRUE(machine_.addFile(u"C:\\t\\b\\fresh\\g.txt", 2));
  ASSERT_TRUE(machine_.addFile(u"C:\\t\\b\\x\\y\\h.txt", 2));
  ASSERT_EQ(0, machine_.removeFile(u"C:\\t\\c\\f0.txt"));
  machine_.advanceMs(10000);
  setWalk(harness, 1, ExtractionWalk::WholeTable);
  QueryAnswer refreshed = harness.run(all, 5);
  ASSERT_EQ(CACHE_SUCCESS, refreshed.code);
  EXPECT_EQ(FILES + 2, refreshed.rows.size());
  compareWalks(harness, u"C:\\t");
}

}  // namespace
