// What fscan reads from the provider's log, through the host logger as the provider writes it,
// and the summary line made from it.
#include "log_watch.h"

#include <gtest/gtest.h>

#include "host/cclog.h"
#include "host/log_messages.h"
#include "scan_summary.h"

namespace {

TEST(LogWatch, ReadsOperatorMessagesAndProgressWhateverTheOutputLevel) {
  hostLogSetLevel(CC_LOG_OFF);
  int directories = 0;
  LogWatch watch([&] { ++directories; });
  CcLogWrapper* log = getCcLogFs();
  log->traceMIN(1, "f.cpp", "q",
                "IMPORTANT: %s::%s - retrieving data from cache for '%S' (drive: '%S', type: %d, fs: '%S')",
                "FS_Cache", "executeQueryCacheOnlyEx", u"C:\\a", u"C:", 2, u"ext4");
  log->traceMIN(1, "f.cpp", "q", "IMPORTANT: File system access on '%S' (drive: '%S', type: %d, fs: '%S')",
                u"C:\\b", u"C:", 2, u"ext4");
  log->traceMID(1, "f.cpp", "scan", "%s::%s - scanning %S dir", "FS_Cache", "scan", u"C:\\b\\*");
  log->traceMAX(1, "f.cpp", "scan", "%s::%s - scanning %S dir", "FS_Cache", "scan", u"C:\\b\\deep\\*");
  log->traceMAX(1, "f.cpp", "scan", "%s::%s - scan - ENTRY [deep %d]", "FS_Cache", "scan", 3);
  log->traceMIN(
      1, "f.cpp", "q",
      "IMPORTANT: BUILDING CACHE SUMMARY - %d files and %d directories scanned. Scan duration 0 seconds.",
      1200, 34);
  log->traceMAX(1, "f.cpp", "create", "FS_RemoteCacheProvider::create - cache lock timed out!\n");
  const LogFacts& facts = watch.facts();
  EXPECT_EQ(facts.rootsFromCache, 1u);
  EXPECT_EQ(facts.rootsScanned, 1u);
  EXPECT_EQ(facts.directoriesEntered, 2u);
  EXPECT_EQ(directories, 2);
  EXPECT_TRUE(facts.haveBuildSummary);
  EXPECT_EQ(facts.filesScanned, 1200u);
  EXPECT_EQ(facts.directoriesScanned, 34u);
  EXPECT_TRUE(facts.lockTimedOut);
  EXPECT_TRUE(facts.criteriaErrors.empty());
}

TEST(LogWatch, KeepsEachDistinctCriteriaDiagnosticOnce) {
  LogWatch watch(nullptr);
  CcLogWrapper* log = getCcLogFs();
  for (int i = 0; i < 3; ++i)
    log->traceMAX(1, "s.cpp", "parse", "SyntaxAnalyzer::parse - expected operator.\n");
  log->traceMAX(1, "s.cpp", "relation", "SyntaxAnalyzer::relation - relation operands of different types!\n");
  for (int i = 0; i < 20; ++i) log->traceMAX(1, "t.cpp", "walk", "SyntaxTree::walk - case %d\n", i);
  const LogFacts& facts = watch.facts();
  ASSERT_EQ(facts.criteriaErrors.size(), LogWatch::MAX_ERRORS);
  EXPECT_EQ(facts.criteriaErrors[0], "SyntaxAnalyzer::parse - expected operator.");
  EXPECT_EQ(facts.criteriaErrors[1], "SyntaxAnalyzer::relation - relation operands of different types!");
  EXPECT_EQ(facts.criteriaErrors[2], "SyntaxTree::walk - case 0");
}

// The provider's reason for a failure: the last message that tells one, at any level; the query
// entry's closing line with the engine's code only when nothing else was said.
TEST(LogWatch, KeepsTheLastFailureTheProviderLogged) {
  struct Case {
    std::vector<const char*> messages;
    const char* reason;
  } cases[] = {
      {{"FS_Cache::open - opened\n", "FS_Table::open - scanning\n"}, ""},
      {{"FS_Table::open - open of x failed!\n", "FS_Cache::openCache - cache corrupted\n"},
       "FS_Cache::openCache - cache corrupted"},
      {{"FS_Cache::openCache - open tbDirectories failed!\n", "FS_Cache::openCache - fine again\n"},
       "FS_Cache::openCache - open tbDirectories failed!"},
      {{"FS_Cache::create - can't make the table\n",
        "FS_RemoteCacheProvider::executeQueryEx - create cache failed with error -53\n"},
       "FS_Cache::create - can't make the table"},
      {{"FS_RemoteCacheProvider::executeQueryEx - create cache failed with error -53\n"},
       "FS_RemoteCacheProvider::executeQueryEx - create cache failed with error -53"},
      // A criteria diagnostic is said as one, not as the provider's reason.
      {{"SyntaxAnalyzer::parse - invalid token\n"}, ""},
  };
  for (const Case& c : cases) {
    LogWatch watch(nullptr);
    CcLogWrapper* log = getCcLogFs();
    for (size_t i = 0; i < c.messages.size(); ++i) {
      if (i % 2 == 0)
        log->traceMAX(1, "c.cpp", "f", c.messages[i]);
      else
        log->traceMidExit(1, "c.cpp", "f", c.messages[i]);
    }
    EXPECT_EQ(watch.facts().lastFailure, c.reason) << c.messages[0];
  }
  LogWatch watch(nullptr);
  getCcLogFs()->traceMIN(1, "c.cpp", "f", FS_MSG_CREATE_CACHE_FAILED, -40);
  EXPECT_EQ(watch.facts().lastFailure,
            "FS_RemoteCacheProvider::executeQueryEx - create cache failed with error -40");
}

TEST(LogWatch, HearsNothingOnceGone) {
  { LogWatch first(nullptr); }
  LogWatch second(nullptr);
  getCcLogFs()->traceMIN(1, "f.cpp", "q", FS_MSG_ROOT_SCANNED, u"C:\\x", u"C:", 2, u"NTFS");
  EXPECT_EQ(second.facts().rootsScanned, 1u);
}

// The walk report messages, written by the driver's own formats, read back whatever the paths
// hold; other operator messages are not taken for them.
TEST(LogWatch, ReadsTheWalkReportWhateverThePathsHold) {
  LogWatch watch(nullptr);
  CcLogWrapper* log = getCcLogFs();
  const char16_t* odd[] = {u"C:\\it's", u"C:\\a - b\\c::d", u"C:\\100%\\%S", u"C:\\caf\u00e9 ''"};
  log->traceMIN(1, "d.cpp", "q", FS_MSG_UNLISTED_DIRECTORIES, "FS_Cache", "executeQueryCacheOnlyEx",
                4000000000u);
  for (const char16_t* path : odd)
    log->traceMIN(1, "d.cpp", "q", FS_MSG_UNLISTED_DIRECTORY, "FS_Cache", "executeQueryCacheOnlyEx", path);
  log->traceMIN(1, "d.cpp", "q", FS_MSG_LONG_PATHS, "FS_Cache", "executeQueryCacheOnlyEx", 2u);
  log->traceMIN(1, "d.cpp", "q", FS_MSG_LONG_PATH, "FS_Cache", "executeQueryCacheOnlyEx", u"C:\\x\\*");
  log->traceMIN(1, "d.cpp", "q", FS_MSG_UNCHECKED_FILES, "FS_Cache", "executeQueryCacheOnlyEx", 3u);
  log->traceMIN(1, "d.cpp", "q", FS_MSG_UNCHECKED_FILE, "FS_Cache", "executeQueryCacheOnlyEx",
                u"C:\\x\\a file");
  log->traceMIN(1, "d.cpp", "q", "IMPORTANT: %s::%s - directory not listed", "FS_Cache", "q");
  log->traceMIN(1, "d.cpp", "q", FS_MSG_ROOT_SCANNED, u"C:\\directory not listed: 'x'", u"C:", 2, u"NTFS");
  const LogFacts& facts = watch.facts();
  EXPECT_EQ(facts.unlistedDirectories, 4000000000u);
  ASSERT_EQ(facts.unlistedPaths.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(facts.unlistedPaths[i], odd[i]) << i;
  EXPECT_EQ(facts.longPaths, 2u);
  EXPECT_EQ(facts.longPathSamples, std::vector<std::u16string>{u"C:\\x\\*"});
  EXPECT_EQ(facts.uncheckedFiles, 3u);
  EXPECT_EQ(facts.uncheckedSamples, std::vector<std::u16string>{u"C:\\x\\a file"});
  EXPECT_EQ(facts.rootsScanned, 1u);
}

TEST(LogWatch, MatchesMessagesByTheirFormats) {
  struct Case {
    const char* format;
    std::string text;
    bool matches;
    std::vector<uint64_t> numbers;
    std::vector<std::string> texts;
  } cases[] = {
      {"A %s::%s - %u x.", "A C::f - 12 x.", true, {12}, {"C", "f"}},
      {"A %s::%s - %u x.", "A C::f - x x.", false, {}, {}},
      {"A %s::%s - %u x.", "A C::f - 12 x. more", false, {}, {}},
      {"%s - p: '%S'", "C - p: 'it's'", true, {}, {"C", "it's"}},
      {"%s - p: '%S'", "C - p: 'open", false, {}, {}},
      {"100%% %d", "100% 7", true, {7}, {}},
      {"%s", "", true, {}, {""}},
  };
  for (const Case& c : cases) {
    std::vector<uint64_t> numbers;
    std::vector<std::string> texts;
    EXPECT_EQ(c.matches, matchMessage(c.format, c.text, &numbers, &texts)) << c.text;
    if (!c.matches) continue;
    EXPECT_EQ(c.numbers, numbers) << c.text;
    EXPECT_EQ(c.texts, texts) << c.text;
  }
}

struct SummaryCase {
  uint32_t fromCache, scanned;
  bool buildSummary;
  std::string expected;
};

TEST(ScanSummary, SaysWhereTheFilesCameFrom) {
  const SummaryCase cases[] = {
      {1, 0, false, "3 files reported from the cache in 1.25 s"},
      {0, 0, false, "3 files reported from the cache in 1.25 s"},
      {0, 2, true, "3 files reported from a scan of 1 file in 2 directories in 1.25 s"},
      {1, 1, true, "3 files reported from the cache and a scan of 1 file in 2 directories in 1.25 s"},
      {0, 1, false, "3 files reported from a scan in 1.25 s"},
  };
  for (const SummaryCase& c : cases) {
    LogFacts facts;
    facts.rootsFromCache = c.fromCache;
    facts.rootsScanned = c.scanned;
    facts.haveBuildSummary = c.buildSummary;
    facts.filesScanned = 1;
    facts.directoriesScanned = 2;
    EXPECT_EQ(summaryText(FileCounts{3, 3}, facts, 1.25), c.expected);
  }
  EXPECT_EQ(summaryText(FileCounts{1, 1}, LogFacts(), 0), "1 file reported from the cache in 0.00 s");
}

}  // namespace
