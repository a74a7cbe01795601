// The provider as root beside another user of the machine, natively: each way another user could
// turn the cache against root, tried as that user would try it (a forked child under a throwaway
// id), must leave root's files as they were, serve nothing forged, and say why it refused.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "host/standin/cclog/host_logger.h"
#include "host/standin/objects/fsquery.h"
#include "host/standin/objects/fsresults.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "platform/mutex.h"
#include "platform/platform.h"
#include "platform/posix/posix_mutex_files.h"
#include "provider_library.h"
#include "support/posix_other_user.h"
#include "support/temp_directory.h"

namespace {

std::string native(const std::u16string& path) {
  std::string bytes;
  EXPECT_TRUE(systemPlatform().nativePath(path.c_str(), &bytes));
  return bytes;
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string readNative(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<absent>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool writeNative(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return static_cast<bool>(out);
}

// A directory made with exactly mode (chmod after mkdir: the umask does not decide).
bool makeNativeDir(const std::string& path, mode_t mode) {
  return mkdir(path.c_str(), 0700) == 0 && chmod(path.c_str(), mode) == 0;
}

mode_t modeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool isLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Root's files, made in a directory of root's own: what an attack must leave unchanged.
class PosixAttack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!runningAsRoot()) GTEST_SKIP() << "acting as another user of the machine needs root";
    std::string error;
    create_ = providerEntry(&error);
    ASSERT_NE(create_, nullptr) << error;
    ASSERT_TRUE(temp_.ok());
    ASSERT_TRUE(temp_.makeDir(u"tree"));
    ASSERT_TRUE(temp_.writeFile(u"tree\\a.txt", "alpha"));
    ASSERT_TRUE(temp_.makeDir(u"victim"));
    ASSERT_TRUE(temp_.writeFile(u"victim\\fsc_dir.dat", "root's own table"));
    ASSERT_TRUE(temp_.writeFile(u"victim\\notes.txt", "root's notes"));
    tree_ = temp_.join(u"tree");
    victim_ = native(temp_.join(u"victim"));
    hostKeysSet("common_trace_path", narrowPath(temp_.path()).c_str());
  }
  void TearDown() override { hostKeysSet("common_trace_path", nullptr); }

  // The victim's directory is as SetUp made it.
  void expectVictimUnchanged() {
    EXPECT_EQ(directoryNames(temp_.join(u"victim")),
              (std::vector<std::u16string>{u"fsc_dir.dat", u"notes.txt"}));
    EXPECT_EQ(readNative(victim_ + "/fsc_dir.dat"), "root's own table");
    EXPECT_EQ(readNative(victim_ + "/notes.txt"), "root's notes");
  }

  // A home for root's cache that other users may write: sticky as /tmp, or open to all.
  std::u16string makeSharedHome(const char16_t* name, mode_t mode) {
    std::u16string home = temp_.join(name);
    EXPECT_TRUE(makeNativeDir(native(home), mode));
    return home;
  }

  ProviderPtr make(const std::u16string& home, const char* global = nullptr) {
    config_ = providerConfig(narrowPath(home).c_str(), global);
    return ProviderPtr(create_(config_->object()));
  }

  // Queries the tree; the names reported into *names.
  int query(FsProvider* provider, std::set<std::u16string>* names = nullptr) {
    FsResults results;
    FsQuery q;
    q.addInclude(tree_.c_str(), true);
    int answer = providerExecuteQueryEx(provider, results.object(), q.object(), /*maxAgeSeconds=*/86400,
                                        /*budgetMs=*/60000);
    if (names != nullptr) {
      names->clear();
      for (const FsResultRow& row : results.rows()) names->insert(row.name);
    }
    return answer;
  }

  FsCreateProviderFunction create_ = nullptr;
  TempDirectory temp_;
  std::u16string tree_;
  std::string victim_;
  std::unique_ptr<IniFsConfig> config_;
  const uid_t attacker_ = spareUid(0);
};

struct SharedHome {
  mode_t mode;
  const char* refusal;  // what root's refusal of its own folder says
};

// Sticky like /tmp: others may add entries but not replace root's; open to all: others may
// replace anything in it, so nothing below it is used.
const SharedHome SHARED_HOMES[] = {
    {01777, "it is a symbolic link or junction"},
    {0777, "above it can be changed by other users"},
};

// Attack: another user plants root's per-user folder as a link to a directory of root's; root's
// query and reset then wrote and deleted the cache's files there.
TEST_F(PosixAttack, PerUserFolderPlantedAsALinkIsNeitherWrittenNorEmptied) {
  for (const SharedHome& shared : SHARED_HOMES) {
    SCOPED_TRACE(shared.refusal);
    std::u16string home = makeSharedHome(shared.mode == 01777 ? u"sticky" : u"open", shared.mode);
    std::string planted = native(home + u"\\__" + currentUser());
    ASSERT_EQ(runAs(attacker_, [&] { return symlink(victim_.c_str(), planted.c_str()); }), 0);
    for (bool viaReset : {false, true}) {
      ProviderPtr provider = make(home);
      ASSERT_NE(provider, nullptr);
      HostLogCapture capture;
      EXPECT_EQ(viaReset ? providerReset(provider.get(), config_->object()) : query(provider.get()), 1);
      EXPECT_TRUE(contains(capture.text(), "cannot use the cache folder '" +
                                               narrowPath(home + u"\\__" + currentUser()) + "': "))
          << capture.text();
      EXPECT_TRUE(contains(capture.text(), shared.refusal)) << capture.text();
    }
    expectVictimUnchanged();
    EXPECT_TRUE(isLink(planted));
  }
}

// Attack: another user plants the SYSTEM account's cache folder as a link to a directory of
// root's; root's reset (an administrator's, which also removes that folder) emptied the directory
// the link led to.
TEST_F(PosixAttack, SystemCacheFolderPlantedAsALinkIsNotEmptiedByReset) {
  for (const SharedHome& shared : SHARED_HOMES) {
    SCOPED_TRACE(shared.refusal);
    std::u16string home = makeSharedHome(shared.mode == 01777 ? u"sticky" : u"open", shared.mode);
    std::string planted = native(home + u"\\__SYSTEM");
    ASSERT_EQ(runAs(attacker_, [&] { return symlink(victim_.c_str(), planted.c_str()); }), 0);
    ProviderPtr provider = make(home);
    ASSERT_NE(provider, nullptr);
    // In the sticky home root's own cache is fine and goes; the open home is refused outright.
    EXPECT_EQ(providerReset(provider.get(), config_->object()), shared.mode == 01777 ? 0 : 1);
    expectVictimUnchanged();
    EXPECT_TRUE(isLink(planted));
  }
}

// Attack: root's own cache folder is open to others (made so by a careless mode or an earlier
// program); another user puts a link to root's file where the cache writes its counter, and
// root's query truncated and overwrote that file.
TEST_F(PosixAttack, CacheFolderOthersCanWriteIsRefusedAndNothingIsWrittenThroughItsLinks) {
  std::u16string home = temp_.join(u"home");
  ASSERT_TRUE(makeNativeDir(native(home), 0755));
  std::string folder = native(home + u"\\__" + currentUser());
  ASSERT_TRUE(makeNativeDir(folder, 0777));
  std::string secret = victim_ + "/notes.txt";
  ASSERT_EQ(runAs(attacker_,
                  [&] {
                    return symlink(secret.c_str(), (folder + "/fsc_dir.counter").c_str()) |
                           symlink(secret.c_str(), (folder + "/fsc_fil.dat").c_str());
                  }),
            0);
  ProviderPtr provider = make(home);
  ASSERT_NE(provider, nullptr);
  HostLogCapture capture;
  EXPECT_EQ(query(provider.get()), 1);
  EXPECT_TRUE(contains(capture.text(), "cannot use the cache folder '" +
                                           narrowPath(home + u"\\__" + currentUser()) +
                                           "': it is writable by other users"))
      << capture.text();
  EXPECT_EQ(providerReset(provider.get(), config_->object()), 1);
  provider.reset();
  expectVictimUnchanged();
}

// Attack: the scanned-directories log is written to a folder others can write; another user puts
// a link to root's file under the log's name, and root's build truncated that file.
TEST_F(PosixAttack, ScannedDirectoriesLogIsNeverWrittenThroughALink) {
  std::u16string home = temp_.join(u"home");
  ASSERT_TRUE(makeNativeDir(native(home), 0755));
  std::string logs = native(temp_.join(u"logs"));
  ASSERT_TRUE(makeNativeDir(logs, 0777));
  std::string secret = victim_ + "/notes.txt";
  std::string planted = logs + "/traceZYT_scanned_dirs.log";
  ASSERT_EQ(runAs(attacker_, [&] { return symlink(secret.c_str(), planted.c_str()); }), 0);
  hostKeysSet("common_trace_path", narrowPath(temp_.join(u"logs")).c_str());
  ProviderPtr provider = make(home);
  ASSERT_NE(provider, nullptr);
  std::set<std::u16string> names;
  EXPECT_EQ(query(provider.get(), &names), 0);  // the build goes on without its log
  EXPECT_EQ(names, std::set<std::u16string>{u"a.txt"});
  provider.reset();
  expectVictimUnchanged();
  EXPECT_TRUE(isLink(planted));
}

// Attack: another user makes root's per-user folder first, in a home every user may add to, and
// fills it with a cache of the tree that lists a file the tree does not hold; root's query then
// served that cache as its answer.
TEST_F(PosixAttack, PerUserFolderMadeByAnotherUserIsNeverServed) {
  std::u16string home = makeSharedHome(u"sticky", 01777);
  ASSERT_TRUE(temp_.writeFile(u"tree\\planted.exe", "not really there"));
  // The other user runs the provider as a user named root would.
  ASSERT_EQ(runAs(attacker_,
                  [&] {
                    setenv("USER", "root", 1);
                    ProviderPtr forger = make(home);
                    return forger && query(forger.get()) == 0 ? 0 : 1;
                  }),
            0);
  std::string folder = native(home + u"\\__" + currentUser());
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  ASSERT_EQ(st.st_uid, attacker_);
  std::string forged = readNative(folder + "/fsc_fil.dat");
  ASSERT_NE(forged, "<absent>");
  ASSERT_EQ(unlink(native(temp_.join(u"tree\\planted.exe")).c_str()), 0);

  ProviderPtr provider = make(home);
  ASSERT_NE(provider, nullptr);
  HostLogCapture capture;
  std::set<std::u16string> names;
  EXPECT_EQ(query(provider.get(), &names), 1);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(contains(capture.text(), "cannot use the cache folder '" +
                                           narrowPath(home + u"\\__" + currentUser()) +
                                           "': it is owned by another user"))
      << capture.text();
  provider.reset();
  EXPECT_EQ(readNative(folder + "/fsc_fil.dat"), forged) << "the refused cache was opened";
}

// Attack: another user takes the cache's lock first (by its name) and holds it, or makes the
// lock's file first where the lock used to lie (a folder every user shared) with rights of its
// own; the victim's queries then answered busy, or failed, for as long as that user liked. The
// victim here is a user too: root passes any file's rights.
TEST_F(PosixAttack, AnotherUserCanNeitherHoldNorMakeTheCachesLock) {
  // Accounts of this test's own (the tests may run at the same time); their lock folders, made
  // when their mutexes are first waited on, go with the test.
  const uid_t victim = spareUid(6), other = spareUid(7);
  struct LockFolders {
    uid_t a, b;
    ~LockFolders() {
      removeNativeTree(privateLockRoot(a));
      removeNativeTree(privateLockRoot(b));
    }
  } lockFolders{victim, other};
  std::u16string home = temp_.join(u"victim-home");
  ASSERT_TRUE(makeNativeDir(native(home), 0755));
  ASSERT_TRUE(giveTo(native(home), victim));
  // The cache's mutex name: the cache folder with '\' and ':' as '_', and "_c_mutex".
  std::u16string folder = home + u"\\__someone";
  std::u16string name = folder + u"_c_mutex";
  for (char16_t& unit : name)
    if (unit == u'\\' || unit == u':') unit = u'_';
  std::string narrowName = narrowPath(name);
  // Where another user could make the lock's file: the folder all users once shared, and the
  // cache folder (which the victim's home keeps closed).
  const std::string places[] = {"/tmp/fscache-mutex/global/" + narrowName,
                                native(folder) + "/.fsc-mutex-global-" + narrowName};
  std::string signals = native(temp_.join(u"signals"));
  ASSERT_TRUE(makeNativeDir(signals, 0777));
  std::string ready = signals + "/attacker-ready";
  for (bool holds : {true, false}) {
    SCOPED_TRACE(holds ? "the other user holds the lock" : "the other user made the lock's files");
    unlink(ready.c_str());
    pid_t attacker = startAs(other, [&] {
      std::unique_ptr<AbstractMutex> lock(createMutex(name.c_str()));
      if (holds && (!lock || lock->wait(0) != SYNC_WAIT_OK)) return 1;
      if (!holds) {
        for (const std::string& place : places) close(open(place.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600));
      }
      if (!writeNative(ready, "ready")) return 2;
      sleep(8);
      return 0;
    });
    ASSERT_GT(attacker, 0);
    for (int waited = 0; waited < 500 && readNative(ready) != "ready"; ++waited) usleep(10000);
    ASSERT_EQ(readNative(ready), "ready");
    int answer = runAs(victim, [&] {
      setenv("USER", "someone", 1);
      ProviderPtr provider = make(home);
      FsResults results;
      FsQuery q;
      q.addInclude(tree_.c_str(), true);
      return provider ? providerExecuteQueryEx(provider.get(), results.object(), q.object(), 86400,
                                               /*budgetMs=*/2000)
                      : 9;
    });
    EXPECT_EQ(answer, 0);
    kill(attacker, SIGKILL);
    finishChild(attacker);
    unlink(places[0].c_str());  // a file of the other user's in a folder others use
  }
}

// Attack (reading): the global cache and the scanned-directories log were made 0644, so any user
// could read which files lie in the folders root scanned. Every file is root's alone, whatever
// the umask.
TEST_F(PosixAttack, CacheFilesAndTheLogAreReadableByTheirOwnerAlone) {
  mode_t previous = umask(0);
  std::u16string global = temp_.join(u"global");
  ASSERT_TRUE(makeNativeDir(native(global), 0755));
  hostKeysSet("common_trace_path", narrowPath(global).c_str());
  for (bool globalMode : {true, false}) {
    ProviderPtr provider = make(global, globalMode ? "true" : nullptr);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(query(provider.get()), 0);
  }
  umask(previous);
  std::u16string perUser = global + u"\\__" + currentUser();
  EXPECT_EQ(modeOf(native(perUser)), 0700u);
  for (const std::u16string& folder : {global, perUser}) {
    for (const std::u16string& name : directoryNames(folder)) {
      std::string path = native(folder + u"\\" + name);
      struct stat st;
      ASSERT_EQ(lstat(path.c_str(), &st), 0);
      if (S_ISDIR(st.st_mode)) continue;
      EXPECT_EQ(st.st_mode & 07777, 0600u) << path;
    }
  }
  EXPECT_EQ(modeOf(native(global + u"\\traceZYT_scanned_dirs.log")), 0600u);
}

}  // namespace
