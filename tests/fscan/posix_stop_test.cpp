// fscan stopped by a user natively: Ctrl-C (SIGINT) or SIGTERM during a build ends the build at
// its next safe point, closes the cache as usual (the trees already whole stay and answer the
// next scan from the cache) and exits 130 saying so, also while it waits for a cache another
// process holds; SIGKILL leaves a cache that status calls interrupted, and the next scan builds
// it again.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "fscan/fscan_process.h"
#include "fscan/posix_limited_run.h"
#include "fscan/scan_tree.h"
#include "platform/mutex.h"
#include "platform/platform.h"

namespace {

// Wide enough that a build at 1 % of a processor takes seconds.
constexpr int BIG_DIRECTORIES = 60, BIG_FILES_PER_DIRECTORY = 50;

// Whether the cache folder holds its lock file (natively there while a process holds the lock).
bool lockHeld(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  bool held = false;
  while (dirent* entry = readdir(dir))
    if (std::string(entry->d_name).rfind(".fsc-mutex", 0) == 0) held = true;
  closedir(dir);
  return held;
}

// Sends signal to pid once it holds the cache's lock and has built for a moment.
void signalWhileBuilding(pid_t pid, const std::string& folder, int signal) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!lockHeld(folder) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  kill(pid, signal);
}

class Stop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(temp_.ok());
    ASSERT_TRUE(temp_.makeDir(u"small") && temp_.writeFile(u"small\\a.txt", "a") &&
                temp_.writeFile(u"small\\b.txt", "b"));
    ASSERT_TRUE(makeWideTree(temp_, u"big", BIG_DIRECTORIES, BIG_FILES_PER_DIRECTORY));
    small_ = machinePath(temp_.join(u"small"));
    big_ = machinePath(temp_.join(u"big"));
    cache_ = machinePath(temp_.join(u"cache"));
    std::u16string user;
    ASSERT_TRUE(systemPlatform().currentUserName(&user));
    folder_ = machinePath(temp_.join(u"cache\\__" + user));
  }

  FscanRun fscan(std::vector<std::string> args) {
    args.insert(args.end(), {"--cache-dir", cache_});
    return runFscan(args, temp_.path());
  }

  // The plain cache's object of status --format json; *status its exit status.
  nlohmann::json statusOf(int* status) {
    FscanRun run = fscan({"status", "--format", "json"});
    *status = run.status;
    nlohmann::json document = nlohmann::json::parse(run.out, nullptr, false);
    return document.is_object() ? document["caches"][0] : nlohmann::json();
  }

  // The tree of path in a status object; null when there is none.
  static nlohmann::json treeOf(const nlohmann::json& cache, const std::string& path) {
    for (const nlohmann::json& tree : cache["trees"])
      if (tree["path"] == path) return tree;
    return nlohmann::json();
  }

  TempDirectory temp_;
  std::string small_, big_, cache_, folder_;
};

TEST_F(Stop, AStopSignalEndsTheBuildKeepsTheWholeTreesAndExits130) {
  const struct {
    const char* label;
    int signal;
  } cases[] = {{"SIGINT (Ctrl-C)", SIGINT}, {"SIGTERM", SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    fscan({"reset"});
    FscanRun whole = fscan({"scan", small_, "--count"});
    ASSERT_EQ(whole.status, 0) << whole.err;
    std::string out = machinePath(temp_.join(u"stopped.out")), err = machinePath(temp_.join(u"stopped.err"));
    pid_t pid = startFscanProcess(
        {"scan", small_, big_, "--cache-dir", cache_, "--count", "--cpu-share", "1"}, out, err);
    ASSERT_GT(pid, 0);
    signalWhileBuilding(pid, folder_, c.signal);
    int stopped = waitFscanProcess(pid);
    EXPECT_EQ(stopped, 130) << readWholeFile(err);
    EXPECT_NE(readWholeFile(err).find("fscan: interrupted"), std::string::npos) << readWholeFile(err);
    EXPECT_EQ(readWholeFile(out), "") << "nothing is printed of a stopped answer";

    // The cache was closed as usual: ready, the small tree whole, the big one not.
    int status = -1;
    nlohmann::json cache = statusOf(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(cache["state"], "ready") << cache.dump();
    EXPECT_EQ(treeOf(cache, small_)["complete"], true) << cache.dump();
    nlohmann::json big = treeOf(cache, big_);
    EXPECT_TRUE(big.is_null() || big["complete"] == false) << cache.dump();

    FscanRun again = fscan({"scan", small_, "--count"});
    EXPECT_EQ(again.out, "2\n");
    EXPECT_NE(again.err.find("from the cache"), std::string::npos) << "the whole tree is kept: " << again.err;
    FscanRun rest = fscan({"scan", big_, "--count"});
    EXPECT_EQ(rest.out, std::to_string(BIG_DIRECTORIES * BIG_FILES_PER_DIRECTORY) + "\n") << rest.err;
  }
}

TEST_F(Stop, AKilledBuildLeavesACacheStatusCallsInterrupted) {
  pid_t pid = startFscanProcess({"scan", big_, "--cache-dir", cache_, "--count", "--cpu-share", "1"});
  ASSERT_GT(pid, 0);
  signalWhileBuilding(pid, folder_, SIGKILL);
  EXPECT_EQ(waitFscanProcess(pid), -1) << "the build ended before it was killed";
  int status = -1;
  nlohmann::json cache = statusOf(&status);
  EXPECT_EQ(status, 0) << cache.dump();
  EXPECT_EQ(cache["state"], "interrupted") << cache.dump();
  FscanRun rest = fscan({"scan", big_, "--count"});
  EXPECT_EQ(rest.out, std::to_string(BIG_DIRECTORIES * BIG_FILES_PER_DIRECTORY) + "\n") << rest.err;
}

TEST_F(Stop, AStopSignalEndsTheWaitForACacheAnotherProcessHolds) {
  ASSERT_EQ(fscan({"scan", small_, "--count"}).status, 0);
  std::u16string user, folder;
  ASSERT_TRUE(systemPlatform().currentUserName(&user));
  folder = temp_.join(u"cache\\__" + user);
  std::u16string lockName = folder;
  for (char16_t& unit : lockName)
    if (unit == u'\\' || unit == u':') unit = u'_';
  std::unique_ptr<AbstractMutex> lock(createMutex((lockName + u"_c_mutex").c_str(), folder.c_str()));
  ASSERT_TRUE(lock);
  ASSERT_EQ(lock->wait(0), SYNC_WAIT_OK);
  std::string err = machinePath(temp_.join(u"waiting.err"));
  auto start = std::chrono::steady_clock::now();
  pid_t pid =
      startFscanProcess({"scan", small_, "--cache-dir", cache_, "--count", "--timeout", "60000"}, "", err);
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(pid, SIGINT);
  int status = waitFscanProcess(pid);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  lock->release();
  EXPECT_EQ(status, 130) << readWholeFile(err);
  EXPECT_LT(seconds, 30.0) << "the wait went on after the request";
  EXPECT_NE(readWholeFile(err).find("fscan: interrupted"), std::string::npos) << readWholeFile(err);
}

}  // namespace
