// The cache's walk as root over a tree another user can write, natively, while that user races
// it: a child process under a throwaway id exchanges the tree's folder "sub" with a symbolic link
// to a folder only root may read (renameat2 with RENAME_EXCHANGE, in a tight loop) during a
// bounded loop of builds and of refreshes in place. No answer may list what lies in root's
// folder, and no stored tree may keep it after the race; with checksums, root's device nodes and
// FIFOs behind the link must never be opened (inotify counts the opens of each).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cache/engine_fixture.h"
#include "host/fshostoptions.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/posix_other_user.h"
#include "support/scoped_platform.h"

namespace {

// Queries per run of the race: enough for the old walk to list root's folder in several of them
// (it did in about one build in four), few enough that the test takes seconds.
constexpr int QUERIES = 60;
// Files of "sub", each with a namesake in root's folder: each is a chance for the race to turn a
// listed regular file into root's device at the moment it is opened.
constexpr int DATA_FILES = 12;

std::string nativeOf(const std::u16string& path) {
  std::string bytes;
  EXPECT_TRUE(systemPlatform().nativePath(path.c_str(), &bytes));
  return bytes;
}

bool writeNative(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

bool isDirectory(const std::string& path) {
  struct stat facts;
  return lstat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

std::string dataName(int i) {
  return "data" + std::to_string(i) + ".bin";
}

// What lies behind the link: a regular file, or a device node or FIFO under the names of sub's
// files.
enum class Secret { Files, Devices, Fifos };

class WalkRace : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!runningAsRoot()) GTEST_SKIP() << "acting as another user of the machine needs root";
    ASSERT_TRUE(temp_.ok());
    machine_.addDrive(temp_.path().substr(0, 2).c_str(), FS_DRIVE_FIXED, u"NTFS");
    machine_.passThrough(temp_.path());
    tree_ = nativeOf(temp_.join(u"tree"));
    secret_ = nativeOf(temp_.join(u"secret"));
    ASSERT_EQ(mkdir(tree_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((tree_ + "/sub").c_str(), 0755), 0);
    ASSERT_TRUE(writeNative(tree_ + "/sub/inside.txt", "the other user's own file"));
    for (int i = 0; i < DATA_FILES; ++i) ASSERT_TRUE(writeNative(tree_ + "/sub/" + dataName(i), "data"));
    ASSERT_EQ(symlink(secret_.c_str(), (tree_ + "/swap").c_str()), 0);
    for (const std::string& path : {tree_, tree_ + "/sub", tree_ + "/sub/inside.txt", tree_ + "/swap"})
      ASSERT_TRUE(giveTo(path, attacker_)) << path;
    for (int i = 0; i < DATA_FILES; ++i) ASSERT_TRUE(giveTo(tree_ + "/sub/" + dataName(i), attacker_));
    ASSERT_EQ(mkdir(secret_.c_str(), 0700), 0);
    ASSERT_TRUE(writeNative(secret_ + "/outside.txt", "root's secret"));
    ASSERT_TRUE(cacheRoot_.ok());
    machine_.passThrough(cacheRoot_.path());
  }

  void TearDown() override {
    if (!tree_.empty()) removeNativeTree(tree_);
    if (watch_ >= 0) close(watch_);
  }

  // A cache directory of its own below the cache root.
  std::u16string cacheDirectory(const std::u16string& name) {
    EXPECT_TRUE(cacheRoot_.makeDir(name));
    return cacheRoot_.join(name);
  }

  // Puts root's folder's namesakes of sub's files in place, and watches each for opens.
  void plantSecrets(Secret kind) {
    for (int i = 0; i < DATA_FILES; ++i) {
      std::string path = secret_ + "/" + dataName(i);
      int made = kind == Secret::Devices
                     ? mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 5))  // a zero device
                 : kind == Secret::Fifos ? mkfifo(path.c_str(), 0600)
                                         : (writeNative(path, "root's data") ? 0 : -1);
      ASSERT_EQ(made, 0) << path << ": " << std::strerror(errno);
      if (kind == Secret::Files) continue;
      ASSERT_GE(inotify_add_watch(watch_, path.c_str(), IN_OPEN), 0) << path;
    }
  }

  // Opens of the watched nodes since the watch began.
  int opensSeen() {
    int opens = 0;
    alignas(struct inotify_event) char buffer[4096];
    for (;;) {
      ssize_t got = read(watch_, buffer, sizeof buffer);
      if (got <= 0) return opens;
      for (ssize_t at = 0; at < got;) {
        const struct inotify_event* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++opens;
        at += ssize_t(sizeof(struct inotify_event) + event->len);
      }
    }
  }

  // Starts the other user's racer: it exchanges sub and the link until the stop file appears,
  // and ends with 0 when it made exchanges.
  pid_t startRacer() {
    std::string sub = tree_ + "/sub", swap = tree_ + "/swap", stop = tree_ + ".stop";
    unlink(stop.c_str());
    return startAs(attacker_, [sub, swap, stop] {
      long exchanges = 0;
      for (long round = 0;; ++round) {
        if (syscall(SYS_renameat2, AT_FDCWD, sub.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0)
          ++exchanges;
        if (round % 256 == 0 && access(stop.c_str(), F_OK) == 0) break;
      }
      return exchanges > 0 ? 0 : 1;
    });
  }

  // Stops the racer and puts the folder back under its name.
  void stopRacer(pid_t racer) {
    ASSERT_TRUE(writeNative(tree_ + ".stop", ""));
    EXPECT_EQ(finishChild(racer), 0) << "the racer made no exchange";
    unlink((tree_ + ".stop").c_str());
    if (!isDirectory(tree_ + "/sub")) {
      ASSERT_EQ(syscall(SYS_renameat2, AT_FDCWD, (tree_ + "/sub").c_str(), AT_FDCWD,
                        (tree_ + "/swap").c_str(), RENAME_EXCHANGE),
                0);
    }
  }

  // How a query's cache object is set up: the listing threads, refreshing in place, checksums.
  struct WalkSetup {
    unsigned threads = 1;
    bool inPlace = false;
    bool checksums = false;
  };

  // One query of the tree with a cache object of its own over directory (as each process of
  // the host makes one), with the maximum age maxAge.
  QueryAnswer queryOnce(const std::u16string& directory, const WalkSetup& setup, uint32_t maxAge) {
    FsHostOptions options;
    if (setup.checksums) options.options |= FS_OPTION_CHECKSUMS;
    CacheOptions cacheOptions = withThreads(setup.threads);
    cacheOptions.refreshInPlace = setup.inPlace;
    CacheHarness harness(directory, cacheOptions, options);
    QueryAnswer answer;
    answer.code = harness.open();
    if (answer.code != CACHE_SUCCESS) return answer;
    FsQuery query = makeQuery({temp_.join(u"tree")});
    return harness.run(query, maxAge);
  }

  // The answers of QUERIES queries of the tree during the race, each after the tree has aged
  // past the query's maximum age (so that each builds, or refreshes in place, again), and of the
  // queries after it.
  std::vector<QueryAnswer> raceQueries(const std::u16string& directory, const WalkSetup& setup) {
    std::vector<QueryAnswer> answers;
    EXPECT_EQ(CACHE_SUCCESS, queryOnce(directory, setup, /*maxAge=*/5).code);  // the first build, unraced
    pid_t racer = startRacer();
    EXPECT_GT(racer, 0);
    for (int i = 0; i < QUERIES; ++i) {
      machine_.advanceMs(10000);
      answers.push_back(queryOnce(directory, setup, /*maxAge=*/5));
    }
    stopRacer(racer);
    // After the race: a query that builds (or refreshes) the tree again, and one that answers
    // from what it stored. (A raced listing may have missed the folder while it moved between
    // its two names, as any listing of a directory changing meanwhile may.)
    machine_.advanceMs(10000);
    answers.push_back(queryOnce(directory, setup, /*maxAge=*/5));
    answers.push_back(queryOnce(directory, setup, /*maxAge=*/3600));
    EXPECT_EQ(0u, countLines(answers.back().log, "IMPORTANT: File system access on")) << answers.back().log;
    return answers;
  }

  static std::string debugText(const std::vector<QueryAnswer>& answers) {
    std::string text;
    for (size_t i = answers.size() - 2; i < answers.size(); ++i) {
      text += "--- answer " + std::to_string(i) + "\n";
      for (const std::string& row : answers[i].rows) text += row + "\n";
      text += answers[i].log;
    }
    return text;
  }

  void expectNothingOutside(const std::vector<QueryAnswer>& answers) {
    int leaked = 0;
    for (const QueryAnswer& answer : answers) {
      EXPECT_EQ(CACHE_SUCCESS, answer.code);
      for (const std::string& row : answer.rows)
        if (row.find("outside.txt") != std::string::npos || row.find("secret") != std::string::npos) ++leaked;
    }
    EXPECT_EQ(0, leaked) << "rows of root's folder in " << answers.size() << " answers";
    // After the race the tree is the other user's own, whole.
    for (size_t i = answers.size() - 2; i < answers.size(); ++i)
      EXPECT_EQ(1u + DATA_FILES, answers[i].rows.size()) << debugText(answers);
  }

  TempDirectory temp_;
  TempDirectory cacheRoot_;
  MemoryMachine machine_;  // the real tree through the machine, whose clock ages the cache
  ScopedPlatform scoped_{machine_};
  std::string tree_, secret_;
  const uid_t attacker_ = spareUid(3);
  int watch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
};

TEST_F(WalkRace, BuildsNeverListTheFolderBehindASwappedLink) {
  plantSecrets(Secret::Files);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    WalkSetup setup;
    setup.threads = threads;
    expectNothingOutside(
        raceQueries(cacheDirectory(u"builds" + std::u16string(1, char16_t(u'0' + threads))), setup));
  }
}

TEST_F(WalkRace, RefreshesInPlaceNeverListTheFolderBehindASwappedLink) {
  plantSecrets(Secret::Files);
  for (unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    WalkSetup setup;
    setup.threads = threads;
    setup.inPlace = true;
    std::vector<QueryAnswer> answers =
        raceQueries(cacheDirectory(u"refreshes" + std::u16string(1, char16_t(u'0' + threads))), setup);
    expectNothingOutside(answers);
    size_t refreshed = 0;
    for (const QueryAnswer& answer : answers) refreshed += countLines(answer.log, "Refreshing it in place");
    EXPECT_GT(refreshed, size_t(QUERIES / 2)) << "the tree was not refreshed in place";
  }
}

TEST_F(WalkRace, ChecksumsNeverOpenTheDevicesOrFifosBehindASwappedLink) {
  ASSERT_GE(watch_, 0) << std::strerror(errno);
  for (Secret kind : {Secret::Devices, Secret::Fifos}) {
    SCOPED_TRACE(kind == Secret::Devices ? "devices" : "FIFOs");
    for (int i = 0; i < DATA_FILES; ++i) unlink((secret_ + "/" + dataName(i)).c_str());
    plantSecrets(kind);
    WalkSetup setup;
    setup.threads = 4;
    setup.checksums = true;
    expectNothingOutside(raceQueries(cacheDirectory(kind == Secret::Devices ? u"devices" : u"fifos"), setup));
    EXPECT_EQ(0, opensSeen()) << "root's nodes behind the link were opened";
  }
}

}  // namespace
