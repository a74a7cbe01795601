// How old an answer is, and bringing it up to date: the summary of an answer from the cache says
// when its tree was built, "fscan update PATH" builds that tree again now whatever its age, and
// "fscan update" alone builds every tree the cache holds.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "fscan/fscan_process.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

class StaleAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(temp_.ok());
    ASSERT_TRUE(temp_.makeDir(u"t") && temp_.writeFile(u"t\\a.txt", "a") &&
                temp_.writeFile(u"t\\b.txt", "b"));
    ASSERT_TRUE(temp_.makeDir(u"u") && temp_.writeFile(u"u\\c.txt", "c"));
    t_ = machinePath(temp_.join(u"t"));
    u_ = machinePath(temp_.join(u"u"));
  }

  FscanRun fscan(std::vector<std::string> args) {
    args.insert(args.end(), {"--cache-dir", machinePath(temp_.join(u"cache"))});
    return runFscan(args, temp_.path());
  }

  // The file names of a scan's answer.
  std::set<std::string> namesOf(const std::string& tree) {
    FscanRun run = fscan({"scan", tree, "--format", "paths"});
    std::set<std::string> names;
    for (const std::string& line : linesOf(run.out)) names.insert(line.substr(line.size() - 5));
    return names;
  }

  // The tree's times count in whole seconds: a change a second later makes the tree older than
  // the change.
  static void nextSecond() { std::this_thread::sleep_for(std::chrono::milliseconds(1100)); }

  TempDirectory temp_;
  std::string t_, u_;
};

TEST_F(StaleAnswer, TheSummarySaysHowOldTheAnswerIs) {
  FscanRun built = fscan({"scan", t_, "--count"});
  ASSERT_EQ(built.status, 0) << built.err;
  EXPECT_NE(built.err.find("from a scan of 2 files in 0 directories, just built, in "), std::string::npos)
      << built.err;
  nextSecond();
  FscanRun cached = fscan({"scan", t_, "--count"});
  ASSERT_EQ(cached.status, 0) << cached.err;
  EXPECT_NE(cached.err.find("2 files reported from the cache, built "), std::string::npos) << cached.err;
  EXPECT_NE(cached.err.find(" s ago, in "), std::string::npos) << cached.err;
}

TEST_F(StaleAnswer, UpdateBuildsTheTreesAgainWhateverTheirAge) {
  ASSERT_EQ(fscan({"scan", t_, u_, "--count"}).status, 0);
  nextSecond();
  ASSERT_TRUE(temp_.writeFile(u"t\\new.txt", "n"));
  ASSERT_EQ(systemPlatform().removeFile(temp_.join(u"t\\a.txt").c_str()), 0);
  ASSERT_TRUE(temp_.writeFile(u"u\\d.txt", "d"));
  // Within the day's maximum age the cache answers as it was.
  EXPECT_EQ(namesOf(t_), (std::set<std::string>{"a.txt", "b.txt"}));

  FscanRun one = fscan({"update", t_});
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.out, "") << "an update prints no files";
  EXPECT_NE(one.err.find("updated 1 tree: 2 files reported from a scan"), std::string::npos) << one.err;
  EXPECT_EQ(namesOf(t_), (std::set<std::string>{"b.txt", "w.txt"}));  // new.txt
  EXPECT_EQ(namesOf(u_), (std::set<std::string>{"c.txt"})) << "a tree not named is left as it was";

  nextSecond();
  FscanRun all = fscan({"update"});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_NE(all.err.find("updated 2 trees: 4 files reported from a scan"), std::string::npos) << all.err;
  EXPECT_EQ(namesOf(u_), (std::set<std::string>{"c.txt", "d.txt"}));
}

TEST_F(StaleAnswer, UpdateOfAnEmptyCacheSaysSo) {
  FscanRun run = fscan({"update"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("the cache holds no trees: nothing to update"), std::string::npos) << run.err;
}

}  // namespace
