// The host is called only on the thread that called the plug-in: a build, an answer from the
// cache (by directory and over the whole table, with criteria that read long names) and a
// refresh in place, with the threads the host asked for, make no call of the host's services or
// objects from another thread. And a provider whose host asks for no threads starts none.
#include "host/standin/cclog/calling_thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/abi/fsprovider_calls.h"
#include "host/standin/cclog/host_logger.h"
#include "host/standin/objects/fsquery.h"
#include "host/standin/objects/fsresults.h"
#include "host/standin/zytcfg/key_store.h"
#include "platform/platform.h"
#include "provider_library.h"
#include "support/temp_directory.h"

namespace {

// Directories and files enough for the answer to be read over the whole files table (more
// directories than a walk by directory takes) and in several chunks.
constexpr int DIRECTORIES = 90;
constexpr int FILES_PER_DIRECTORY = 8;

// The threads of this process, or -1 where the system does not tell (Windows; under Wine the
// file below is Wine's view, not the process's).
int processThreads() {
  if (platformIsWindows()) return -1;
  FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  int threads = -1;
  while (std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, "Threads:", 8) == 0) threads = std::atoi(line + 8);
  std::fclose(status);
  return threads;
}

// Notes the most threads the process had at any message the provider logged.
class ThreadCounter : public HostLogListener {
 public:
  bool wants(int, const char*) override {
    int now = processThreads();
    if (now > most) most = now;
    return false;
  }
  void message(const HostLogMessage&) override {}
  int most = -1;
};

class CallingThread : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    create_ = providerEntry(&error);
    ASSERT_NE(create_, nullptr) << error;
    ASSERT_TRUE(temp_.ok());
    ASSERT_TRUE(temp_.makeDir(u"tree"));
    std::u16string longName(150, u'n');  // longer than a record field keeps in place
    for (int d = 0; d < DIRECTORIES; ++d) {
      std::u16string dir = u"tree\\d" + number(d);
      ASSERT_TRUE(temp_.makeDir(dir));
      for (int f = 0; f < FILES_PER_DIRECTORY; ++f) {
        std::u16string name = (f == 0 ? longName : u"f") + number(f) + (f % 2 ? u".exe" : u".txt");
        ASSERT_TRUE(temp_.writeFile(dir + u"\\" + name, "x"));
      }
    }
    hostKeysSet("common_trace_path", narrowPath(temp_.path()).c_str());
  }
  void TearDown() override { hostKeysSet("common_trace_path", nullptr); }

  static std::u16string number(int n) {
    std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
  }

  // A provider with the given "threads" key (null: none) that refreshes stale trees in place.
  ProviderPtr make(const char* threads) {
    config_ = providerConfig(narrowPath(temp_.join(u"home")).c_str());
    if (threads != nullptr) config_->set("fscanner.provider_remote_cache", "threads", threads);
    config_->set("fscanner.provider_remote_cache", "refreshInPlace", "true");
    return ProviderPtr(create_(config_->object()));
  }

  // One query of the tree: the answer, and the files reported into *count.
  int query(FsProvider* provider, const char16_t* criteria, uint32_t maxAge, uint64_t* count) {
    FsResults results;
    FsQuery q;
    q.addInclude(temp_.join(u"tree").c_str(), true);
    q.setCriteria(criteria);
    int answer = providerExecuteQueryEx(provider, results.object(), q.object(), maxAge, 60000);
    *count = results.count();
    return answer;
  }

  // Build, answers from the cache with and without criteria, a refresh in place.
  void runEveryKindOfQuery(FsProvider* provider) {
    uint64_t all = 0, exe = 0, refreshed = 0, again = 0;
    EXPECT_EQ(query(provider, u"", 86400, &all), 0);
    EXPECT_EQ(all, uint64_t(DIRECTORIES * FILES_PER_DIRECTORY));
    EXPECT_EQ(query(provider, u"[FILENAME]==\"*.exe\" || [FILENAME]==\"nnn*\"", 86400, &exe), 0);
    EXPECT_EQ(exe, uint64_t(DIRECTORIES * (FILES_PER_DIRECTORY / 2 + 1)));
    EXPECT_EQ(query(provider, u"", 0, &refreshed), 0);
    EXPECT_EQ(refreshed, all);
    EXPECT_EQ(query(provider, u"[SIZE]==1 && [FILENAME]=={\"*.EXE\",\"NNN*\",\"*.txt\"}", 86400, &again), 0);
    EXPECT_EQ(again, all);
  }

  FsCreateProviderFunction create_ = nullptr;
  TempDirectory temp_;
  std::unique_ptr<IniFsConfig> config_;
};

TEST_F(CallingThread, EveryHostCallIsMadeOnTheCallingThread) {
  // 8 threads: the build's rows are written on a thread of their own too.
  for (const char* threads : {"8", "4", "2", static_cast<const char*>(nullptr)}) {
    std::string what = threads ? threads : "(no key)";
    ProviderPtr provider = make(threads);
    ASSERT_NE(provider, nullptr) << what;
    hostCallingThreadWatchBegin();
    runEveryKindOfQuery(provider.get());
    provider.reset();  // close and compaction too
    std::string first;
    EXPECT_EQ(hostCallingThreadWatchEnd(&first), 0u) << what << ": first call off the thread: " << first;
  }
}

TEST_F(CallingThread, NoThreadsKeyStartsNoThread) {
  if (processThreads() < 0) GTEST_SKIP() << "the system does not tell a process's threads";
  struct Case {
    const char* threads;
    bool startsThreads;
  } cases[] = {{nullptr, false}, {"1", false}, {"4", true}};
  for (const Case& c : cases) {
    std::string what = c.threads ? c.threads : "(no key)";
    ProviderPtr provider = make(c.threads);
    ASSERT_NE(provider, nullptr) << what;
    int before = processThreads();
    ThreadCounter counter;
    hostLogSetListener(&counter, CC_LOG_MAX);
    runEveryKindOfQuery(provider.get());
    hostLogSetListener(nullptr, CC_LOG_OFF);
    provider.reset();
    EXPECT_EQ(counter.most > before, c.startsThreads)
        << what << ": " << before << " threads before, " << counter.most << " at most while it ran";
  }
}

}  // namespace
