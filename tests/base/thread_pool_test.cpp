// The worker threads of one call: every task runs once on a worker, each worker is set up
// before its first task, wait returns when everything submitted has run, and the destructor
// runs what is still queued before it joins.
#include "base/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

TEST(ThreadPool, EveryTaskRunsOnceOnAWorkerThatWasSetUpFirst) {
  std::mutex mutex;
  std::set<std::thread::id> setUp, ranOn;
  std::atomic<int> runs{0};
  std::atomic<bool> ranBeforeSetUp{false};
  {
    ThreadPool pool(3, [&] {
      std::lock_guard<std::mutex> lock(mutex);
      setUp.insert(std::this_thread::get_id());
    });
    ASSERT_EQ(3u, pool.workers());
    for (int i = 0; i < 200; ++i) {
      ASSERT_TRUE(pool.submit([&] {
        std::lock_guard<std::mutex> lock(mutex);
        if (setUp.count(std::this_thread::get_id()) == 0) ranBeforeSetUp = true;
        ranOn.insert(std::this_thread::get_id());
        ++runs;
      }));
    }
    pool.wait();
    EXPECT_EQ(200, runs.load());
  }
  EXPECT_FALSE(ranBeforeSetUp.load());
  EXPECT_EQ(0u, ranOn.count(std::this_thread::get_id()));
  EXPECT_LE(ranOn.size(), 3u);
}

TEST(ThreadPool, TheDestructorRunsWhatIsQueuedThenJoins) {
  std::atomic<int> runs{0};
  {
    ThreadPool pool(2);
    for (int i = 0; i < 50; ++i)
      pool.submit([&] {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        ++runs;
      });
  }
  EXPECT_EQ(50, runs.load());
}

TEST(ThreadPool, APoolWithoutWorkersTakesNoTask) {
  ThreadPool pool(0);
  EXPECT_EQ(0u, pool.workers());
  bool ran = false;
  EXPECT_FALSE(pool.submit([&] { ran = true; }));
  pool.wait();
  EXPECT_FALSE(ran);
}

}  // namespace
