// The provider library loaded by its name and driven exactly as the host drives it:
// createProvider, queries, shutdown and reset, destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "base/version.h"
#include "host/cclog.h"
#include "host/provider_operations.h"
#include "host/standin/cclog/host_logger.h"
#include "host/standin/objects/fsquery.h"
#include "host/standin/objects/fsresults.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "platform/platform.h"
#include "provider_library.h"
#include "support/temp_directory.h"

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string utf8(const std::u16string& text) {
  std::string narrow;
  systemPlatform().toNarrow(text.c_str(), &narrow);
  return narrow;
}

// A temporary home for the cache and a small tree to query, with the loaded library's entry.
class ProviderHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    create_ = providerEntry(&error);
    ASSERT_NE(create_, nullptr) << error;
    ASSERT_TRUE(temp_.ok());
    home_ = temp_.join(u"home");
    cacheDir_ = home_ + u"\\__" + currentUser();
    tree_ = temp_.join(u"tree");
    ASSERT_TRUE(temp_.makeDir(u"tree"));
    ASSERT_TRUE(temp_.makeDir(u"tree\\sub"));
    ASSERT_TRUE(temp_.writeFile(u"tree\\a.txt", "alpha"));
    ASSERT_TRUE(temp_.writeFile(u"tree\\b.log", "bravo!"));
    ASSERT_TRUE(temp_.writeFile(u"tree\\sub\\c.txt", "charlie"));
    config_ = providerConfig(narrowPath(home_).c_str());
    // Builds write their scanned-directories log here, not into the root of the drive.
    hostKeysSet("common_trace_path", narrowPath(temp_.path()).c_str());
  }
  void TearDown() override { hostKeysSet("common_trace_path", nullptr); }

  ProviderPtr make(IniFsConfig* config) {
    return ProviderPtr(create_(config != nullptr ? config->object() : nullptr));
  }

  // Queries the tree; the files reported go to *rows as "<directory><name>:<size>".
  int query(FsProvider* provider, std::set<std::u16string>* rows, uint32_t budgetMs = 60000) {
    FsResults results;
    FsQuery q;
    q.addInclude(tree_.c_str(), true);
    int answer =
        providerExecuteQueryEx(provider, results.object(), q.object(), /*maxAgeSeconds=*/86400, budgetMs);
    if (rows != nullptr) {
      rows->clear();
      for (const FsResultRow& row : results.rows()) {
        std::string size = std::to_string(row.size);
        rows->insert(row.directory + row.name + u":" + std::u16string(size.begin(), size.end()));
      }
    }
    return answer;
  }

  std::set<std::u16string> treeRows() const {
    return {tree_ + u"\\a.txt:5", tree_ + u"\\b.log:6", tree_ + u"\\sub\\c.txt:7"};
  }

  // The cache's own files in the cache directory.
  std::vector<std::u16string> cacheFiles() const {
    std::vector<std::u16string> names = directoryNames(cacheDir_), files;
    for (const std::u16string& name : names)
      if (name.compare(0, 4, u"fsc_") == 0 || name == u"ex_hash") files.push_back(name);
    return files;
  }

  FsCreateProviderFunction create_ = nullptr;
  TempDirectory temp_;
  std::u16string home_, cacheDir_, tree_;
  std::unique_ptr<IniFsConfig> config_;
};

TEST_F(ProviderHost, NullConfigurationGivesNoProvider) {
  HostLogCapture capture;
  EXPECT_EQ(create_(nullptr), nullptr);
  EXPECT_EQ(capture.text(), "::createProvider[provider_remote_cache] - can't open config file\n");
}

TEST_F(ProviderHost, PlacesTheUsersCacheDirectoryBelowHomeAndLogsThroughTheHostsLogger) {
  FsHostOptions* options = config_->hostOptions();
  ASSERT_NE(options, nullptr);
  options->cacheRemoteDrives = 0;
  HostLogCapture capture;  // configured here, in the host; the library writes into it
  ProviderPtr provider = make(config_.get());
  ASSERT_NE(provider, nullptr);
  EXPECT_TRUE(pathExists(cacheDir_));
  EXPECT_EQ(options->cacheRemoteDrives, 1);
  std::string log = capture.text();
  EXPECT_TRUE(contains(log, "::createProvider[provider_remote_cache] - Global cache mode disabled\n")) << log;
  EXPECT_TRUE(contains(
      log, "::createProvider[provider_remote_cache] - user cache pathname is '" + utf8(cacheDir_) + "'\n"))
      << log;
}

// Which build answers is logged at once, at the operator level, before anything else it does.
TEST_F(ProviderHost, LogsItsVersionFirst) {
  HostLogCapture capture;
  ProviderPtr provider = make(config_.get());
  ASSERT_NE(provider, nullptr);
  std::string line =
      "::createProvider[provider_remote_cache] - version " + std::string(fsVersionText()) + "\n";
  EXPECT_EQ(capture.text().rfind(line, 0), 0u) << capture.text();
}

TEST_F(ProviderHost, OnlyTheExactTextTrueSelectsTheGlobalCache) {
  struct Case {
    const char* value;
    bool global;
  } cases[] = {{"true", true}, {"True", false}, {"TRUE", false}, {"true ", false}, {"yes", false}};
  for (const Case& c : cases) {
    std::unique_ptr<IniFsConfig> config = providerConfig(narrowPath(home_).c_str(), c.value);
    HostLogCapture capture;
    ProviderPtr provider = make(config.get());
    ASSERT_NE(provider, nullptr) << c.value;
    std::u16string expected = c.global ? home_ : cacheDir_;
    EXPECT_TRUE(contains(capture.text(), "user cache pathname is '" + utf8(expected) + "'\n"))
        << c.value << "\n"
        << capture.text();
    EXPECT_EQ(contains(capture.text(), "Global cache mode enabled"), c.global) << c.value;
  }
}

TEST_F(ProviderHost, HomeWithATrailingBackslashGetsNoSecondOne) {
  std::unique_ptr<IniFsConfig> config = providerConfig((narrowPath(home_) + "\\").c_str());
  HostLogCapture capture;
  ProviderPtr provider = make(config.get());
  ASSERT_NE(provider, nullptr);
  EXPECT_TRUE(contains(capture.text(), "user cache pathname is '" + utf8(cacheDir_) + "'\n"))
      << capture.text();
}

TEST_F(ProviderHost, MissingHomeMeansTheRootOfDriveC) {
  if (!platformIsWindows())
    GTEST_SKIP() << "natively C: is the machine's root: the test would make /__<user> there";
  std::unique_ptr<IniFsConfig> config = providerConfig(nullptr);
  HostLogCapture capture;
  ProviderPtr provider = make(config.get());
  ASSERT_NE(provider, nullptr);
  EXPECT_TRUE(contains(capture.text(), "user cache pathname is 'C:\\__" + utf8(currentUser()) + "'\n"))
      << capture.text();
  std::unique_ptr<IniFsConfig> global = providerConfig(nullptr, "true");
  ProviderPtr globalProvider = make(global.get());
  ASSERT_NE(globalProvider, nullptr);
  EXPECT_TRUE(contains(capture.text(), "user cache pathname is 'C:\\'\n")) << capture.text();
}

TEST_F(ProviderHost, AnswersFromTheTreeThenFromTheCache) {
  ProviderPtr provider = make(config_.get());
  ASSERT_NE(provider, nullptr);
  std::set<std::u16string> rows;
  EXPECT_EQ(query(provider.get(), &rows), 0);
  EXPECT_EQ(rows, treeRows());
  EXPECT_FALSE(cacheFiles().empty());
  ASSERT_TRUE(temp_.writeFile(u"tree\\late.txt", "not yet cached"));
  EXPECT_EQ(query(provider.get(), &rows), 0);
  EXPECT_EQ(rows, treeRows());  // served from the cache built by the first query
}

TEST_F(ProviderHost, InitAndAuxOperationAnswerZero) {
  ProviderPtr provider = make(config_.get());
  ASSERT_NE(provider, nullptr);
  int data = 7;
  EXPECT_EQ(providerInit(provider.get(), config_->object()), 0);
  EXPECT_EQ(providerAuxOperation(provider.get(), 12345, &data), 0);
  EXPECT_EQ(providerAuxOperation(provider.get(), 0, nullptr), 0);
  EXPECT_EQ(data, 7);
  // The forget operation reads only a request of its own size, and opens no cache for any other.
  EXPECT_EQ(providerAuxOperation(provider.get(), FS_AUX_FORGET_TREE, nullptr), 0);
  FsForgetTreeRequest shorter;
  shorter.size = sizeof(FsForgetTreeRequest) - 1;
  shorter.found = 9;
  EXPECT_EQ(providerAuxOperation(provider.get(), FS_AUX_FORGET_TREE, &shorter), 0);
  EXPECT_EQ(shorter.found, 9);
  EXPECT_TRUE(cacheFiles().empty());
}

// The "refreshInPlace" key, read when the provider is made, decides how the next process scans
// a tree again that it finds too old: refreshed in place, or removed and built anew.
TEST_F(ProviderHost, TheRefreshInPlaceKeyDecidesHowAStaleTreeIsScannedAgain) {
  const char* const refreshed = "is out of date. Refreshing it in place.";
  const char* const rebuilt = "is not valid. Removing it, then recreating.";
  struct Case {
    const char* value;  // null: the key is absent
    const char* message;
  } cases[] = {{"true", refreshed}, {nullptr, rebuilt}, {"True", rebuilt}};
  for (const Case& c : cases) {
    std::string what = c.value ? c.value : "(absent)";
    ASSERT_EQ(query(make(config_.get()).get(), nullptr), 0) << what;  // a fresh tree, by another process
    // With a maximum age of 0, the tree is too old once its second has passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::unique_ptr<IniFsConfig> config = providerConfig(narrowPath(home_).c_str());
    if (c.value != nullptr) config->set("fscanner.provider_remote_cache", "refreshInPlace", c.value);
    ProviderPtr provider = make(config.get());
    ASSERT_NE(provider, nullptr) << what;
    HostLogCapture capture;
    FsResults results;
    FsQuery q;
    q.addInclude(tree_.c_str(), true);
    EXPECT_EQ(
        providerExecuteQueryEx(provider.get(), results.object(), q.object(), /*maxAgeSeconds=*/0, 60000), 0)
        << what;
    EXPECT_EQ(results.rows().size(), treeRows().size()) << what;
    EXPECT_TRUE(contains(capture.text(), c.message)) << what << "\n" << capture.text();
  }
}

TEST_F(ProviderHost, ShutdownAfterAQueryAnswersOneAndRemovesNothing) {
  ProviderPtr provider = make(config_.get());
  ASSERT_NE(provider, nullptr);
  ASSERT_EQ(query(provider.get(), nullptr), 0);
  std::vector<std::u16string> before = cacheFiles();
  ASSERT_FALSE(before.empty());
  HostLogCapture capture;
  EXPECT_EQ(providerShutdown(provider.get(), config_->object()), 1);
  EXPECT_EQ(providerReset(provider.get(), config_->object()), 1);
  EXPECT_TRUE(contains(capture.text(), "FS_RemoteCacheProvider::shutdown - cache creation failed!\n"));
  EXPECT_EQ(cacheFiles(), before);
  std::set<std::u16string> rows;
  EXPECT_EQ(query(provider.get(), &rows), 0);  // the cache still answers
  EXPECT_EQ(rows, treeRows());
}

TEST_F(ProviderHost, NeverUsedProvidersShutdownRemovesTheCacheFiles) {
  {
    ProviderPtr builder = make(config_.get());
    ASSERT_NE(builder, nullptr);
    ASSERT_EQ(query(builder.get(), nullptr), 0);
  }
  ASSERT_FALSE(cacheFiles().empty());
  for (bool viaReset : {false, true}) {
    ProviderPtr provider = make(config_.get());
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(viaReset ? providerReset(provider.get(), config_->object())
                       : providerShutdown(provider.get(), config_->object()),
              0)
        << viaReset;
    EXPECT_EQ(cacheFiles(), std::vector<std::u16string>()) << viaReset;
    EXPECT_TRUE(pathExists(cacheDir_));
  }
}

TEST_F(ProviderHost, AdministratorsShutdownAlsoRemovesTheSystemAccountsCache) {
  std::u16string systemCache = home_ + u"\\__SYSTEM";
  ProviderPtr provider = make(config_.get());
  ASSERT_NE(provider, nullptr);
  ASSERT_TRUE(temp_.makeDir(u"home\\__SYSTEM"));
  ASSERT_TRUE(temp_.writeFile(u"home\\__SYSTEM\\fsc_dir.dat", "system's table"));
  HostLogCapture capture;
  EXPECT_EQ(providerShutdown(provider.get(), config_->object()), 0);
  if (systemPlatform().isAdministrator()) {
    EXPECT_FALSE(pathExists(systemCache));
    EXPECT_TRUE(contains(capture.text(), "User is an Administrator  - checking also cache of SYSTEM user\n"));
    EXPECT_TRUE(contains(capture.text(), "Removing directory [" + narrowPath(systemCache) + "]\n"));
  } else {
    EXPECT_TRUE(pathExists(systemCache + u"\\fsc_dir.dat"));
    EXPECT_TRUE(contains(capture.text(), "User is not Administrator\n"));
  }
  EXPECT_TRUE(pathExists(cacheDir_));  // the user's own directory stays, emptied of the cache
}

// The global cache shares the home directory with whatever else is kept there: the
// administrator's shutdown removes only the cache's own files (fscan's checksum cache below it
// too, and its folder once empty) and leaves everything else.
TEST_F(ProviderHost, AdministratorsShutdownInGlobalModeRemovesOnlyTheCachesOwnFiles) {
  std::u16string global = temp_.join(u"global");
  std::unique_ptr<IniFsConfig> config = providerConfig(narrowPath(global).c_str(), "true");
  ASSERT_TRUE(temp_.makeDir(u"global"));
  ASSERT_TRUE(temp_.makeDir(u"global\\checksums"));
  for (const char16_t* name :
       {u"global\\pr_hash", u"global\\fsc_dir.cuflag", u"global\\fsc_dir.report", u"global\\fsc_fil_cpt.dat",
        u"global\\traceZYT_scanned_dirs.log", u"global\\checksums\\fsc_dir.dat"})
    ASSERT_TRUE(temp_.writeFile(name, "cache's"));
  ProviderPtr provider = make(config.get());
  ASSERT_NE(provider, nullptr);
  ASSERT_TRUE(temp_.writeFile(u"global\\left.txt", "x"));
  ASSERT_TRUE(temp_.makeDir(u"global\\notes"));
  HostLogCapture capture;
  EXPECT_EQ(providerShutdown(provider.get(), config->object()), 0);
  // Names beginning with a dot are the lock files of the cache's mutex, held by the provider.
  std::vector<std::u16string> left;
  for (const std::u16string& name : directoryNames(global))
    if (name[0] != u'.') left.push_back(name);
  if (systemPlatform().isAdministrator()) {
    EXPECT_TRUE(contains(capture.text(), "::shutdown[provider_remote_cache] - Global cache mode enabled\n"));
    EXPECT_EQ(left, (std::vector<std::u16string>{u"left.txt", u"notes"}));
  } else {
    EXPECT_TRUE(pathExists(global + u"\\pr_hash"));
    EXPECT_TRUE(pathExists(global + u"\\checksums\\fsc_dir.dat"));
  }
  EXPECT_TRUE(pathExists(global + u"\\left.txt"));
}

// Runs f on a thread of its own and waits for it: a second caller of the cache's lock.
template <typename F>
void onAnotherThread(F f) {
  std::thread thread(f);
  thread.join();
}

TEST_F(ProviderHost, SecondProviderIsBusyWhileTheFirstHoldsTheLockAndSucceedsAfter) {
  ProviderPtr first = make(config_.get());
  ProviderPtr second = make(config_.get());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(query(first.get(), nullptr), 0);  // the first holds the lock from now on
  int busy = -1;
  onAnotherThread([&] { busy = query(second.get(), nullptr, /*budgetMs=*/300); });
  EXPECT_EQ(busy, 2);
  first.reset();  // destruction releases the lock
  int answer = -1;
  std::set<std::u16string> rows;
  onAnotherThread([&] {
    answer = query(second.get(), &rows);
    second.reset();  // on the thread that holds the lock
  });
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(rows, treeRows());
}

TEST_F(ProviderHost, ShutdownAfterAQueryLeavesNoLockBehind) {
  ProviderPtr first = make(config_.get());
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(query(first.get(), nullptr), 0);
  EXPECT_EQ(providerShutdown(first.get(), config_->object()), 1);
  first.reset();
  int answer = -1;
  onAnotherThread([&] {
    ProviderPtr next = make(config_.get());
    answer = next ? query(next.get(), nullptr, /*budgetMs=*/5000) : -1;
  });
  EXPECT_EQ(answer, 0);
}

// A build whose time runs out (code BUILD_TIMEOUT) answers busy and marks the cache for
// discarding: the same provider's next query finds the cache invalid (CACHE_INVALID) and answers
// failure; destruction discards the files, and the next provider builds afresh.
TEST_F(ProviderHost, BuildTimeOutAnswersBusyAndTheDiscardedCacheThenAnswersFailure) {
  ProviderPtr provider = make(config_.get());
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(query(provider.get(), nullptr, /*budgetMs=*/0), 2);
  EXPECT_EQ(query(provider.get(), nullptr), 1);
  provider.reset();
  ProviderPtr fresh = make(config_.get());
  ASSERT_NE(fresh, nullptr);
  std::set<std::u16string> rows;
  EXPECT_EQ(query(fresh.get(), &rows), 0);
  EXPECT_EQ(rows, treeRows());
}

TEST_F(ProviderHost, CriteriaSelectFilesAndMalformedCriteriaAnswerFailure) {
  ProviderPtr provider = make(config_.get());
  ASSERT_NE(provider, nullptr);
  FsResults results;
  FsQuery q;
  q.addInclude(tree_.c_str(), true);
  q.setCriteria(u"[FILENAME]==\"*.txt\"");
  EXPECT_EQ(providerExecuteQueryEx(provider.get(), results.object(), q.object(), 86400, 60000), 0);
  std::set<std::u16string> names;
  for (const FsResultRow& row : results.rows()) names.insert(row.name);
  EXPECT_EQ(names, (std::set<std::u16string>{u"a.txt", u"c.txt"}));
  FsResults none;
  q.setCriteria(u"[FILENAME]==");
  EXPECT_EQ(providerExecuteQueryEx(provider.get(), none.object(), q.object(), 86400, 60000), 1);
  EXPECT_EQ(none.count(), 0u);
}

}  // namespace
