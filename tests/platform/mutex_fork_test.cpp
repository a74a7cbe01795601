// A named mutex owned while the process forks: the child, a copy of its parent down to the
// forking thread's id, must not take itself for the owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/standin/cclog/host_logger.h"
#include "platform/forked_child.h"
#include "platform/mutex.h"
#include "platform/second_process.h"
#include "platform/test_files.h"

namespace {

const char NO_FORK[] = "fork() belongs to the native build: Windows never copies a process";
const int REPLY_MS = 10000;

std::u16string wide(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// The child answers, in one line, its wait(0) through the object it inherited, wait(0) through
// an object of its own, and release() of the inherited object; then it ends as `end` says. The
// parent keeps the mutex throughout: a third process still times out and the parent still
// releases it.
TEST(MutexFork, AChildForkedWhileTheMutexIsOwnedDoesNotOwnIt) {
  if (!ForkedChild::available()) GTEST_SKIP() << NO_FORK;
  const struct {
    const char* how;
    ForkEnd end;
  } ends[] = {{"child ends at once", ForkEnd::Immediately},
              {"child ends through the exit path", ForkEnd::ThroughExitPath}};
  for (const auto& c : ends) {
    SCOPED_TRACE(c.how);
    std::string name = uniqueName("fs-mmfile-fork");
    std::unique_ptr<AbstractMutex> m(createMutex(wide(name).c_str()));
    ASSERT_EQ(m->wait(), SYNC_WAIT_OK);
    ForkedChild child;
    ASSERT_TRUE(child.start(
        [&](ForkChannel& channel) {
          int32_t inherited = m->wait(0);
          std::unique_ptr<AbstractMutex> own(createMutex(wide(name).c_str()));
          int32_t fresh = own->wait(0);
          int released = m->release();
          channel.send(std::to_string(inherited) + " " + std::to_string(fresh) + " " +
                       std::to_string(released));
        },
        c.end));
    EXPECT_EQ(child.receive(REPLY_MS), "-20 -20 0");
    EXPECT_EQ(child.finish(), 0);
    EXPECT_EQ(runChild("probe", {name}), "-20");  // the child's end left the parent owning it
    EXPECT_NE(m->release(), 0);
    EXPECT_EQ(runChild("probe", {name}), "0");
  }
}

// A forked child is a process of its own: it waits for its parent's release, then excludes its
// parent until it releases in turn, and its release leaves nothing abandoned.
TEST(MutexFork, AForkedChildWaitsForItsParentsReleaseAndThenExcludesIt) {
  if (!ForkedChild::available()) GTEST_SKIP() << NO_FORK;
  std::string name = uniqueName("fs-mmfile-fork");
  std::unique_ptr<AbstractMutex> m(createMutex(wide(name).c_str()));
  ASSERT_EQ(m->wait(), SYNC_WAIT_OK);
  ForkedChild child;
  ASSERT_TRUE(child.start(
      [&](ForkChannel& channel) {
        std::unique_ptr<AbstractMutex> own(createMutex(wide(name).c_str()));
        channel.send(std::to_string(own->wait(0)));
        channel.send(std::to_string(own->wait(REPLY_MS)));
        channel.receive();  // the parent has tried to get in
        channel.send(std::to_string(own->release()));
      },
      ForkEnd::Immediately));
  EXPECT_EQ(child.receive(REPLY_MS), "-20");
  EXPECT_NE(m->release(), 0);
  EXPECT_EQ(child.receive(REPLY_MS), "0");
  EXPECT_EQ(m->wait(0), SYNC_WAIT_TIMEOUT);
  EXPECT_TRUE(child.send("go"));
  EXPECT_EQ(child.receive(REPLY_MS), "1");
  EXPECT_EQ(child.finish(), 0);
  HostLogCapture log;
  EXPECT_EQ(m->wait(0), SYNC_WAIT_OK);
  EXPECT_EQ(log.text().find("WAIT_ABANDONED"), std::string::npos) << log.text();
  EXPECT_NE(m->release(), 0);
}

}  // namespace
