// Ownership of a named mutex by threads: exclusion, recursion, release by the owner only, and
// abandonment by a thread that ends owning it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "host/standin/cclog/host_logger.h"
#include "platform/mutex.h"
#include "platform/test_files.h"

namespace {

const char ABANDONED_TRACE[] = "Win32Mutex::wait() - get WAIT_ABANDONED";

class MutexThreadTest : public testing::Test {
 protected:
  MutexThreadTest() {
    std::string text = uniqueName("fs-mmfile-thread");
    name.assign(text.begin(), text.end());
  }
  std::unique_ptr<AbstractMutex> make() { return std::unique_ptr<AbstractMutex>(createMutex(name.c_str())); }
  // What wait(timeoutMs) answers on another thread through its own object; releases what it got.
  int32_t otherThreadWait(uint32_t timeoutMs) {
    int32_t code = 99;
    std::thread([&] {
      auto m = make();
      code = m->wait(timeoutMs);
      if (code == SYNC_WAIT_OK) m->release();
    }).join();
    return code;
  }

  std::u16string name;
};

TEST_F(MutexThreadTest, AnOwnedMutexTimesOutForOtherThreads) {
  auto m = make();
  ASSERT_EQ(m->wait(), SYNC_WAIT_OK);
  EXPECT_EQ(otherThreadWait(0), SYNC_WAIT_TIMEOUT);
  EXPECT_EQ(otherThreadWait(30), SYNC_WAIT_TIMEOUT);
  EXPECT_NE(m->release(), 0);
  EXPECT_EQ(otherThreadWait(0), SYNC_WAIT_OK);
  EXPECT_EQ(m->wait(0), SYNC_WAIT_OK);  // the other thread gave it back
  EXPECT_NE(m->release(), 0);
}

TEST_F(MutexThreadTest, OneObjectSharedByTwoThreadsStillExcludes) {
  auto m = make();
  ASSERT_EQ(m->wait(0), SYNC_WAIT_OK);
  int32_t code = 99;
  int released = -1;
  std::thread([&] {
    code = m->wait(0);
    released = m->release();  // not the owner
  }).join();
  EXPECT_EQ(code, SYNC_WAIT_TIMEOUT);
  EXPECT_EQ(released, 0);
  EXPECT_EQ(otherThreadWait(0), SYNC_WAIT_TIMEOUT);  // still owned here
  EXPECT_NE(m->release(), 0);
}

TEST_F(MutexThreadTest, TheOwnerWaitsRecursivelyAndReleasesAsOften) {
  auto m = make();
  auto second = make();  // another object of the same name is the same mutex
  ASSERT_EQ(m->wait(), SYNC_WAIT_OK);
  ASSERT_EQ(m->wait(0), SYNC_WAIT_OK);
  ASSERT_EQ(second->wait(10), SYNC_WAIT_OK);
  EXPECT_NE(m->release(), 0);
  EXPECT_NE(second->release(), 0);
  EXPECT_EQ(otherThreadWait(0), SYNC_WAIT_TIMEOUT);  // one level left
  EXPECT_NE(m->release(), 0);
  EXPECT_EQ(m->release(), 0);  // nothing left to release
  EXPECT_EQ(otherThreadWait(0), SYNC_WAIT_OK);
}

TEST_F(MutexThreadTest, AWaiterGetsTheMutexWhenTheOwnerReleasesIt) {
  auto m = make();
  ASSERT_EQ(m->wait(), SYNC_WAIT_OK);
  int32_t code = 99;
  std::thread waiter([&] {
    auto mine = make();
    code = mine->wait(20000);
    if (code == SYNC_WAIT_OK) mine->release();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(m->release(), 0);
  waiter.join();
  EXPECT_EQ(code, SYNC_WAIT_OK);
}

TEST_F(MutexThreadTest, AThreadThatEndsOwningTheMutexAbandonsIt) {
  auto m = make();  // an open handle keeps the mutex in existence while its owner ends
  std::thread([&] {
    auto mine = make();
    ASSERT_EQ(mine->wait(), SYNC_WAIT_OK);
    ASSERT_EQ(mine->wait(), SYNC_WAIT_OK);  // ends owning it twice
  }).join();
  HostLogCapture log;
  EXPECT_EQ(m->wait(0), SYNC_WAIT_OK);
  EXPECT_NE(log.text().find(ABANDONED_TRACE), std::string::npos) << log.text();
  EXPECT_NE(m->release(), 0);
  EXPECT_EQ(m->release(), 0);  // the ended thread's levels do not pass on

  std::string before = log.text();
  EXPECT_EQ(m->wait(), SYNC_WAIT_OK);  // released properly: no longer abandoned
  EXPECT_EQ(log.text(), before);
  EXPECT_NE(m->release(), 0);
}

}  // namespace
