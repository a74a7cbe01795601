// A root that is only too old is refreshed in place: after each change of the tree, the
// refreshed answer (and the stored tree that later queries read) equals a fresh build's, over a
// real tree and over the in-memory machine. The machine holds the clock, so that the tree's age
// is the test's to choose.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "cache/engine_fixture.h"
#include "host/log_messages.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

std::string refreshedMessage(const std::u16string& root) {
  std::string text = FS_MSG_ROOT_REFRESHED_IN_PLACE;
  text.replace(text.find("%s::%s"), 6, "FS_Cache::executeQueryCacheOnlyEx");
  text.replace(text.find("%S"), 2, narrow(root));
  return text;
}

// Builds query's roots with a fresh cache and answers their rows.
std::set<std::string> freshAnswer(FsQuery& query, MemoryMachine& machine) {
  TempDirectory cacheRoot;
  machine.passThrough(cacheRoot.path());
  CacheHarness harness(cacheRoot.path());
  EXPECT_EQ(CACHE_SUCCESS, harness.open());
  QueryAnswer answer = harness.run(query);
  EXPECT_EQ(CACHE_SUCCESS, answer.code);
  return answer.rows;
}

struct Refreshed {
  std::set<std::string> refreshed;  // the answer of the query that refreshed
  std::set<std::string> stored;     // the next query's, from the cache
  std::string log;
};

// Builds query's roots in one process, lets change alter the tree, ages the cache past maxAge
// and queries again in a second process with refreshing in place set as inPlace; a third
// process answers from the cache the second left.
Refreshed refreshAfter(FsQuery& query, MemoryMachine& machine, const std::function<void()>& change,
                       bool inPlace = true, unsigned threads = 1) {
  Refreshed out;
  TempDirectory cacheRoot;
  machine.passThrough(cacheRoot.path());
  {
    CacheHarness first(cacheRoot.path());
    EXPECT_EQ(CACHE_SUCCESS, first.open());
    EXPECT_EQ(CACHE_SUCCESS, first.run(query).code);
  }
  change();
  machine.advanceMs(10000);
  {
    CacheOptions options = withThreads(threads);
    options.refreshInPlace = inPlace;
    CacheHarness second(cacheRoot.path(), options);
    EXPECT_EQ(CACHE_SUCCESS, second.open());
    QueryAnswer answer = second.run(query, /*maxAge=*/5);
    EXPECT_EQ(CACHE_SUCCESS, answer.code);
    out.refreshed = answer.rows;
    out.log = answer.log;
  }
  CacheHarness third(cacheRoot.path());
  EXPECT_EQ(CACHE_SUCCESS, third.open());
  QueryAnswer again = third.run(query, 3600);
  EXPECT_EQ(0u, countLines(again.log, "IMPORTANT: File system access on")) << again.log;
  out.stored = again.rows;
  return out;
}

class RefreshRealTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.ok());
    machine_.addDrive(tree_.path().substr(0, 2).c_str(), FS_DRIVE_FIXED, u"NTFS");
    machine_.passThrough(tree_.path());
    ASSERT_TRUE(tree_.makeDir(u"root"));
    for (const char16_t* dir : {u"root\\a", u"root\\a\\deep", u"root\\b", u"root\\skip", u"root\\c"})
      ASSERT_TRUE(tree_.makeDir(dir));
    for (const char16_t* file : {u"root\\top.txt", u"root\\a\\one.txt", u"root\\a\\deep\\two.exe",
                                 u"root\\b\\three.log", u"root\\skip\\hidden.txt", u"root\\c\\four.txt"})
      ASSERT_TRUE(tree_.writeFile(file, "12345"));
  }

  std::u16string at(const std::u16string& relative) const { return tree_.join(u"root\\" + relative); }
  FsQuery query() const { return makeQuery({tree_.join(u"root")}, {tree_.join(u"root\\skip")}); }

  TempDirectory tree_;
  MemoryMachine machine_;
  ScopedPlatform scoped_{machine_};
};

TEST_F(RefreshRealTreeTest, EveryChangeIsRefreshedToAFreshBuildsAnswer) {
  Platform& real = systemPlatform();
  struct Case {
    const char* label;
    std::function<void()> change;
  } cases[] = {
      {"nothing changed", [] {}},
      {"files added",
       [&] { tree_.writeFile(u"root\\a\\new.txt", "n"), tree_.writeFile(u"root\\new.dll", ""); }},
      {"file deleted", [&] { real.removeFile(at(u"a\\one.txt").c_str()); }},
      {"file grown", [&] { tree_.writeFile(u"root\\top.txt", std::string(5000, 'g')); }},
      {"file truncated", [&] { tree_.writeFile(u"root\\b\\three.log", ""); }},
      {"file renamed", [&] { real.renameFile(at(u"c\\four.txt").c_str(), at(u"c\\five.txt").c_str()); }},
      {"directory added",
       [&] {
         tree_.makeDir(u"root\\n"), tree_.makeDir(u"root\\n\\m"), tree_.writeFile(u"root\\n\\m\\x.txt", "x");
       }},
      {"directory deleted", [&] { real.deleteTree(at(u"a").c_str()); }},
      {"directory renamed", [&] { real.renameFile(at(u"a").c_str(), at(u"z").c_str()); }},
      {"directory moved", [&] { real.renameFile(at(u"a").c_str(), at(u"b\\a").c_str()); }},
      {"directory replaced by a file of its name",
       [&] { real.deleteTree(at(u"c").c_str()), tree_.writeFile(u"root\\c", "now a file"); }},
      {"file replaced by a directory of its name",
       [&] {
         real.removeFile(at(u"top.txt").c_str());
         tree_.makeDir(u"root\\top.txt"), tree_.writeFile(u"root\\top.txt\\in.txt", "i");
       }},
      {"excluded directory changed", [&] { tree_.writeFile(u"root\\skip\\more.txt", "m"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // Each case starts from the tree of SetUp: undo the last one by building the tree again.
    TearDown();
    real.deleteTree(tree_.join(u"root").c_str());
    SetUp();
    FsQuery q = query();
    Refreshed refreshed = refreshAfter(q, machine_, k.change);
    FsQuery fresh = query();
    std::set<std::string> expected = freshAnswer(fresh, machine_);
    EXPECT_EQ(expected, refreshed.refreshed);
    EXPECT_EQ(expected, refreshed.stored);
    EXPECT_EQ(1u, countLines(refreshed.log, refreshedMessage(tree_.join(u"root")))) << refreshed.log;
    EXPECT_EQ(0u, countLines(refreshed.log, "Removing it, then recreating"));
  }
}

TEST_F(RefreshRealTreeTest, WithoutTheKeyAStaleRootIsBuiltAgain) {
  FsQuery q = query();
  Refreshed off = refreshAfter(
      q, machine_, [&] { tree_.writeFile(u"root\\added.txt", "a"); }, false);
  EXPECT_EQ(0u, countLines(off.log, refreshedMessage(tree_.join(u"root"))));
  EXPECT_EQ(1u, countLines(off.log, "Removing it, then recreating"));
  FsQuery fresh = query();
  EXPECT_EQ(freshAnswer(fresh, machine_), off.refreshed);
}

TEST_F(RefreshRealTreeTest, ChangedExclusionsBuildTheRootAgain) {
  TempDirectory cacheRoot;
  machine_.passThrough(cacheRoot.path());
  {
    CacheHarness first(cacheRoot.path());
    ASSERT_EQ(CACHE_SUCCESS, first.open());
    FsQuery q = query();
    ASSERT_EQ(CACHE_SUCCESS, first.run(q).code);
  }
  machine_.advanceMs(10000);
  CacheOptions options;
  options.refreshInPlace = true;
  CacheHarness harness(cacheRoot.path(), options);
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery other = makeQuery({tree_.join(u"root")});
  QueryAnswer answer = harness.run(other, 5);
  EXPECT_EQ(0u, countLines(answer.log, refreshedMessage(tree_.join(u"root"))));
  EXPECT_EQ(1u, countLines(answer.log, "Removing it, then recreating"));
  EXPECT_EQ(6u, answer.rows.size());
}

// The in-memory machine: attributes that change the mode word, a junction that replaces a
// directory, a directory that can no longer be listed, and listing ahead during the refresh.
TEST(RefreshMachineTest, MachineChangesAreRefreshedToAFreshBuildsAnswer) {
  struct Case {
    const char* label;
    void (*change)(MemoryMachine&);
  } cases[] = {
      {"read-only set", [](MemoryMachine& m) { m.addFile(u"C:\\data\\a.txt", 10, FS_ATTR_READONLY); }},
      {"short name changed",
       [](MemoryMachine& m) { m.addFile(u"C:\\data\\a.txt", 10, FS_ATTR_ARCHIVE, u"A~1.TXT"); }},
      {"directory replaced by a junction",
       [](MemoryMachine& m) {
         m.removeFile(u"C:\\data\\sub\\deep\\c.txt");
         m.removeDirectory(u"C:\\data\\sub\\deep");
         m.addJunction(u"C:\\data\\sub\\deep", u"C:\\other");
       }},
      {"directory that can no longer be listed",
       [](MemoryMachine& m) { m.denyListing(u"C:\\data\\sub", 5, FsFindStatus::NotFound); }},
      {"many files added",
       [](MemoryMachine& m) {
         for (int i = 0; i < 300; ++i)
           m.addFile((u"C:\\data\\sub\\f" + std::u16string(1, char16_t(u'a' + i % 26)) +
                      char16_t(u'0' + i / 26 % 10) + char16_t(u'0' + i / 260) + u".bin")
                         .c_str(),
                     uint64_t(i));
       }},
  };
  for (const Case& k : cases) {
    for (unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(std::string(k.label) + ", threads " + std::to_string(threads));
      MemoryMachine machine;
      machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
      machine.addFile(u"C:\\data\\a.txt", 10);
      machine.addFile(u"C:\\data\\sub\\b.txt", 20);
      machine.addFile(u"C:\\data\\sub\\deep\\c.txt", 30);
      machine.addFile(u"C:\\other\\d.txt", 40);
      ScopedPlatform scoped(machine);
      FsQuery q = makeQuery({u"C:\\data"});
      Refreshed refreshed = refreshAfter(
          q, machine, [&] { k.change(machine); }, true, threads);
      FsQuery fresh = makeQuery({u"C:\\data"});
      std::set<std::string> expected = freshAnswer(fresh, machine);
      EXPECT_EQ(expected, refreshed.refreshed);
      EXPECT_EQ(expected, refreshed.stored);
      EXPECT_EQ(1u, countLines(refreshed.log, refreshedMessage(u"C:\\data")));
      EXPECT_EQ(0u, machine.openListings());
    }
  }
}

}  // namespace
