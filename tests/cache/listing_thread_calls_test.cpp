// The helper threads that list ahead of a build make no call into the host: every message of
// a build with helpers, in a 32-bit process on 64-bit Windows (whose helpers switch file-system
// redirection off, as the query thread does), is written on the thread that called the cache.
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "cache/engine_fixture.h"
#include "host/standin/cclog/host_logger.h"
#include "paths/wow64_helper.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// Hears every message and keeps the threads that wrote them.
class ThreadListener final : public HostLogListener {
 public:
  bool wants(int, const char*) override { return true; }
  void message(const HostLogMessage& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::this_thread::get_id() != caller_) elsewhere_.insert(message.text);
  }
  std::set<std::string> elsewhere() {
    std::lock_guard<std::mutex> lock(mutex_);
    return elsewhere_;
  }

 private:
  std::mutex mutex_;
  const std::thread::id caller_ = std::this_thread::get_id();
  std::set<std::string> elsewhere_;  // what was written on another thread than the caller's
};

TEST(ListingThreadCalls, HelpersWriteNoMessage) {
  MemoryMachine machine;
  machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
  for (int d = 0; d < 20; ++d) {
    std::u16string dir = u"C:\\data\\d" + std::u16string(1, char16_t(u'a' + d));
    machine.addFile((dir + u"\\f.txt").c_str(), 1);
    machine.addFile((dir + u"\\deeper\\g.txt").c_str(), 2);
  }
  machine.setWow64(/*queryAvailable=*/true, /*wow64=*/true, /*disableSucceeds=*/true);
  ScopedPlatform scoped(machine);
  if (Wow64Helper::processState() != WOW64_PROCESS)
    GTEST_SKIP() << "this process found out its WOW64 state before the test (run it alone, as ctest does)";
  TempDirectory cache;
  machine.passThrough(cache.path());
  ThreadListener listener;
  hostLogSetListener(&listener, CC_LOG_MAX);
  {
    CacheHarness harness(cache.path(), withThreads(4));
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    FsQuery query = makeQuery({u"C:\\data"});
    QueryAnswer answer = harness.run(query);
    EXPECT_EQ(CACHE_SUCCESS, answer.code);
    EXPECT_EQ(40u, answer.rows.size());
  }
  hostLogSetListener(nullptr, CC_LOG_OFF);
  EXPECT_EQ(std::set<std::string>{}, listener.elsewhere());
  EXPECT_GE(machine.disableRedirectionCalls(), 2u) << "the helpers switched redirection off too";
}

}  // namespace
