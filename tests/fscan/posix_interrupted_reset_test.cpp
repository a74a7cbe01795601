// fscan reset and shutdown stopped part way, natively, as a service manager stopping the agent
// does: SIGTERM or SIGKILL at moments spread over the command's own run. Whatever the moment, the
// next scan answers every file of the tree (the old cache whole, or a cache the scan knows to
// build again), never "0 files" from directory rows whose files went.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "fscan/fscan_process.h"
#include "fscan/posix_limited_run.h"
#include "fscan/scan_tree.h"
#include "platform/platform.h"

namespace {

std::set<std::string> answerPaths(const std::string& out) {
  std::vector<std::string> lines = linesOf(out);
  return std::set<std::string>(lines.begin(), lines.end());
}

// Wall seconds of an fscan run: the median of five, so that one run slowed by a busy machine does
// not set the moments.
double secondsOf(const std::vector<std::string>& args) {
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    auto start = std::chrono::steady_clock::now();
    waitFscanProcess(startFscanProcess(args));
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[2];
}

TEST(InterruptedReset, TheScanAfterAResetOrShutdownStoppedAtAnyMomentAnswersEveryFile) {
  if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
  TempDirectory temp;
  ASSERT_TRUE(makeWideTree(temp, u"tree", 40, 50));
  std::string tree = machinePath(temp.join(u"tree"));
  std::string cache = machinePath(temp.join(u"cache"));
  std::string work = machinePath(temp.path());
  const std::vector<std::string> scan = {"scan", tree, "--cache-dir", cache, "--format", "paths", "-q"};
  LimitedRun first = runLimited(scan, work, 120);
  ASSERT_EQ(first.status, 0) << first.err;
  const std::set<std::string> everyFile = answerPaths(first.out);
  ASSERT_EQ(everyFile.size(), 2000u);

  // The moments: from just before the command starts on the cache (the time fscan takes to start
  // and end doing nothing) to the end of a whole reset.
  double idle = secondsOf({"--version"});
  std::vector<double> resets;  // each followed by the build it undid
  for (int i = 0; i < 3; ++i) {
    auto start = std::chrono::steady_clock::now();
    waitFscanProcess(startFscanProcess({"reset", "--cache-dir", cache}));
    resets.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    LimitedRun rebuilt = runLimited(scan, work, 120);
    ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
  }
  std::sort(resets.begin(), resets.end());
  double whole = resets[1];
  const int moments = 40;
  int stoppedEarly = 0;
  for (int i = 0; i < moments; ++i) {
    const char* command = i % 2 == 0 ? "reset" : "shutdown";
    int signal = i % 4 < 2 ? SIGTERM : SIGKILL;
    double delay = idle * 0.8 + (whole - idle * 0.8) * 1.2 * i / moments;
    SCOPED_TRACE(std::string(command) + (signal == SIGTERM ? " SIGTERM" : " SIGKILL") + " after " +
                 std::to_string(delay) + " s");
    pid_t pid = startFscanProcess({command, "--cache-dir", cache});
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(std::chrono::duration<double>(delay));
    kill(pid, signal);
    if (waitFscanProcess(pid) != 0) ++stoppedEarly;
    LimitedRun after = runLimited(scan, work, 120);
    EXPECT_FALSE(after.killed);
    EXPECT_EQ(after.status, 0) << after.err;
    EXPECT_EQ(answerPaths(after.out), everyFile) << after.err;
  }
  // Many moments must land before the command ended, or the test shows nothing. (By the
  // moments' spread most do; a busy machine stretches some runs, so a quarter is asked.)
  EXPECT_GE(stoppedEarly, moments / 4);
}

}  // namespace
