// The POSIX layer's private folders and files on a real disk: rights given at creation whatever
// the umask, the folder check and its answers, files that refuse a link, a second name, a FIFO or
// another user's file before anything is emptied, and a tree removal that refuses a link as its
// top. Cases with another user's folder or file need root (it gives them to a throwaway id).
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/drive_map.h"
#include "platform/platform.h"
#include "support/posix_other_user.h"
#include "support/temp_directory.h"

namespace {

// Gives the marker "<absent>" when the file cannot be opened, so one string comparison covers both
// existence and content; an empty file gives "" and stays distinct from a missing one.
std::string readNative(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<absent>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// lstat reports a link's own mode, not its target's. The mask drops the file type and keeps the
// sticky, setuid and setgid bits, so 0700 matches only when none of them is set; a failed lstat
// gives 0, which none of the expected modes equals.
mode_t modeOf(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// T: is mapped onto the temporary directory, so a test can prepare an entry with plain POSIX calls
// below native and then ask the platform about the same entry as T:\name.
class PosixPrivate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.ok());
    ASSERT_TRUE(platform.nativePath(temp.path().c_str(), &native));
    ASSERT_TRUE(setDriveMapping(u'T', native));
    previousMask = umask(0);  // the rights must not come from the umask
  }
  void TearDown() override {
    // The umask belongs to the whole process, so leaving it at 0 would change the rights of files
    // made by later tests.
    umask(previousMask);
    removeDriveMapping(u'T');
  }

  void rawFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(native + "/" + name, std::ios::binary);
    out << bytes;
  }
  void rawDir(const std::string& name, mode_t mode) {
    ASSERT_EQ(mkdir((native + "/" + name).c_str(), mode), 0) << name;
    // POSIX leaves it to the system what mkdir does with bits beyond the permissions, so chmod
    // sets modes such as 01777 exactly.
    ASSERT_EQ(chmod((native + "/" + name).c_str(), mode), 0) << name;
  }

  Platform& platform = systemPlatform();
  TempDirectory temp;
  std::string native;
  // gtest runs TearDown even when an ASSERT ended SetUp early; this value is then the umask that
  // gets set.
  mode_t previousMask = 022;
};

TEST_F(PosixPrivate, PrivateDirectoryIsTheOwnersAloneAndAnExistingEntryIsLeft) {
  EXPECT_EQ(platform.createPrivateDirectory(u"T:\\cache", nullptr), FsCreateDirResult::Created);
  EXPECT_EQ(modeOf(native + "/cache"), 0700u);
  rawDir("open", 0777);
  EXPECT_EQ(platform.createPrivateDirectory(u"T:\\open", nullptr), FsCreateDirResult::AlreadyExists);
  EXPECT_EQ(modeOf(native + "/open"), 0777u);  // what stands there is the folder check's to judge
  // The link leads to an existing folder, yet the link itself is what occupies the name.
  ASSERT_EQ(symlink((native + "/open").c_str(), (native + "/link").c_str()), 0);
  EXPECT_EQ(platform.createPrivateDirectory(u"T:\\link", nullptr), FsCreateDirResult::AlreadyExists);
  // Only the last part of a path is created: a missing parent is a failure, and so is an account
  // name that does not exist.
  EXPECT_EQ(platform.createPrivateDirectory(u"T:\\missing\\below", nullptr), FsCreateDirResult::Failed);
  EXPECT_EQ(platform.createPrivateDirectory(u"T:\\other", u"no-such-account-fs7q"),
            FsCreateDirResult::Failed);
}

struct FolderCase {
  const char* what;
  const char16_t* folder;
  FsFolderProblem problem;
  const char16_t* where;  // the folder named in the answer, below T:\ (null: the folder itself)
};

TEST_F(PosixPrivate, FolderCheckAnswersWhatIsWrong) {
  rawDir("own", 0700);
  rawDir("readable", 0755);
  rawDir("others", 0703);
  rawFile("file", "x");
  ASSERT_EQ(symlink((native + "/own").c_str(), (native + "/link").c_str()), 0);
  rawDir("open", 0777);
  rawDir("open/inside", 0700);
  rawDir("sticky", 01777);
  rawDir("sticky/inside", 0700);
  rawDir("stickygroup", 01770);
  rawDir("stickygroup/inside", 0700);
  // A link on the way, made by the user in a folder nobody else can change, is followed.
  rawDir("real", 0755);
  rawDir("real/inside", 0700);
  ASSERT_EQ(symlink((native + "/real").c_str(), (native + "/way").c_str()), 0);
  const FolderCase cases[] = {
      {"own and closed", u"T:\\own", FsFolderProblem::None, nullptr},
      {"readable by others", u"T:\\readable", FsFolderProblem::None, nullptr},
      {"writable by others", u"T:\\others", FsFolderProblem::OthersCanWrite, nullptr},
      {"a file", u"T:\\file", FsFolderProblem::NotAFolder, nullptr},
      {"a link", u"T:\\link", FsFolderProblem::Link, nullptr},
      {"missing", u"T:\\missing", FsFolderProblem::Missing, nullptr},
      {"below a missing one", u"T:\\missing\\below", FsFolderProblem::Missing, nullptr},
      {"below a file", u"T:\\file\\below", FsFolderProblem::Missing, nullptr},
      {"below a folder open to all", u"T:\\open\\inside", FsFolderProblem::AncestorOthersCanWrite, u"open"},
      {"below a sticky folder", u"T:\\sticky\\inside", FsFolderProblem::None, nullptr},
      {"below a sticky group folder", u"T:\\stickygroup\\inside", FsFolderProblem::None, nullptr},
      {"through the user's own link", u"T:\\way\\inside", FsFolderProblem::None, nullptr},
      {"the machine's root, root's own", u"C:\\", FsFolderProblem::None, nullptr},
  };
  for (const FolderCase& c : cases) {
    FsFolderCheck check = platform.checkPrivateFolder(c.folder);
    EXPECT_EQ(check.problem, c.problem) << c.what;
    // Named on the drive that holds it most closely: T:.
    std::u16string where = c.problem == FsFolderProblem::None ? u""
                           : c.where                          ? u"T:\\" + std::u16string(c.where)
                                                              : std::u16string(c.folder);
    if (c.problem != FsFolderProblem::Missing) {
      EXPECT_EQ(check.where, where) << c.what;
    }
  }
}

TEST_F(PosixPrivate, FolderCheckRefusesAnotherUsersFoldersAndLinks) {
  if (!runningAsRoot()) GTEST_SKIP() << "giving folders to another user needs root";
  uid_t other = spareUid(8);
  rawDir("theirs", 0700);
  ASSERT_TRUE(giveTo(native + "/theirs", other));
  rawDir("sticky", 01777);
  // With 0755 nobody but the owner can write here, so the refusal of "inside", which still belongs
  // to the test's own user, rests on the owner of the folder above it.
  rawDir("theirs-above", 0755);
  rawDir("theirs-above/inside", 0700);
  ASSERT_TRUE(giveTo(native + "/theirs-above", other));
  rawDir("real", 0755);
  rawDir("real/inside", 0700);
  // Another user's link in a folder every user may add to: it may lead anywhere they like.
  ASSERT_EQ(
      runAs(other, [&] { return symlink((native + "/real").c_str(), (native + "/sticky/way").c_str()); }), 0);
  // The sticky folder is acceptable by itself, so the last case must name the link inside it and
  // not T:\sticky.
  const FolderCase cases[] = {
      {"another user's", u"T:\\theirs", FsFolderProblem::ForeignOwner, nullptr},
      {"below another user's", u"T:\\theirs-above\\inside", FsFolderProblem::AncestorUnsafe, u"theirs-above"},
      {"through another user's link", u"T:\\sticky\\way\\inside", FsFolderProblem::AncestorUnsafe,
       u"sticky\\way"},
  };
  for (const FolderCase& c : cases) {
    FsFolderCheck check = platform.checkPrivateFolder(c.folder);
    EXPECT_EQ(check.problem, c.problem) << c.what;
    EXPECT_EQ(check.where, c.where ? u"T:\\" + std::u16string(c.where) : std::u16string(c.folder)) << c.what;
  }
}

// Whether root's own group is private here: root's primary group, named root, with no member
// but root and the primary group of no other account.
bool rootsGroupIsPrivate() {
  struct passwd* root = getpwuid(0);
  struct group* group = getgrgid(0);
  if (root == nullptr || root->pw_gid != 0 || group == nullptr ||
      std::string(group->gr_name) != root->pw_name)
    return false;
  for (char** member = group->gr_mem; *member != nullptr; ++member)
    if (std::string(*member) != "root") return false;
  bool alone = true;
  setpwent();
  while (struct passwd* entry = getpwent()) alone = alone && (entry->pw_gid != 0 || entry->pw_uid == 0);
  endpwent();
  return alone;
}

// A folder that its owner's private group may write is the owner's alone (as distributions with a
// group per user make them under the umask 0002); any other group's write is another user's.
TEST_F(PosixPrivate, FolderCheckTakesTheOwnersPrivateGroupForTheOwner) {
  if (!runningAsRoot()) GTEST_SKIP() << "giving folders to a group of nobody's needs root";
  if (!rootsGroupIsPrivate()) GTEST_SKIP() << "root's group has other members on this machine";
  gid_t shared = static_cast<gid_t>(spareUid(9));  // no account's: not the private group of root
  rawDir("private", 0770);
  rawDir("shared", 0770);
  ASSERT_EQ(lchown((native + "/shared").c_str(), 0, shared), 0);
  rawDir("private-open", 0777);
  rawDir("private-above", 0775);
  rawDir("private-above/inside", 0700);
  rawDir("shared-above", 0775);
  ASSERT_EQ(lchown((native + "/shared-above").c_str(), 0, shared), 0);
  rawDir("shared-above/inside", 0700);
  rawDir("shared-sticky", 01775);
  ASSERT_EQ(lchown((native + "/shared-sticky").c_str(), 0, shared), 0);
  rawDir("shared-sticky/inside", 0700);
  const FolderCase cases[] = {
      {"writable by its owner's group", u"T:\\private", FsFolderProblem::None, nullptr},
      {"writable by another group", u"T:\\shared", FsFolderProblem::OthersCanWrite, nullptr},
      {"writable by its owner's group and others", u"T:\\private-open", FsFolderProblem::OthersCanWrite,
       nullptr},
      {"below a folder its owner's group may write", u"T:\\private-above\\inside", FsFolderProblem::None,
       nullptr},
      {"below a folder another group may write", u"T:\\shared-above\\inside",
       FsFolderProblem::AncestorOthersCanWrite, u"shared-above"},
      {"below a sticky folder another group may write", u"T:\\shared-sticky\\inside", FsFolderProblem::None,
       nullptr},
  };
  for (const FolderCase& c : cases) {
    FsFolderCheck check = platform.checkPrivateFolder(c.folder);
    EXPECT_EQ(check.problem, c.problem) << c.what;
    if (c.problem != FsFolderProblem::None) {
      EXPECT_EQ(check.where, c.where ? u"T:\\" + std::u16string(c.where) : std::u16string(c.folder))
          << c.what;
    }
  }
}

TEST_F(PosixPrivate, PrivateFileIsTheOwnersAloneAndEmptiedWhenItExists) {
  FILE* file = platform.createPrivateFile(u"T:\\log", /*text=*/true);
  ASSERT_NE(file, nullptr);
  std::fputs("first\n", file);
  std::fclose(file);
  EXPECT_EQ(modeOf(native + "/log"), 0600u);
  // The old content is longer than the new on purpose: writing "new" over it without emptying the
  // file first would leave "newold log".
  rawFile("old", "an old log");
  // An existing file readable by others must have its rights narrowed to 0600 too, not just a
  // newly created one.
  ASSERT_EQ(chmod((native + "/old").c_str(), 0644), 0);
  file = platform.createPrivateFile(u"T:\\old", /*text=*/false);
  ASSERT_NE(file, nullptr);
  std::fputs("new", file);
  std::fclose(file);
  EXPECT_EQ(readNative(native + "/old"), "new");
  EXPECT_EQ(modeOf(native + "/old"), 0600u);
}

struct RefusalCase {
  const char* what;
  const char16_t* path;
  int error;
};

TEST_F(PosixPrivate, PrivateFileRefusesLinksSecondNamesAndSpecialFilesAndEmptiesNothing) {
  rawFile("precious", "precious bytes");
  ASSERT_EQ(symlink((native + "/precious").c_str(), (native + "/link").c_str()), 0);
  // Creating a file through this link would make "nowhere" appear, which the last check of the
  // test would notice.
  ASSERT_EQ(symlink((native + "/nowhere").c_str(), (native + "/dangling").c_str()), 0);
  // Both names share one inode, so emptying "second" would empty "precious" as well.
  ASSERT_EQ(link((native + "/precious").c_str(), (native + "/second").c_str()), 0);
  // A blocking open for writing waits until a reader comes, and none ever does here: such an open
  // would hang the test rather than fail it.
  ASSERT_EQ(mkfifo((native + "/pipe").c_str(), 0600), 0);
  rawDir("folder", 0700);
  const RefusalCase cases[] = {
      {"a link", u"T:\\link", ELOOP},
      {"a link to nothing", u"T:\\dangling", ELOOP},
      {"a second name", u"T:\\second", EMLINK},
      {"a FIFO (opened without waiting for a reader)", u"T:\\pipe", EACCES},
      {"a folder", u"T:\\folder", EISDIR},
  };
  for (const RefusalCase& c : cases) {
    // Cleared for each case, so that an error left by the previous one cannot pass for this one's
    // answer.
    errno = 0;
    FILE* file = platform.createPrivateFile(c.path, false);
    EXPECT_EQ(file, nullptr) << c.what;
    if (file) std::fclose(file);
    EXPECT_EQ(errno, c.error) << c.what;
  }
  EXPECT_EQ(readNative(native + "/precious"), "precious bytes");
  EXPECT_EQ(readNative(native + "/nowhere"), "<absent>");
}

// The one open of the cache's files: what is not the user's own regular file is refused at once,
// a FIFO too (a plain open would wait for a writer for ever), and nothing is followed.
TEST_F(PosixPrivate, PrivateReadOpensOnlyTheOwnersRegularFileAndNeverWaits) {
  rawFile("precious", "precious bytes");
  ASSERT_EQ(symlink((native + "/precious").c_str(), (native + "/link").c_str()), 0);
  ASSERT_EQ(symlink((native + "/nowhere").c_str(), (native + "/dangling").c_str()), 0);
  ASSERT_EQ(link((native + "/precious").c_str(), (native + "/second").c_str()), 0);
  ASSERT_EQ(mkfifo((native + "/pipe").c_str(), 0600), 0);
  rawDir("folder", 0700);
  rawFile("own", "own bytes");
  const RefusalCase cases[] = {
      {"a link", u"T:\\link", ELOOP},           {"a link to nothing", u"T:\\dangling", ELOOP},
      {"a second name", u"T:\\second", EMLINK}, {"a FIFO", u"T:\\pipe", EACCES},
      {"a folder", u"T:\\folder", EACCES},      {"nothing", u"T:\\missing", ENOENT},
  };
  for (const RefusalCase& c : cases) {
    errno = 0;
    FILE* file = platform.openPrivateRead(c.path);
    EXPECT_EQ(file, nullptr) << c.what;
    if (file) std::fclose(file);
    EXPECT_EQ(errno, c.error) << c.what;
    EXPECT_EQ(platform.entryExists(c.path), c.error != ENOENT) << c.what;
  }
  FILE* file = platform.openPrivateRead(u"T:\\own");
  ASSERT_NE(file, nullptr);
  char bytes[16] = {};
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), 9u);
  std::fclose(file);
  EXPECT_EQ(std::string(bytes), "own bytes");
  if (!runningAsRoot()) return;
  rawFile("theirs", "their bytes");
  ASSERT_TRUE(giveTo(native + "/theirs", spareUid(8)));
  errno = 0;
  EXPECT_EQ(platform.openPrivateRead(u"T:\\theirs"), nullptr);
  EXPECT_EQ(errno, EPERM);
}

TEST_F(PosixPrivate, PrivateFileRefusesAnotherUsersFile) {
  if (!runningAsRoot()) GTEST_SKIP() << "giving a file to another user needs root";
  rawFile("theirs", "their bytes");
  // Root is not held back by a file's permission bits, so the refusal has to come from the owner,
  // and it must come before the file is truncated.
  ASSERT_TRUE(giveTo(native + "/theirs", spareUid(8)));
  errno = 0;
  EXPECT_EQ(platform.createPrivateFile(u"T:\\theirs", false), nullptr);
  EXPECT_EQ(errno, EPERM);
  EXPECT_EQ(readNative(native + "/theirs"), "their bytes");
}

TEST_F(PosixPrivate, TreeRemovalRefusesALinkAsItsTop) {
  rawDir("target", 0755);
  rawFile("target/keep.txt", "keep");
  ASSERT_EQ(symlink((native + "/target").c_str(), (native + "/top").c_str()), 0);
  EXPECT_FALSE(platform.deleteTree(u"T:\\top"));
  EXPECT_EQ(readNative(native + "/target/keep.txt"), "keep");
  struct stat st;
  // lstat looks at the link itself; stat would follow it and succeed for the target even if the
  // link's own entry were something else.
  EXPECT_EQ(lstat((native + "/top").c_str(), &st), 0);
}

}  // namespace
