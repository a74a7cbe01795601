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
  // The callback is counted apart from the facts, so the test can check that it runs once for each
  // directory entered.
  LogWatch watch([&] { ++directories; });
  CcLogWrapper* log = getCcLogFs();
  log->traceMIN(1, "f.cpp", "q",
                "IMPORTANT: %s::%s - retrieving data from cache for '%S' (drive: '%S', type: %d, fs: '%S')",
                "FS_Cache", "executeQueryCacheOnlyEx", u"C:\\a", u"C:", 2, u"ext4");
  log->traceMIN(1, "f.cpp", "q", "IMPORTANT: File system access on '%S' (drive: '%S', type: %d, fs: '%S')",
                u"C:\\b", u"C:", 2, u"ext4");
  // One scan message comes at MID and the next at MAX; both have to count, which makes two
  // directories.
  log->traceMID(1, "f.cpp", "scan", "%s::%s - scanning %S dir", "FS_Cache", "scan", u"C:\\b\\*");
  log->traceMAX(1, "f.cpp", "scan", "%s::%s - scanning %S dir", "FS_Cache", "scan", u"C:\\b\\deep\\*");
  // This starts like the two messages before it but ends differently, so it must not raise the
  // directory count above 2.
  log->traceMAX(1, "f.cpp", "scan", "%s::%s - scan - ENTRY [deep %d]", "FS_Cache", "scan", 3);
  // The totals come from this message's own numbers, 1200 and 34, and stay separate from the 2
  // directories counted from the scan messages.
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
  // The same text three times must take up one entry, so the next diagnostic lands at index 1.
  for (int i = 0; i < 3; ++i)
    log->traceMAX(1, "s.cpp", "parse", "SyntaxAnalyzer::parse - expected operator.\n");
  log->traceMAX(1, "s.cpp", "relation", "SyntaxAnalyzer::relation - relation operands of different types!\n");
  // With the two texts above, these make 22 distinct diagnostics, enough to reach the limit. The
  // earliest are kept: case 0 is at index 2 and the later ones are dropped once the list is full.
  for (int i = 0; i < 20; ++i) log->traceMAX(1, "t.cpp", "walk", "SyntaxTree::walk - case %d\n", i);
  const LogFacts& facts = watch.facts();
  ASSERT_EQ(facts.criteriaErrors.size(), LogWatch::MAX_ERRORS);
  // The stored text has lost the newline that the logged message ended with.
  EXPECT_EQ(facts.criteriaErrors[0], "SyntaxAnalyzer::parse - expected operator.");
  EXPECT_EQ(facts.criteriaErrors[1], "SyntaxAnalyzer::relation - relation operands of different types!");
  EXPECT_EQ(facts.criteriaErrors[2], "SyntaxTree::walk - case 0");
}

// The provider's reason for a failure: the last of its failure messages, at any level; the query
// entry's closing line with the engine's code only when nothing else was said. A message is a
// failure by its format alone: one the provider does not write, or one whose arguments merely hold
// a failure's words, is none.
TEST(LogWatch, KeepsTheLastFailureTheProviderLogged) {
  struct Message {
    const char* format;
    const char16_t* path;  // the message's one wide argument, or null for "%s::%s" messages
  };
  const Message openFailed{"%s::%s - open tbDirectories failed!", nullptr};
  const Message corrupted{"%s::%s() - cache corrupted or directoriesIndex invalid", nullptr};
  const Message closing{FS_MSG_CREATE_CACHE_FAILED, nullptr};
  struct Case {
    std::vector<Message> messages;
    const char* reason;
  } cases[] = {
      {{{"%s::%s - opened", nullptr}, {"%s::%s - scanning", nullptr}}, ""},
      {{openFailed, corrupted}, "FS_Cache::openCache() - cache corrupted or directoriesIndex invalid"},
      {{openFailed, {"%s::%s - fine again", nullptr}}, "FS_Cache::openCache - open tbDirectories failed!"},
      {{openFailed, closing}, "FS_Cache::openCache - open tbDirectories failed!"},
      {{closing}, "FS_RemoteCacheProvider::executeQueryEx - create cache failed with error -53"},
      // Worded as a failure, but no message of the provider's.
      {{{"%s::%s - can't make the table", nullptr}}, ""},
      // A criteria diagnostic is said as one, not as the provider's reason.
      {{{"SyntaxAnalyzer::parse - invalid token\n", nullptr}}, ""},
      // A path that holds a failure's words does not make its message a failure.
      {{{FS_MSG_ROOT_SCANNED, u"C:\\errors\\failed"}, {FS_MSG_UNLISTED_DIRECTORY, u"C:\\invalid"}}, ""},
      {{{FS_MSG_ROOT_ACCESS_FAILED, u"C:\\x"}},
       "IMPORTANT: (ACCESS FAILED) File system access on 'C:\\x' (drive: 'C:', type: 2, fs: 'NTFS')"},
  };
  for (const Case& c : cases) {
    LogWatch watch(nullptr);
    CcLogWrapper* log = getCcLogFs();
    for (size_t i = 0; i < c.messages.size(); ++i) {
      const Message& m = c.messages[i];
      if (m.format == FS_MSG_CREATE_CACHE_FAILED)
        log->traceMidExit(1, "c.cpp", "f", m.format, -53);
      else if (m.format == FS_MSG_UNLISTED_DIRECTORY)
        log->traceMIN(1, "c.cpp", "f", m.format, "FS_Cache", "executeQueryCacheOnlyEx", m.path);
      else if (m.path != nullptr)
        log->traceMIN(1, "c.cpp", "f", m.format, m.path, u"C:", 2, u"NTFS");
      else if (i % 2 == 0)
        log->traceMAX(1, "c.cpp", "f", m.format, "FS_Cache", "openCache");
      else
        log->traceMidExit(1, "c.cpp", "f", m.format, "FS_Cache", "openCache");
    }
    EXPECT_EQ(watch.facts().lastFailure, c.reason) << c.messages[0].format;
  }
}

// A refused cache folder or lock: the refusal line, as the provider logged it, from whichever of
// the three messages said it first; text that merely holds a refusal's words is none.
TEST(LogWatch, KeepsTheFirstRefusal) {
  const std::string folder = "cannot use the cache folder 'C:\\h\\__a': it is writable by other users";
  {
    LogWatch watch(nullptr);
    CcLogWrapper* log = getCcLogFs();
    log->traceMIN(1, "r.cpp", "q", FS_MSG_ROOT_SCANNED, u"C:\\cannot use the lock 'x': y", u"C:", 2, u"NTFS");
    EXPECT_EQ(watch.facts().refusal, "");
    log->traceMIN(1, "c.cpp", "lock", FS_MSG_CACHE_FOLDER_REFUSED, "FS_Cache", "lock", "C:\\h\\__a",
                  "it is writable by other users");
    log->traceMAX(1, "m.cpp", "wait", FS_MSG_MUTEX_REFUSED,
                  "cannot use the lock 'm': it is owned by another user");
    EXPECT_EQ(watch.facts().refusal, folder);
    EXPECT_EQ(watch.facts().rootsScanned, 1u);
  }
  struct Case {
    const char* format;
    const char* line;
  } lines[] = {
      {FS_MSG_MUTEX_REFUSED,
       "cannot use the lock folder '/tmp/fscache-mutex-7': it is owned by another user"},
      {FS_MSG_SHUTDOWN_FOLDER_REFUSED,
       "cannot use the cache folder 'C:\\g': it is a symbolic link or junction"},
  };
  for (const Case& c : lines) {
    LogWatch watch(nullptr);
    getCcLogFs()->traceMIN(1, "s.cpp", "shutdown", c.format, c.line);
    EXPECT_EQ(watch.facts().refusal, c.line) << c.format;
  }
}

TEST(LogWatch, HearsNothingOnceGone) {
  { LogWatch first(nullptr); }
  // Created after the first watch has been destroyed, so the one message below must reach this
  // watch and be counted exactly once.
  LogWatch second(nullptr);
  getCcLogFs()->traceMIN(1, "f.cpp", "q", FS_MSG_ROOT_SCANNED, u"C:\\x", u"C:", 2, u"NTFS");
  EXPECT_EQ(second.facts().rootsScanned, 1u);
}

// The walk report messages, written by the driver's own formats, read back whatever the paths
// hold (also units that are no UTF-16 text, as names that are not UTF-8 travel natively); other
// operator messages are not taken for them.
TEST(LogWatch, ReadsTheWalkReportWhateverThePathsHold) {
  LogWatch watch(nullptr);
  CcLogWrapper* log = getCcLogFs();
  const char16_t lone[] = {u'C', u':', u'\\', 0xDC80, u'x', 0};
  const char16_t* odd[] = {u"C:\\it's", u"C:\\a - b\\c::d", u"C:\\100%\\%S", u"C:\\caf\u00e9 ''", lone};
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
  ASSERT_EQ(facts.unlistedPaths.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(facts.unlistedPaths[i], odd[i]) << i;
  EXPECT_EQ(facts.longPaths, 2u);
  EXPECT_EQ(facts.longPathSamples, std::vector<std::u16string>{u"C:\\x\\*"});
  EXPECT_EQ(facts.uncheckedFiles, 3u);
  EXPECT_EQ(facts.uncheckedSamples, std::vector<std::u16string>{u"C:\\x\\a file"});
  EXPECT_EQ(facts.rootsScanned, 1u);
}

// The build summary of a pass of a second or more, with its times and rate.
TEST(LogWatch, ReadsTheLongerBuildSummary) {
  LogWatch watch(nullptr);
  getCcLogFs()->traceMIN(1, "t.cpp", "q", FS_MSG_BUILD_SUMMARY, 70000, 900, 1L, 2L, 3L, 19);
  EXPECT_TRUE(watch.facts().haveBuildSummary);
  EXPECT_EQ(watch.facts().filesScanned, 70000u);
  EXPECT_EQ(watch.facts().directoriesScanned, 900u);
}

// The build times of the roots answered from the cache: the oldest is kept.
TEST(LogWatch, KeepsTheOldestBuildOfTheCachedRoots) {
  LogWatch watch(nullptr);
  CcLogWrapper* log = getCcLogFs();
  for (unsigned built : {1700000500u, 1700000000u, 1700000900u})
    log->traceMIN(1, "d.cpp", "q", FS_MSG_ROOT_BUILT_AT, "FS_Cache", "executeQueryCacheOnlyEx", u"C:\\t",
                  built);
  EXPECT_EQ(watch.facts().oldestCachedBuild, 1700000000u);
}

struct SummaryCase {
  uint32_t fromCache, scanned;
  bool buildSummary;
  int64_t age;  // of the oldest root from the cache; -1: the provider did not say
  std::string expected;
};

TEST(ScanSummary, SaysWhereTheFilesCameFromAndHowOldTheyAre) {
  const int64_t now = 1700000000;
  const SummaryCase cases[] = {
      {1, 0, false, -1, "3 files reported from the cache in 1.25 s"},
      {0, 0, false, -1, "3 files reported from the cache in 1.25 s"},
      {1, 0, false, 3 * 3600 + 5, "3 files reported from the cache, built 3 h ago, in 1.25 s"},
      {1, 0, false, 0, "3 files reported from the cache, built just now, in 1.25 s"},
      {1, 0, false, 42, "3 files reported from the cache, built 42 s ago, in 1.25 s"},
      {2, 0, false, 3 * 86400, "3 files reported from the cache, the oldest built 3 days ago, in 1.25 s"},
      {0, 2, true, -1, "3 files reported from a scan of 1 file in 2 directories, just built, in 1.25 s"},
      {1, 1, true, 600,
       "3 files reported from the cache, built 10 min ago, and a scan of 1 file in 2 directories, just "
       "built, "
       "in 1.25 s"},
      {0, 1, false, -1, "3 files reported from a scan, just built, in 1.25 s"},
  };
  for (const SummaryCase& c : cases) {
    LogFacts facts;
    facts.rootsFromCache = c.fromCache;
    facts.rootsScanned = c.scanned;
    facts.haveBuildSummary = c.buildSummary;
    facts.filesScanned = 1;
    facts.directoriesScanned = 2;
    facts.oldestCachedBuild = c.age < 0 ? 0 : uint32_t(now - c.age);
    EXPECT_EQ(summaryText(FileCounts{3, 3}, facts, 1.25, now), c.expected);
  }
  EXPECT_EQ(summaryText(FileCounts{1, 1}, LogFacts(), 0, now), "1 file reported from the cache in 0.00 s");
}

}  // namespace
