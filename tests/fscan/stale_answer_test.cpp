// How old an answer is, and bringing it up to date: the summary of an answer from the cache says
// when its tree was built, "fscan update PATH" builds that tree again now whatever its age,
// "fscan update" alone builds every tree the cache holds, and "fscan forget PATH" drops one tree.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <nlohmann/json.hpp>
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

// The trees of the cache as status lists them: path -> files.
std::map<std::string, uint64_t> treesOf(const FscanRun& status) {
  std::map<std::string, uint64_t> trees;
  nlohmann::json document = nlohmann::json::parse(status.out, nullptr, false);
  if (!document.is_object()) return trees;
  for (const nlohmann::json& tree : document["caches"][0]["trees"])
    trees[tree["path"].get<std::string>()] = tree["files"].get<uint64_t>();
  return trees;
}

TEST_F(StaleAnswer, ForgetDropsOneTree) {
  ASSERT_TRUE(temp_.makeDir(u"t\\sub") && temp_.writeFile(u"t\\sub\\s.txt", "s"));
  std::string sub = machinePath(temp_.join(u"t\\sub"));
  const struct {
    const char* label;
    std::string forgotten;
    int status;
    std::map<std::string, uint64_t> left;  // the trees status lists after it
    std::string scannedAgain;              // "": none; else the tree the next scan of all builds
  } cases[] = {
      {"a tree of its own", t_, 0, {{u_, 1}}, t_},
      {"a tree inside another keeps its rows, which are the other's", sub, 0, {{t_, 3}, {u_, 1}}, ""},
      {"a path that is no tree", machinePath(temp_.join(u"nothing")), 1, {{t_, 3}, {sub, 1}, {u_, 1}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_EQ(fscan({"reset"}).status, 0);
    ASSERT_EQ(fscan({"scan", t_, u_, "--count"}).status, 0);
    ASSERT_EQ(fscan({"scan", sub, "--count"}).status, 0);
    FscanRun forget = fscan({"forget", c.forgotten});
    EXPECT_EQ(forget.status, c.status) << forget.err;
    EXPECT_EQ(forget.out, "");
    EXPECT_EQ(treesOf(fscan({"status", "--format", "json"})), c.left);
    FscanRun again = fscan({"scan", t_, u_, "--count"});
    EXPECT_EQ(again.out, "4\n") << again.err;
    if (c.scannedAgain.empty())
      EXPECT_NE(again.err.find("reported from the cache, "), std::string::npos) << again.err;
    else
      EXPECT_NE(again.err.find("and a scan of 3 files in 1 directory"), std::string::npos) << again.err;
  }
}

}  // namespace
