// The folders of the native build's mutexes beside another user of the machine: a user's lock
// folder made first by someone else is refused with a clear error, and no race of that other
// user's ever turns the making of the folders into a change of some file's rights.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "host/standin/cclog/host_logger.h"
#include "platform/mutex.h"
#include "platform/posix/posix_mutex_files.h"
#include "platform/test_files.h"
#include "support/posix_other_user.h"

namespace {

mode_t modeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::u16string wide(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

class PosixLockFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!runningAsRoot()) GTEST_SKIP() << "acting as another user of the machine needs root";
  }
  void TearDown() override {
    if (runningAsRoot() && victim_ != 0) removeNativeTree(privateLockRoot(victim_));
  }
  // The two accounts of a test; each test has its own, since the tests may run at the same time.
  void use(int victim, int attacker) {
    victim_ = spareUid(victim);
    attacker_ = spareUid(attacker);
    removeNativeTree(privateLockRoot(victim_));
  }

  uid_t victim_ = 0;
  uid_t attacker_ = 0;
};

// Attack: another user makes a user's lock folder before that user does (open to all, or closed
// to all but its maker); the user's mutexes then lived in a folder of the other's. Now the user's
// waits fail, saying which folder is refused and why.
TEST_F(PosixLockFolder, LockFolderMadeByAnotherUserIsRefused) {
  use(2, 3);
  std::string root = privateLockRoot(victim_);
  for (mode_t mode : {0777, 0700}) {
    SCOPED_TRACE(mode);
    removeNativeTree(root);
    ASSERT_EQ(runAs(attacker_,
                    [&] { return mkdir(root.c_str(), mode) == 0 && chmod(root.c_str(), mode) == 0 ? 0 : 1; }),
              0);
    std::string name = uniqueName("fs-lock-squat");
    int outcome = runAs(victim_, [&] {
      HostLogCapture log;
      std::unique_ptr<AbstractMutex> mutex(createMutex(wide(name).c_str()));
      if (!mutex || mutex->wait(0) != SYNC_WAIT_FAILED) return 1;
      std::string expected = "cannot use the lock folder '" + root + "': it is owned by another user";
      return log.text().find(expected) != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(outcome, 0) << "1: the wait did not fail; 2: the refusal was not logged";
  }
}

// Attack: the lock folders were made with mkdir and then given their mode with chmod by path; the
// user who had made the shared folder first swapped a link in between and so had the mode of a
// file of his choice changed. Here the other user makes the victim's lock folder first, as a link
// to the bottom of a deep chain of folders (so that each lookup of a path below it is slow and
// the window between the victim's making a folder and setting its mode is wide), and then for two
// seconds takes every folder the victim makes there away and puts a link to the victim's file in
// its place, while the victim makes mutexes (and so their folders) again and again. The file
// keeps its mode.
TEST_F(PosixLockFolder, AnotherUsersRaceNeverChangesTheModeOfAFile) {
  use(4, 5);
  TestDirectory dir;
  std::string victimFile = dir.realPath("victims-own.txt").string();
  {
    FILE* file = std::fopen(victimFile.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  ASSERT_EQ(chmod(victimFile.c_str(), 0600), 0);
  ASSERT_TRUE(giveTo(victimFile, victim_));
  ASSERT_EQ(chmod(dir.realPath("").c_str(), 0755), 0);
  std::string root = privateLockRoot(victim_);
  std::string scratch = dir.realPath("others").string();  // the other user's own folder
  ASSERT_EQ(mkdir(scratch.c_str(), 0755), 0);
  ASSERT_TRUE(giveTo(scratch, attacker_));
  const int DEPTH = 600;
  ASSERT_EQ(runAs(attacker_,
                  [&] {
                    if (chdir(scratch.c_str()) != 0) return 1;
                    for (int level = 0; level < DEPTH; ++level)
                      if (mkdir("d", 0777) != 0 || chdir("d") != 0) return 2;
                    char bottom[8192];
                    if (!getcwd(bottom, sizeof bottom) || chmod(bottom, 0777) != 0) return 3;
                    return symlink(bottom, root.c_str()) == 0 ? 0 : 4;
                  }),
            0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);

  pid_t attacker = startAs(attacker_, [&] {
    if (chdir(root.c_str()) != 0) return 1;  // at the bottom of the chain: short paths for itself
    for (int round = 0; std::chrono::steady_clock::now() < deadline;) {
      for (int spin = 0; spin < 1000; ++spin) {
        if (rename("global", ("global" + std::to_string(round)).c_str()) != 0) continue;
        ++round;
        symlink(victimFile.c_str(), "global");
        usleep(100);
        unlink("global");
      }
    }
    return 0;
  });
  ASSERT_GT(attacker, 0);
  // The victim's answer: 1 when any of its mutexes was taken in the other user's folder.
  int victim = runAs(victim_, [&] {
    int taken = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      std::unique_ptr<AbstractMutex> mutex(createMutex(wide(uniqueName("fs-lock-race")).c_str()));
      if (mutex && mutex->wait(0) == SYNC_WAIT_OK) {
        mutex->release();
        taken = 1;
      }
    }
    return taken;
  });
  EXPECT_EQ(finishChild(attacker), 0);
  EXPECT_EQ(victim, 0) << "a mutex lived in a folder of the other user's";
  EXPECT_EQ(modeOf(victimFile), 0600u);
}

}  // namespace
