// Stop requests natively: once held, SIGINT and SIGTERM sent to the process neither end it nor
// run a handler; they wait, seen from any thread (one made later too), until the host takes
// them. The test runs in a child process, whose signal mask it may change freely.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/stop_request.h"

namespace {

// In a forked child: holds the requests, sends signal to the process, and exits 0 when the
// request was seen as the seam says, else with the step that failed.
int heldRequestIsSeenThenTaken(int signal) {
  if (!holdStopRequests()) return 10;
  if (stopRequested()) return 11;
  if (takeStopRequest()) return 12;
  kill(getpid(), signal);
  if (!stopRequested()) return 13;
  bool seenByThread = false;
  std::thread([&] { seenByThread = stopRequested(); }).join();
  if (!seenByThread) return 14;
  if (!takeStopRequest()) return 15;
  if (stopRequested() || takeStopRequest()) return 16;
  return 0;
}

TEST(StopRequest, AHeldSignalWaitsUntilTaken) {
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(heldRequestIsSeenThenTaken(signal));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the signal ended the process";
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

}  // namespace
