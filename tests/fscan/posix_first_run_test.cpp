// fscan's first run natively, as a user without a cache runs it (HOME set, XDG_CACHE_HOME not):
// whatever the umask, the folders it makes for the cache (~/.cache, ~/.cache/fscan, the per-user
// folder and those of the checksum cache) are the user's alone (0700), and the next run answers
// from that cache. A ~/.cache that exists already and that only its owner's private group may
// write (as distributions with a group per user make it) is the owner's; one that another group
// may write is refused, and the refusal names the chmod that mends it.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fscan/fscan_process.h"
#include "platform/child_process.h"
#include "platform/platform.h"
#include "support/posix_other_user.h"
#include "support/temp_directory.h"

namespace {

mode_t modeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Whether the effective user's primary group is private here: of the user's name, with no member
// but the user and the primary group of no other account.
bool ownGroupIsPrivate() {
  struct passwd* user = getpwuid(geteuid());
  if (user == nullptr) return false;
  std::string name = user->pw_name;
  gid_t gid = user->pw_gid;
  struct group* group = getgrgid(gid);
  if (group == nullptr || group->gr_name != name || gid != getegid()) return false;
  for (char** member = group->gr_mem; *member != nullptr; ++member)
    if (*member != name) return false;
  bool alone = true;
  setpwent();
  while (struct passwd* entry = getpwent())
    alone = alone && (entry->pw_gid != gid || entry->pw_uid == geteuid());
  endpwent();
  return alone;
}

class FirstRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(temp_.ok());
    root_ = machinePath(temp_.path());
    ASSERT_EQ(0, chmod(root_.c_str(), 0755));
    tree_ = root_ + "/tree";
    ASSERT_EQ(0, mkdir(tree_.c_str(), 0755));
    ASSERT_TRUE(temp_.writeFile(u"tree\\a.txt", "a"));
    std::u16string user;
    ASSERT_TRUE(systemPlatform().currentUserName(&user));
    ASSERT_TRUE(systemPlatform().toNarrow(user.c_str(), &user_));
  }

  // A home of its own for each case: name below the temporary folder, made 0755.
  std::string makeHome(const std::string& name) {
    std::string home = root_ + "/" + name;
    EXPECT_EQ(0, mkdir(home.c_str(), 0755));
    EXPECT_EQ(0, chmod(home.c_str(), 0755));
    return home;
  }

  // fscan scan over the tree with HOME=home and no XDG_CACHE_HOME, under umask mask.
  FscanRun scan(const std::string& home, const std::string& mask, std::vector<std::string> extra = {}) {
    static int counter = 0;
    std::string base = root_ + "/run" + std::to_string(++counter);
    std::vector<std::string> argv = {"/usr/bin/env",
                                     "-u",
                                     "XDG_CACHE_HOME",
                                     "HOME=" + home,
                                     "/bin/sh",
                                     "-c",
                                     "umask " + mask + " && exec \"$0\" \"$@\"",
                                     fscanExecutable(),
                                     "scan",
                                     tree_};
    argv.insert(argv.end(), extra.begin(), extra.end());
    FscanRun run;
    run.status = waitChildProcess(startChildProcess(argv, base + ".out", base + ".err"));
    run.out = readWholeFile(base + ".out");
    run.err = readWholeFile(base + ".err");
    return run;
  }

  TempDirectory temp_;
  std::string root_, tree_, user_;
};

TEST_F(FirstRun, WorksUnderAnyUmaskAndMakesEveryFolderTheUsersAlone) {
  for (const char* mask : {"0002", "0022", "0077"}) {
    SCOPED_TRACE(mask);
    std::string home = makeHome(std::string("home") + mask);
    for (bool checksums : {false, true}) {
      std::vector<std::string> extra;
      if (checksums) extra.push_back("--checksums");
      for (const char* source : {"reported from a scan", "reported from the cache"}) {
        FscanRun run = scan(home, mask, extra);
        EXPECT_EQ(run.status, 0) << source << ": " << run.err;
        EXPECT_EQ(run.out, tree_ + "/a.txt\n") << source;
        EXPECT_NE(run.err.find(source), std::string::npos) << run.err;
      }
    }
    std::string cache = home + "/.cache";
    for (const std::string& folder : {cache, cache + "/fscan", cache + "/fscan/__" + user_,
                                      cache + "/fscan/checksums", cache + "/fscan/checksums/__" + user_})
      EXPECT_EQ(modeOf(folder), 0700u) << folder;
  }
}

TEST_F(FirstRun, ACacheFolderOnlyTheOwnersPrivateGroupMayWriteIsTheOwners) {
  if (!ownGroupIsPrivate()) GTEST_SKIP() << "the user's group is not a private one on this machine";
  std::string home = makeHome("home");
  std::string cache = home + "/.cache";
  ASSERT_EQ(0, mkdir(cache.c_str(), 0775));
  ASSERT_EQ(0, chmod(cache.c_str(), 0775));
  for (const char* source : {"reported from a scan", "reported from the cache"}) {
    FscanRun run = scan(home, "0002");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(source), std::string::npos) << run.err;
  }
  EXPECT_EQ(modeOf(cache), 0775u) << "fscan changed a folder it did not make";
}

TEST_F(FirstRun, ACacheFolderAnotherGroupMayWriteIsRefusedNamingTheFix) {
  if (!runningAsRoot()) GTEST_SKIP() << "giving a folder to a group of nobody's needs root";
  std::string home = makeHome("home");
  std::string cache = home + "/.cache";
  ASSERT_EQ(0, mkdir(cache.c_str(), 0775));
  ASSERT_EQ(0, chmod(cache.c_str(), 0775));
  ASSERT_EQ(0, lchown(cache.c_str(), geteuid(), static_cast<gid_t>(spareUid(4))));
  FscanRun refused = scan(home, "0022");
  EXPECT_EQ(refused.status, 1) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("fscan: cannot use the cache folder '" + cache + "/fscan/__" + user_ +
                             "': the folder '" + cache +
                             "' above it can be changed by other users; to fix it: chmod g-w,o-w '" + cache +
                             "'\n"),
            std::string::npos)
      << refused.err;
  // The fix it names mends it.
  ASSERT_EQ(0, waitChildProcess(startChildProcess({"/bin/chmod", "g-w,o-w", cache}, "", "")));
  EXPECT_EQ(modeOf(cache), 0755u);
  FscanRun mended = scan(home, "0022");
  EXPECT_EQ(mended.status, 0) << mended.err;
  EXPECT_EQ(mended.out, tree_ + "/a.txt\n");
}

}  // namespace
