// A process that dies while it builds the cache, or before it closes it, leaves a cache that the
// next process discards and rebuilds: the next answer equals a fresh scan.
#include <gtest/gtest.h>

#include "cache/crash_child.h"
#include "cache/engine_fixture.h"

namespace {

TEST(CacheCrashTest, TheNextProcessRebuildsWhatADeadOneLeft) {
  TempDirectory tree;
  ASSERT_TRUE(tree.ok());
  // 6 directories of 40 files.
  for (int d = 0; d < 6; ++d) {
    std::u16string dir = u"d" + std::u16string(1, char16_t(u'0' + d));
    ASSERT_TRUE(tree.makeDir(dir));
    for (int f = 0; f < 40; ++f) {
      std::string name = "file" + std::to_string(f) + ".txt";
      ASSERT_TRUE(tree.writeFile(dir + u"\\" + std::u16string(name.begin(), name.end()),
                                 std::string(size_t(f), 'x')));
    }
  }
  std::set<std::string> fresh;
  {
    TempDirectory freshCache;
    CacheHarness harness(freshCache.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    FsQuery query = makeQuery({tree.path()});
    QueryAnswer answer = harness.run(query);
    ASSERT_EQ(CACHE_SUCCESS, answer.code);
    fresh = answer.rows;
    ASSERT_EQ(240u, fresh.size());
  }
  // Die before the first file, in the middle, near the end, after the query before closing, and
  // twice in a row; each time the next process must answer exactly what a fresh scan does.
  const std::vector<std::vector<unsigned>> deaths = {{1}, {120}, {239}, {0}, {50, 200}};
  for (const std::vector<unsigned>& sequence : deaths) {
    TempDirectory cacheRoot;
    ASSERT_TRUE(cacheRoot.ok());
    for (unsigned dieAt : sequence) {
      int status = runCrashChild(cacheRoot.path(), tree.path(), dieAt);
      if (dieAt != 0)
        EXPECT_NE(0, status) << dieAt;
      else
        EXPECT_EQ(0, status);
    }
    CacheHarness harness(cacheRoot.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open()) << sequence.front();
    FsQuery query = makeQuery({tree.path()});
    QueryAnswer answer = harness.run(query);
    EXPECT_EQ(CACHE_SUCCESS, answer.code) << sequence.front();
    EXPECT_EQ(fresh, answer.rows) << sequence.front();
    EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (OK) File system access on")) << sequence.front();
  }
}

}  // namespace
