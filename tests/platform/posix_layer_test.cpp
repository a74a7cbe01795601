// The POSIX layer's stand-ins for Windows, over raw POSIX files: the drive map both ways,
// Cygwin-style names, symbolic links as reparse points, attributes from modes, special files,
// owner-only directories and volume facts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

#include "platform/drive_map.h"
#include "platform/platform.h"
#include "platform/posix/posix_drive_map.h"
#include "support/temp_directory.h"

namespace {

// A temporary directory with its POSIX path and a drive letter mapped to it for the test.
class PosixLayer : public ::testing::Test {
 protected:
  // The order matters: nativePath() turns the temporary directory's Windows path into POSIX bytes
  // through the map as it stands, and only then does T: get that result as its root.
  void SetUp() override {
    ASSERT_TRUE(temp.ok());
    ASSERT_TRUE(platform.nativePath(temp.path().c_str(), &native));
    ASSERT_TRUE(setDriveMapping(u'T', native));
  }
  // The drive map belongs to the process, not to the fixture, so a T: left behind would reach
  // later tests. Tests that removed T: themselves lose nothing here, as removing an unmapped
  // letter just answers false.
  void TearDown() override { removeDriveMapping(u'T'); }

  // Creates a file of the given bytes under the raw POSIX name.
  void rawFile(const std::string& name, const std::string& bytes = "data") {
    // The raw open() bypasses the layer's name mapping, so a test can make names with backslashes,
    // wildcards or invalid UTF-8 and then see how the layer presents them.
    int fd = open((native + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << name;
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
  }

  // Walks a whole listing and keys it by name, so tests can look entries up whatever order the
  // directory gives them in. The loop must end with NoMoreFiles; any other status fails the test.
  // That check is an EXPECT because an ASSERT can't be used in a function that returns a value,
  // and the handle still has to be closed.
  std::map<std::u16string, FsFindData> list(const std::u16string& pattern) {
    std::map<std::u16string, FsFindData> entries;
    FsFindData data;
    FsFindHandle* handle = nullptr;
    FsFindResult result = platform.findFirst(pattern.c_str(), &data, &handle);
    while (result.status == FsFindStatus::Ok) {
      entries[data.name] = data;
      result = platform.findNext(handle, &data);
    }
    EXPECT_EQ(result.status, FsFindStatus::NoMoreFiles);
    platform.findClose(handle);
    return entries;
  }

  Platform& platform = systemPlatform();
  TempDirectory temp;
  std::string native;
};

TEST_F(PosixLayer, DriveMapTranslatesBothWays) {
  std::string bytes;
  // The ".." is resolved in the text alone: this test creates neither a nor b, yet the path
  // translates.
  ASSERT_TRUE(platform.nativePath(u"T:\\a\\..\\b\\c.txt", &bytes));
  EXPECT_EQ(bytes, native + "/b/c.txt");
  // Letter case and slash direction don't matter, and a drive root translates without a trailing
  // slash.
  ASSERT_TRUE(platform.nativePath(u"t:/", &bytes));
  EXPECT_EQ(bytes, native);
  std::u16string windows;
  ASSERT_TRUE(windowsFormPath(native + "/x/y", &windows));
  EXPECT_EQ(windows, u"T:\\x\\y");  // the longest root wins over C: = "/"
  ASSERT_TRUE(windowsFormPath(native, &windows));
  EXPECT_EQ(windows, u"T:\\");
  ASSERT_TRUE(windowsFormPath("/", &windows));
  EXPECT_EQ(windows, u"C:\\");
  EXPECT_FALSE(platform.nativePath(u"K:\\x", &bytes));  // unmapped drive
  EXPECT_FALSE(platform.nativePath(u"\\\\srv\\share\\x", &bytes));

  std::vector<std::u16string> roots = platform.logicalDriveRoots();
  EXPECT_NE(std::find(roots.begin(), roots.end(), u"T:\\"), roots.end());
  // The answer tells whether there was a mapping to remove, hence true and then false.
  EXPECT_TRUE(removeDriveMapping(u'T'));
  EXPECT_FALSE(removeDriveMapping(u'T'));
  roots = platform.logicalDriveRoots();
  EXPECT_EQ(std::find(roots.begin(), roots.end(), u"T:\\"), roots.end());
  // A drive needs a letter and an absolute root; the refused calls leave no mapping behind for the
  // fixture to clean up.
  EXPECT_FALSE(setDriveMapping(u'1', "/tmp"));
  EXPECT_FALSE(setDriveMapping(u'T', "relative/dir"));
}

TEST_F(PosixLayer, DriveMapTextAppliesValidEntriesOnly) {
  struct Case {
    const char* text;
    int applied;
  } cases[] = {{"U=/u1;V:=/v1/", 2}, {"W=relative;=/x;XY=/z;;", 0}, {"", 0}};
  // The result counts accepted entries. In the first text the colon after V is optional and the
  // root's trailing slash is dropped, giving 2. The second text has a relative root, a missing
  // letter, a two-letter drive and empty entries, giving 0.
  for (const Case& c : cases) EXPECT_EQ(applyDriveMapText(c.text), c.applied) << c.text;
  std::string root;
  ASSERT_TRUE(driveMapping(u'U', &root));
  EXPECT_EQ(root, "/u1");
  ASSERT_TRUE(driveMapping(u'v', &root));
  EXPECT_EQ(root, "/v1");
  EXPECT_FALSE(driveMapping(u'W', &root));
  removeDriveMapping(u'U');
  removeDriveMapping(u'V');
}

TEST_F(PosixLayer, CurrentDirectoryAndRelativePathsFollowTheMap) {
  char* saved = getcwd(nullptr, 0);
  ASSERT_NE(saved, nullptr);
  ASSERT_TRUE(temp.makeDir(u"w"));
  ASSERT_EQ(chdir((native + "/w").c_str()), 0);
  std::u16string cwd;
  EXPECT_TRUE(platform.currentDirectory(&cwd));
  char16_t out[FS_MAX_PATH];
  // The answers are only collected here and compared after the chdir back. The working directory
  // is shared by the whole process, and a later test should not start in a temporary directory
  // that is about to go.
  bool relative = platform.fullPath(u"f.txt", out, FS_MAX_PATH);
  std::u16string relativeOut = relative ? out : u"";
  bool otherDrive = platform.fullPath(u"C:x", out, FS_MAX_PATH);
  std::u16string otherOut = otherDrive ? out : u"";
  bool sameDrive = platform.fullPath(u"T:x", out, FS_MAX_PATH);
  std::u16string sameOut = sameDrive ? out : u"";
  ASSERT_EQ(chdir(saved), 0);
  free(saved);
  EXPECT_EQ(cwd, u"T:\\w");
  EXPECT_EQ(relativeOut, u"T:\\w\\f.txt");
  EXPECT_EQ(otherOut, u"C:\\x");  // another drive's relative path starts at its root
  EXPECT_EQ(sameOut, u"T:\\w\\x");
}

TEST_F(PosixLayer, WorkingDirectoryOutsideEveryDriveHasNoWindowsForm) {
  char* saved = getcwd(nullptr, 0);
  ASSERT_NE(saved, nullptr);
  ASSERT_TRUE(temp.makeDir(u"c"));
  // With C: moved to a subfolder and T: removed, the temporary directory lies under neither of
  // them, which the usual C: = "/" would make impossible.
  ASSERT_TRUE(setDriveMapping(u'C', native + "/c"));  // "/" is no drive for a while
  removeDriveMapping(u'T');
  ASSERT_EQ(chdir(native.c_str()), 0);
  std::u16string cwd;
  bool haveCwd = platform.currentDirectory(&cwd);
  char16_t out[FS_MAX_PATH];
  bool relative = platform.fullPath(u"x", out, FS_MAX_PATH);
  bool absolute = platform.fullPath(u"C:\\a\\..\\b", out, FS_MAX_PATH);
  std::u16string absoluteOut = absolute ? out : u"";
  std::u16string windows;
  bool outside = windowsFormPath("/etc", &windows);
  ASSERT_EQ(chdir(saved), 0);
  free(saved);
  // C: goes back to "/" before the checks, so that a failed one cannot leave later tests with the
  // moved drive.
  ASSERT_TRUE(setDriveMapping(u'C', "/"));
  EXPECT_FALSE(haveCwd);
  EXPECT_FALSE(relative);
  EXPECT_EQ(absoluteOut, u"C:\\b");  // absolute paths need no working directory
  EXPECT_FALSE(outside);
}

TEST_F(PosixLayer, NamesWindowsCannotHoldAreMappedAndMapBack) {
  // Two mappings are at work. A character Windows forbids moves up by 0xF000: the backslash 0x5C
  // becomes U+F05C and the star 0x2A becomes U+F02A. A byte that is not valid UTF-8 becomes 0xDC00
  // plus the byte, so 0xFF gives U+DCFF. Valid text such as the é is decoded as usual.
  struct Case {
    std::string raw;
    std::u16string windows;
    bool narrowExact;  // the narrow text of the path still names the file
  } cases[] = {
      {"back\\slash", u"back\uF05Cslash", true},
      {"\xFF\xFE-bad", u"\xDCFF\xDCFE-bad", true},
      {"caf\xC3\xA9", u"caf\u00E9", true},
      {"a*b", u"a\uF02Ab", true},
      {"q?:\"<>|", u"q\uF03F\uF03A\uF022\uF03C\uF03E\uF07C", true},
      // The UTF-8 bytes of U+F05C itself: exact in wide form; their narrow text reads as a
      // backslash inside the name again.
      {"stand\xEF\x81\x9Cin", u"stand\xDCEF\xDC81\xDC9Cin", false},
  };
  // Each file holds its own raw name, so the bytes read back later prove which file was opened.
  for (const Case& c : cases) rawFile(c.raw, c.raw);
  rawFile("aZb");  // what "a*b" would match were its star a wildcard
  auto entries = list(u"T:\\*");
  for (const Case& c : cases) {
    ASSERT_EQ(entries.count(c.windows), 1u) << c.raw;
    std::u16string path = u"T:\\" + c.windows;
    std::string bytes;
    ASSERT_TRUE(platform.nativePath(path.c_str(), &bytes));
    EXPECT_EQ(bytes, native + "/" + c.raw);
    FsFileStatus status;
    ASSERT_TRUE(platform.fileStatus(path.c_str(), &status)) << c.raw;
    EXPECT_EQ(status.size, static_cast<int64_t>(c.raw.size()));
    std::string narrowPath;
    ASSERT_TRUE(platform.toNarrow(path.c_str(), &narrowPath));
    FILE* file = platform.openSharedRead(narrowPath.c_str());
    // The narrow path now asks for a file inside a folder "stand", which does not exist, so the
    // open has to fail.
    if (!c.narrowExact) {
      EXPECT_EQ(file, nullptr);
      if (file) std::fclose(file);
      continue;
    }
    ASSERT_NE(file, nullptr) << c.raw;
    char buffer[64] = {};
    size_t got = std::fread(buffer, 1, sizeof(buffer), file);
    std::fclose(file);
    EXPECT_EQ(std::string(buffer, got), c.raw);
    // The single-entry form of a listing finds the mapped name too.
    EXPECT_EQ(list(path).size(), 1u) << c.raw;
  }
}

TEST_F(PosixLayer, AttributesComeFromModesNamesAndLinks) {
  ASSERT_EQ(mkdir((native + "/d").c_str(), 0755), 0);
  rawFile("d/plain");
  rawFile("d/locked");
  ASSERT_EQ(chmod((native + "/d/locked").c_str(), 0444), 0);
  rawFile("d/.dot");
  ASSERT_EQ(mkdir((native + "/d/dir").c_str(), 0755), 0);
  ASSERT_EQ(symlink("dir", (native + "/d/dirlink").c_str()), 0);
  ASSERT_EQ(symlink("plain", (native + "/d/filelink").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", (native + "/d/dangling").c_str()), 0);
  // NORMAL stands only where no other attribute applies. A link is described as itself, with size
  // 0, but its target decides the DIRECTORY bit: dirlink has it, while filelink and the dangling
  // link look alike.
  struct Case {
    std::u16string name;
    uint32_t attributes;
    uint64_t size;
  } cases[] = {
      {u"plain", FS_ATTR_NORMAL, 4},
      {u"locked", FS_ATTR_READONLY, 4},
      {u".dot", FS_ATTR_HIDDEN, 4},
      {u"dir", FS_ATTR_DIRECTORY, 0},
      {u"dirlink", FS_ATTR_DIRECTORY | FS_ATTR_REPARSE_POINT, 0},
      {u"filelink", FS_ATTR_REPARSE_POINT, 0},
      {u"dangling", FS_ATTR_REPARSE_POINT, 0},
      {u".", FS_ATTR_DIRECTORY, 0},
  };
  // No folder "sub" exists under d. The kernel would refuse d/sub/.. with ENOENT, so the listing
  // works only because the layer folds ".." away first.
  auto entries = list(u"T:\\d\\sub\\..\\*");
  for (const Case& c : cases) {
    ASSERT_EQ(entries.count(c.name), 1u);
    EXPECT_EQ(entries.at(c.name).attributes, c.attributes) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(entries.at(c.name).size, c.size) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(entries.at(c.name).shortName[0], 0);
  }
  EXPECT_EQ(entries.count(u".."), 1u);
  // A drive root lists no "." or "..".
  EXPECT_EQ(list(u"T:\\*").count(u"."), 0u);
}

TEST_F(PosixLayer, SpecialFilesDoNotOpenAndDoNotBlock) {
  // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a plain
  // blocking open would hang the test instead of failing it.
  ASSERT_EQ(mkfifo((native + "/pipe").c_str(), 0644), 0);
  // errno is cleared before each call because a stale value from an earlier failure could
  // otherwise satisfy the check.
  errno = 0;
  EXPECT_EQ(platform.openSharedRead((native + "/pipe").c_str()), nullptr);  // a POSIX path as it stands
  EXPECT_EQ(errno, EACCES);
  errno = 0;
  EXPECT_EQ(platform.openSharedRead("T:\\missing"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  errno = 0;
  // A directory is refused with EACCES rather than EISDIR, as fopen() does on Windows.
  EXPECT_EQ(platform.openSharedRead("T:\\"), nullptr);
  EXPECT_EQ(errno, EACCES);
}

TEST_F(PosixLayer, DirectoryAccessMakesOwnerOnlyDirectories) {
  // The umask may already trim this mode, but group and others usually keep some rights, so 0700
  // afterwards shows that the call changed it.
  ASSERT_EQ(mkdir((native + "/cache").c_str(), 0777), 0);
  std::u16string user;
  ASSERT_TRUE(platform.currentUserName(&user));
  ASSERT_TRUE(platform.applyDirectoryAccess(u"T:\\cache", user.c_str()));
  struct stat facts;
  ASSERT_EQ(stat((native + "/cache").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0700u);
  // Without a user name (everyone, on Windows) the directory is owner-only all the same.
  ASSERT_EQ(mkdir((native + "/shared").c_str(), 0777), 0);
  ASSERT_TRUE(platform.applyDirectoryAccess(u"T:\\shared", nullptr));
  ASSERT_EQ(stat((native + "/shared").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0700u);
  // The comparison with the effective user id lets the test pass both as root and as an ordinary
  // user.
  EXPECT_EQ(platform.isAdministrator(), geteuid() == 0);
}

TEST_F(PosixLayer, VolumeFactsOfMappedRoots) {
  // /proc has a file-system type no user lists; a missing directory is no drive at all.
  ASSERT_TRUE(setDriveMapping(u'P', "/proc"));
  ASSERT_TRUE(setDriveMapping(u'M', native + "/missing"));
  // The marker shows that a failed volumeFileSystem() leaves its output alone; it is compared
  // after both failures.
  std::u16string name = u"unchanged";
  // An unrecognised file system still counts as a fixed drive as long as the root exists; only its
  // name is withheld.
  EXPECT_EQ(platform.driveType(u"P:\\"), FS_DRIVE_FIXED);
  EXPECT_FALSE(platform.volumeFileSystem(u"P:\\", &name));
  EXPECT_EQ(platform.driveType(u"M:\\"), FS_DRIVE_NO_ROOT_DIR);
  EXPECT_FALSE(platform.volumeFileSystem(u"M:", &name));
  EXPECT_EQ(name, u"unchanged");
  EXPECT_EQ(platform.driveType(u"not a root"), FS_DRIVE_NO_ROOT_DIR);
  struct stat shm;
  // Not every system has /dev/shm, or has it as tmpfs, so the RAM disk check runs only where both
  // hold.
  if (stat("/dev/shm", &shm) == 0) {
    ASSERT_TRUE(setDriveMapping(u'R', "/dev/shm"));
    if (platform.volumeFileSystem(u"R:\\", &name) && name == u"TMPFS") {
      EXPECT_EQ(platform.driveType(u"R:\\"), FS_DRIVE_RAMDISK);
    }
    removeDriveMapping(u'R');
  }
  // TearDown() drops only T:, so the letters mapped here have to be removed by hand.
  removeDriveMapping(u'P');
  removeDriveMapping(u'M');
}

}  // namespace

namespace {

// Run in a child process started by the test below: the map of FS_DRIVE_MAP is in place.
TEST(PosixDriveMapEnvironment, ChildSeesTheMapOfItsEnvironment) {
  // In an ordinary run the environment need not hold the expected map, so the checks make sense
  // only when the parent test has set both variables.
  if (!std::getenv("FS_PLATFORM_DRIVE_MAP_CHILD")) GTEST_SKIP() << "runs only as the child of the test below";
  std::string root;
  ASSERT_TRUE(driveMapping(u'D', &root));
  EXPECT_EQ(root, "/mnt/data");
  ASSERT_TRUE(driveMapping(u'E', &root));
  EXPECT_EQ(root, "/tmp/x");
  ASSERT_TRUE(driveMapping(u'C', &root));
  EXPECT_EQ(root, "/");  // kept: the text does not name C:
  EXPECT_FALSE(driveMapping(u'F', &root));
  std::vector<std::u16string> roots = systemPlatform().logicalDriveRoots();
  // Comparing the whole list shows that "F=relative" and "junk" added no drive and that the roots
  // come in letter order.
  EXPECT_EQ(roots, (std::vector<std::u16string>{u"C:\\", u"D:\\", u"E:\\"}));
}

// The map is read once, at first use, and other tests in this process may already have caused
// that. Changing the environment here could come too late, so a fresh process is started with the
// variable in place.
TEST(PosixDriveMapEnvironment, MapIsReadFromTheEnvironmentAtFirstUse) {
  if (std::getenv("FS_PLATFORM_DRIVE_MAP_CHILD")) GTEST_SKIP() << "the child runs only the test above";
  char self[4096] = {};
  // readlink() writes no terminating zero. The zeroed buffer and the size reduced by one guarantee
  // it.
  ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
  // Assignments before a command apply to that command alone, so this process keeps its own
  // environment. The single quotes keep the shell from splitting the map at its semicolons.
  std::string command =
      std::string("FS_PLATFORM_DRIVE_MAP_CHILD=1 FS_DRIVE_MAP='D=/mnt/data;E:=/tmp/x/;F=relative;junk' '") +
      self + "' --gtest_filter=PosixDriveMapEnvironment.ChildSeesTheMapOfItsEnvironment >/dev/null 2>&1";
  // The child's output is discarded, so its exit status is the sole report: gtest exits with
  // nonzero when a check fails.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
