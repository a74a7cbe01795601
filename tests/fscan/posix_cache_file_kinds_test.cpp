// Something else in the place of each kind of cache file, natively: a FIFO (which a plain open
// waits on for ever), a symbolic link to a file outside the cache, and (as root) a file of another
// user. fscan status answers within its time-out and says the cache is damaged or interrupted
// wherever the next query could not use it; fscan scan answers within its time-out with every
// file of the tree, the cache built again; nothing is written through the link. Each fscan run
// has a hard limit of its own, so that a hang fails the case instead of the whole test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

#include "fscan/fscan_process.h"
#include "fscan/posix_limited_run.h"
#include "fscan/scan_tree.h"
#include "platform/platform.h"
#include "support/posix_other_user.h"

namespace {

// The paths of an answer in the paths format (the tree's names hold no line break).
std::set<std::string> answerPaths(const std::string& out) {
  std::vector<std::string> lines = linesOf(out);
  return std::set<std::string>(lines.begin(), lines.end());
}

// How a cache file is replaced.
enum class Stand { Fifo, Link, OtherUsersFile };

const char* standName(Stand stand) {
  switch (stand) {
    case Stand::Fifo:
      return "a FIFO";
    case Stand::Link:
      return "a symbolic link";
    case Stand::OtherUsersFile:
      return "another user's file";
  }
  return "?";
}

class CacheFileKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(tree_.ok());
    std::u16string user;
    ASSERT_TRUE(systemPlatform().currentUserName(&user));
    std::string name;
    ASSERT_TRUE(systemPlatform().toNarrow(user.c_str(), &name));
    folder_ = tree_.cacheDir() + "/__" + name;
    work_ = machinePath(temp_.path());
    outside_ = work_ + "/outside.bin";
    for (const auto& file : tree_.files()) wanted_.insert(file.first);
  }

  std::vector<std::string> scanArgs() const {
    return {"scan", tree_.root(), "--cache-dir", tree_.cacheDir(), "--format", "paths",
            "-q",   "--timeout",  "3000"};
  }

  // Puts stand in place of the cache file name (made whatever was there).
  bool replace(const std::string& name, Stand stand) {
    std::string path = folder_ + "/" + name;
    unlink(path.c_str());
    switch (stand) {
      case Stand::Fifo:
        return mkfifo(path.c_str(), 0600) == 0;
      case Stand::Link:
        return symlink(outside_.c_str(), path.c_str()) == 0;
      case Stand::OtherUsersFile: {
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file) return false;
        std::fwrite("not the cache's own", 1, 19, file);
        std::fclose(file);
        return giveTo(path, spareUid(0));
      }
    }
    return false;
  }

  TempDirectory temp_;
  ScanTree tree_{temp_, false};
  std::string folder_, work_, outside_;
  std::set<std::string> wanted_;
};

TEST_F(CacheFileKinds, NoKindOfCacheFileHangsOrIsServedWhenSomethingElseStandsInItsPlace) {
  // What status must say when the entry is not the cache's own: the tables, the counter and the
  // integrity record make the cache damaged, the marker interrupted; the side files only cost
  // their roots a rebuild (status reads the reports alone, and tolerates their loss).
  struct Kind {
    const char* name;
    std::set<std::string> states;
  };
  const std::set<std::string> unusable = {"damaged"};
  const std::set<std::string> anyUsable = {"ready", "damaged"};
  const Kind kinds[] = {{"fsc_dir.dat", unusable},
                        {"fsc_dir.pxx", unusable},
                        {"fsc_dir_idx.dat", unusable},
                        {"fsc_dir_PARENTID.idx", unusable},
                        {"fsc_fil.dat", unusable},
                        {"fsc_fil.pxx", unusable},
                        {"fsc_fil_idx.dat", unusable},
                        {"fsc_fil_PATHID.idx", unusable},
                        {"fsc_dir.counter", unusable},
                        {"fsc_dir.integrity", unusable},
                        {"fsc_dir.cuflag", {"interrupted"}},
                        {"fsc_dir.report", anyUsable},
                        {"ex_hash", anyUsable},
                        {"pr_hash", anyUsable}};
  std::vector<Stand> stands = {Stand::Fifo, Stand::Link};
  if (runningAsRoot()) stands.push_back(Stand::OtherUsersFile);
  for (const Kind& kind : kinds) {
    for (Stand stand : stands) {
      SCOPED_TRACE(std::string(kind.name) + " as " + standName(stand));
      const std::string outsideBytes = "outside the cache";
      {
        FILE* file = std::fopen(outside_.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(outsideBytes.data(), 1, outsideBytes.size(), file);
        std::fclose(file);
      }
      LimitedRun build = runLimited(scanArgs(), work_, 60);
      ASSERT_EQ(build.status, 0) << build.err;
      ASSERT_TRUE(replace(kind.name, stand));

      LimitedRun status = runLimited(
          {"status", "--cache-dir", tree_.cacheDir(), "--timeout", "1000", "--format", "json"}, work_, 20);
      EXPECT_FALSE(status.killed) << "status hung";
      EXPECT_LT(status.seconds, 1.0 + 3.0) << "status took longer than its time-out";
      nlohmann::json document = nlohmann::json::parse(status.out, nullptr, false);
      std::string state = "unparsed";
      if (document.is_object() && document["caches"].is_array())
        for (const nlohmann::json& cache : document["caches"])
          if (cache["kind"] == "plain") state = cache["state"].get<std::string>();
      EXPECT_EQ(kind.states.count(state), 1u) << state << "\n" << status.out << status.err;

      LimitedRun scan = runLimited(scanArgs(), work_, 30);
      EXPECT_FALSE(scan.killed) << "scan hung";
      EXPECT_LT(scan.seconds, 3.0 + 3.0) << "scan took longer than its time-out";
      EXPECT_EQ(scan.status, 0) << scan.err;
      EXPECT_EQ(answerPaths(scan.out), wanted_) << scan.err;
      EXPECT_EQ(readWholeFile(outside_), outsideBytes) << "written through the link";
      // The next scan answers the same, with the entry's place taken by the cache's own file.
      LimitedRun again = runLimited(scanArgs(), work_, 30);
      EXPECT_EQ(again.status, 0) << again.err;
      EXPECT_EQ(answerPaths(again.out), wanted_) << again.err;
    }
  }
}

}  // namespace
