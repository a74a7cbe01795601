// Two fscan processes on one cache directory: while the first holds the cache's lock (a slow,
// throttled scan), the second answers busy within its own time-out, and succeeds once the first
// has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "fscan/fscan_process.h"
#include "fscan/scan_tree.h"
#include "platform/child_process.h"
#include "platform/mutex.h"
#include "platform/platform.h"

namespace {

// The cache directory below home: home, "\__" and the user.
std::u16string cacheDirectory(const std::u16string& home) {
  std::u16string user;
  systemPlatform().currentUserName(&user);
  return home + u"\\__" + user;
}

// The cache lock of the cache below home, named as the cache names it: "Global\" followed by
// the cache directory with backslashes and colons as underscores, and "_c_mutex".
std::u16string cacheLockName(const std::u16string& home) {
  std::u16string directory = cacheDirectory(home);
  for (char16_t& unit : directory)
    if (unit == u'\\' || unit == u':') unit = u'_';
  return u"Global\\" + directory + u"_c_mutex";
}

// Whether another process holds the lock now (a free lock is taken and given back at once; one
// whose folder is not made yet cannot be waited on, and nobody holds it).
bool heldByAnother(AbstractMutex* lock) {
  int32_t waited = lock->wait(0);
  if (waited == SYNC_WAIT_OK) lock->release();
  return waited == SYNC_WAIT_TIMEOUT;
}

TEST(BusyCache, SecondProcessAnswersBusyWithinItsTimeoutAndSucceedsAfter) {
  if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(makeWideTree(temp, u"tree", 30, 60));
  std::string root = machinePath(temp.join(u"tree")), cache = machinePath(temp.join(u"cache"));
  std::u16string home = temp.join(u"cache");
  // The cache keeps its lock in its own folder, which the first fscan makes.
  std::unique_ptr<AbstractMutex> lock(createMutex(cacheLockName(home).c_str(), cacheDirectory(home).c_str()));
  ASSERT_TRUE(lock);

  // The first process: a scan kept to 1 % of a processor, so that it holds the lock a while.
  std::vector<std::string> args = {"scan", "--include", root, "--cache-dir", cache, "--format", "csv"};
  std::vector<std::string> slow = args;
  slow.insert(slow.end(), {"--cpu-share", "1"});
  std::string firstOut = machinePath(temp.join(u"first.out")),
              firstErr = machinePath(temp.join(u"first.err"));
  FsChildProcess* first = startFscan(slow, firstOut, firstErr);
  ASSERT_NE(first, nullptr);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!heldByAnother(lock.get()) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  bool held = heldByAnother(lock.get());

  std::vector<std::string> quick = args;
  quick.insert(quick.end(), {"--timeout", "1000"});
  FscanRun second = held ? runFscan(quick, temp.path()) : FscanRun();
  bool stillHeld = heldByAnother(lock.get());
  int firstStatus = waitChildProcess(first);

  ASSERT_TRUE(held) << "the first fscan never took the lock: " << readWholeFile(firstErr);
  EXPECT_EQ(second.status, 2) << second.err;
  EXPECT_NE(second.err.find("busy"), std::string::npos) << second.err;
  EXPECT_GE(second.seconds, 0.9) << "it waited for the lock as long as its time-out allows";
  EXPECT_LT(second.seconds, 1.0 + 20.0) << "busy within the time-out (and the start of a process)";
  EXPECT_TRUE(stillHeld) << "the first fscan ended before the second one was done";
  EXPECT_EQ(firstStatus, 0) << readWholeFile(firstErr);
  EXPECT_EQ(linesOf(readWholeFile(firstOut)).size(), 30u * 60u + 1u);

  FscanRun after = runFscan(quick, temp.path());
  EXPECT_EQ(after.status, 0) << after.err;
  EXPECT_EQ(linesOf(after.out).size(), 30u * 60u + 1u);
}

}  // namespace
