// The real platform of this build over a temporary tree: listing, paths, directories, files,
// shared reading, text, clock, accounts, folders, WOW64, thread-local slots and libraries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <thread>

#include "platform/drive_map.h"
#include "platform/dynamic_library.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

// Lossy: each UTF-16 unit outside ASCII becomes one '?', so a character stored as a surrogate pair
// gives two.
std::string narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Every entry of a listing but "." and "..", by name.
std::map<std::u16string, FsFindData> listAll(Platform& platform, const std::u16string& pattern) {
  // Keyed by name, so an entry listed twice would show up only once here; a size check on the
  // result cannot reveal duplicates.
  std::map<std::u16string, FsFindData> entries;
  FsFindData data;
  FsFindHandle* handle = nullptr;
  FsFindResult result = platform.findFirst(pattern.c_str(), &data, &handle);
  while (result.status == FsFindStatus::Ok) {
    if (std::u16string(data.name) != u"." && std::u16string(data.name) != u"..") entries[data.name] = data;
    result = platform.findNext(handle, &data);
  }
  // Any status but Ok ends the loop, so an error in the middle of a listing is told apart from its
  // regular end here.
  EXPECT_EQ(result.status, FsFindStatus::NoMoreFiles) << narrow(pattern);
  // A search without a match leaves no handle to close.
  if (handle) platform.findClose(handle);
  return entries;
}

class RealPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.ok());
    ASSERT_TRUE(temp.writeFile(u"a.txt", "abc"));
    ASSERT_TRUE(temp.writeFile(u".hidden", "12345"));
    ASSERT_TRUE(temp.makeDir(u"sub"));
    // 70000 does not fit in 16 bits: a size cut to that width would come out as 4464.
    ASSERT_TRUE(temp.writeFile(u"sub\\inner.bin", std::string(70000, 'x')));
  }
  Platform& platform = systemPlatform();
  TempDirectory temp;
};

TEST_F(RealPlatform, ListsEntriesWithAttributesSizesAndTimes) {
  auto entries = listAll(platform, temp.join(u"*"));
  ASSERT_EQ(entries.size(), 3u);
  const FsFindData& file = entries.at(u"a.txt");
  EXPECT_EQ(file.size, 3u);
  EXPECT_EQ(file.attributes & (FS_ATTR_DIRECTORY | FS_ATTR_READONLY | FS_ATTR_REPARSE_POINT), 0u);
  EXPECT_NE(entries.at(u"sub").attributes & FS_ATTR_DIRECTORY, 0u);
  // POSIX names stand in for the hidden attribute (Windows decides by the file's own bit).
  if (!platformIsWindows()) {
    EXPECT_NE(entries.at(u".hidden").attributes & FS_ATTR_HIDDEN, 0u);
  }
  EXPECT_EQ(entries.at(u".hidden").size, 5u);
  // Turns the file time into seconds on the scale of calendarSeconds: one second is 10000000
  // units, so 116444736010000000 gives 1.
  int64_t written = static_cast<int64_t>((file.lastWriteTime - 116444736000000000ULL) / 10000000ULL);
  // A day of slack absorbs clock differences, while a wrong unit or starting point would miss by
  // far more.
  EXPECT_LT(std::llabs(written - platform.calendarSeconds()), 24 * 3600);
  EXPECT_LE(file.creationTime, file.lastWriteTime);
  EXPECT_EQ(listAll(platform, temp.join(u"sub\\*")).at(u"inner.bin").size, 70000u);
}

TEST_F(RealPlatform, PatternsSelectAndMissingDirectoriesFail) {
  auto texts = listAll(platform, temp.join(u"*.txt"));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts.count(u"a.txt"), 1u);
  auto one = listAll(platform, temp.join(u"sub"));  // no wildcard: the entry itself
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NE(one.at(u"sub").attributes & FS_ATTR_DIRECTORY, 0u);

  FsFindData data;
  FsFindHandle* handle = nullptr;
  // An existing directory without a match is an ordinary end, not an error; the missing directory
  // below must answer with a different status and a nonzero code.
  EXPECT_EQ(platform.findFirst(temp.join(u"*.none").c_str(), &data, &handle).status,
            FsFindStatus::NoMoreFiles);
  EXPECT_EQ(handle, nullptr);
  // Windows cannot tell a missing directory from a name its path rules change: Other there.
  FsFindStatus gone = platformIsWindows() ? FsFindStatus::Other : FsFindStatus::NotFound;
  FsFindResult missing = platform.findFirst(temp.join(u"nodir\\*").c_str(), &data, &handle);
  EXPECT_EQ(missing.status, gone);
  EXPECT_NE(missing.code, 0u);
  EXPECT_EQ(handle, nullptr);
  // A file where the directory was is not there as a directory either.
  FsFindResult file = platform.findFirst(temp.join(u"a.txt\\*").c_str(), &data, &handle);
  EXPECT_EQ(file.status, gone) << file.code;
  EXPECT_EQ(handle, nullptr);
}

TEST_F(RealPlatform, FullPathResolvesDotsSeparatorsAndRelativePaths) {
  std::u16string cwd;
  ASSERT_TRUE(platform.currentDirectory(&cwd));
  std::u16string parent = cwd.substr(0, cwd.find_last_of(u'\\'));
  if (parent.size() == 2) parent += u'\\';
  const std::u16string base = temp.path();
  // The paths cover dots in the middle and at the end, doubled separators and names relative to
  // the current directory. This test creates neither "rel" nor "x.txt", so resolving must not
  // require the entries to exist.
  struct Case {
    std::u16string path, expected;
  } cases[] = {
      {base + u"\\sub\\..\\a.txt", base + u"\\a.txt"},
      {base + u"\\.\\sub\\.", base + u"\\sub"},
      {base + u"\\\\sub\\\\inner.bin", base + u"\\sub\\inner.bin"},
      {u".", cwd},
      {u"..", parent},
      {u"rel\\..\\x.txt", cwd + (cwd.back() == u'\\' ? u"" : u"\\") + u"x.txt"},
  };
  for (const Case& c : cases) {
    char16_t out[FS_MAX_PATH] = {};
    ASSERT_TRUE(platform.fullPath(c.path.c_str(), out, FS_MAX_PATH)) << narrow(c.path);
    EXPECT_EQ(std::u16string(out), c.expected) << narrow(c.path);
  }
  // Even "C:\a" needs five units with its terminator, so the path cannot fit; the call must report
  // failure instead of handing back a shortened path.
  char16_t tiny[4];
  EXPECT_FALSE(platform.fullPath(base.c_str(), tiny, 4));
}

TEST_F(RealPlatform, DirectoriesAndFilesChangeAsTheRuntimeSays) {
  std::u16string dir = temp.join(u"made");
  EXPECT_EQ(platform.createDirectory(dir.c_str()), FsCreateDirResult::Created);
  EXPECT_EQ(platform.createDirectory(dir.c_str()), FsCreateDirResult::AlreadyExists);
  EXPECT_EQ(platform.createDirectory(temp.join(u"no\\such\\parent").c_str()), FsCreateDirResult::Failed);
  EXPECT_FALSE(platform.removeDirectory(temp.join(u"sub").c_str()));  // not empty
  EXPECT_TRUE(platform.removeDirectory(dir.c_str()));
  EXPECT_FALSE(platform.removeDirectory(dir.c_str()));

  std::u16string a = temp.join(u"a.txt"), b = temp.join(u"b.txt");
  EXPECT_EQ(platform.renameFile(a.c_str(), b.c_str()), 0);
  // The first call moved the file away, so the same call now finds no source.
  EXPECT_EQ(platform.renameFile(a.c_str(), b.c_str()), ENOENT);
  ASSERT_TRUE(temp.writeFile(u"c.txt", "c"));
  // b.txt exists since the first rename, so the target name is taken.
  int replacing = platform.renameFile(temp.join(u"c.txt").c_str(), b.c_str());  // never replaces
  EXPECT_TRUE(replacing == EACCES || (platformIsWindows() && replacing == EEXIST)) << replacing;
  EXPECT_EQ(platform.removeFile(b.c_str()), 0);
  EXPECT_EQ(platform.removeFile(b.c_str()), ENOENT);
  // A directory must give EACCES on both builds, although unlink on Linux reports EISDIR for one.
  EXPECT_EQ(platform.removeFile(temp.join(u"sub").c_str()), EACCES);
}

TEST_F(RealPlatform, FileStatusGivesRuntimeModeSizeAndTimes) {
  FsFileStatus status;
  ASSERT_TRUE(platform.fileStatus(temp.join(u"sub\\inner.bin").c_str(), &status));
  // The top four bits tell the kind of entry: 0x8000 for this file, 0x4000 for the directory
  // checked further down.
  EXPECT_EQ(status.mode & 0xF000u, 0x8000u);
  EXPECT_EQ(status.mode & 0x0180u, 0x0180u);  // readable and writable by the owner
  EXPECT_EQ(status.size, 70000);
  EXPECT_LT(std::llabs(status.modifiedTime - platform.calendarSeconds()), 24 * 3600);
  char16_t drive = temp.path()[0];
  // The device is the drive's place in the alphabet counted from 0, whichever case the letter has:
  // C: gives 2.
  EXPECT_EQ(status.device, static_cast<uint32_t>((drive >= u'a' ? drive - u'a' : drive - u'A')));
  ASSERT_TRUE(platform.fileStatus(temp.join(u"sub").c_str(), &status));
  EXPECT_EQ(status.mode & 0xF000u, 0x4000u);
  EXPECT_FALSE(platform.fileStatus(temp.join(u"missing").c_str(), &status));
}

TEST_F(RealPlatform, SharedReadOpensFilesOnly) {
  struct Case {
    std::u16string path;
    // The directory needs its own refusal: on Linux a plain fopen for reading succeeds on a
    // directory, and only the read after it fails.
    int error;  // 0: opens
  } cases[] = {{temp.join(u"a.txt"), 0}, {temp.join(u"missing.txt"), ENOENT}, {temp.join(u"sub"), EACCES}};
  for (const Case& c : cases) {
    std::string narrowPath;
    ASSERT_TRUE(platform.toNarrow(c.path.c_str(), &narrowPath));
    errno = 0;
    FILE* file = platform.openSharedRead(narrowPath.c_str());
    if (c.error) {
      EXPECT_EQ(file, nullptr) << narrowPath;
      EXPECT_EQ(errno, c.error) << narrowPath;
      continue;
    }
    ASSERT_NE(file, nullptr) << narrowPath;
    // Zero-filled and larger than the file, so the three bytes read are followed by a terminator
    // and the buffer can be taken as a string.
    char buffer[8] = {};
    EXPECT_EQ(std::fread(buffer, 1, sizeof(buffer), file), 3u);
    EXPECT_EQ(std::string(buffer), "abc");
    std::fclose(file);
  }
}

TEST(RealPlatformText, NarrowAndWideRoundTrip) {
  Platform& platform = systemPlatform();
  // The last text has letters outside ASCII. Only the way there and back is compared, so the test
  // does not fix which narrow encoding is used.
  const std::u16string TEXTS[] = {u"", u"C:\\plain\\a.txt", u"caf\u00E9 \u00FC\u00DF"};
  for (const std::u16string& text : TEXTS) {
    std::string narrowText;
    std::u16string back;
    ASSERT_TRUE(platform.toNarrow(text.c_str(), &narrowText)) << narrow(text);
    ASSERT_TRUE(platform.toWide(narrowText.c_str(), &back)) << narrow(text);
    EXPECT_EQ(back, text) << narrow(text);
  }
  std::string out;
  EXPECT_FALSE(platform.toNarrow(nullptr, &out));
}

TEST(RealPlatformClock, TickCountAdvancesAcrossASleep) {
  Platform& platform = systemPlatform();
  uint32_t before = platform.tickCount();
  platform.sleepMs(100);
  // For example, from 0xFFFFFFF0 to 0x54 the difference is still 100.
  uint32_t elapsed = platform.tickCount() - before;  // unsigned: right across a wrap too
  EXPECT_GE(elapsed, 60u);                           // GetTickCount moves in steps of about 16 ms
  // Catches a counter in a finer unit: 100 ms counted in microseconds would give 100000.
  EXPECT_LT(elapsed, 60000u);
  EXPECT_GT(platform.calendarSeconds(), 1600000000);
}

TEST(RealPlatformDrives, RootsIncludeTheSystemDrive) {
  Platform& platform = systemPlatform();
  std::vector<std::u16string> roots = platform.logicalDriveRoots();
  ASSERT_FALSE(roots.empty());
  EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
  EXPECT_NE(std::find(roots.begin(), roots.end(), u"C:\\"), roots.end());
  if (platformIsWindows()) {  // Wine maps the Unix root as Z:
    EXPECT_NE(std::find(roots.begin(), roots.end(), u"Z:\\"), roots.end());
  }
  for (const std::u16string& root : roots) {
    FsDriveType type = platform.driveType(root.c_str());
    EXPECT_NE(type, FS_DRIVE_NO_ROOT_DIR) << narrow(root);
  }
  // Compares two truth values, so it holds on machines with and without a Q: drive: the type must
  // say "no root" exactly when the list leaves the drive out.
  EXPECT_EQ(platform.driveType(u"Q:\\") == FS_DRIVE_NO_ROOT_DIR,
            std::find(roots.begin(), roots.end(), u"Q:\\") == roots.end());
}

TEST(RealPlatformAccounts, CurrentUserExistsAndOthersDoNot) {
  Platform& platform = systemPlatform();
  std::u16string user;
  ASSERT_TRUE(platform.currentUserName(&user));
  EXPECT_FALSE(user.empty());
  EXPECT_TRUE(platform.lookupAccount(user.c_str()));
  EXPECT_FALSE(platform.lookupAccount(u"no-such-account-fs7q"));
  EXPECT_FALSE(platform.lookupAccount(u""));
}

TEST(RealPlatformAccounts, DirectoryAccessForTheCurrentUser) {
  Platform& platform = systemPlatform();
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  std::u16string user;
  ASSERT_TRUE(platform.currentUserName(&user));
  ASSERT_TRUE(temp.makeDir(u"cache"));
  EXPECT_TRUE(platform.applyDirectoryAccess(temp.join(u"cache").c_str(), user.c_str()));
  // This refused call comes after a successful one, so the write at the end also shows that the
  // failure did not take the owner's access away.
  EXPECT_FALSE(platform.applyDirectoryAccess(temp.join(u"cache").c_str(), u"no-such-account-fs7q"));
  EXPECT_FALSE(platform.applyDirectoryAccess(temp.join(u"missing").c_str(), user.c_str()));
  // The directory stays usable by its owner.
  EXPECT_TRUE(temp.writeFile(u"cache\\f", "x"));
}

TEST(RealPlatformFolders, SystemFoldersAsThisBuildAnswersThem) {
  Platform& platform = systemPlatform();
  std::u16string windows, folder;
  if (platformIsWindows()) {
    ASSERT_TRUE(platform.windowsDirectory(&windows));
    ASSERT_TRUE(platform.folderPath(0x24, &folder));  // CSIDL_WINDOWS
    EXPECT_EQ(narrow(folder), narrow(windows));
    std::u16string system;
    ASSERT_TRUE(platform.systemDirectory(&system));
    // Comparing just the first windows.size() units makes this a prefix check: the system
    // directory must lie under the Windows directory.
    EXPECT_EQ(system.compare(0, windows.size(), windows), 0) << narrow(system);
  } else {
    EXPECT_FALSE(platform.windowsDirectory(&windows));
    EXPECT_FALSE(platform.folderPath(0x24, &folder));
    const char* home = std::getenv("HOME");
    std::u16string expected;
    // Skipped when HOME is unset or has no Windows form, since there is then no path to compare
    // with.
    if (home && windowsFormPath(home, &expected)) {
      ASSERT_TRUE(platform.folderPath(0x28, &folder));  // CSIDL_PROFILE
      EXPECT_EQ(folder, expected);
    }
    EXPECT_TRUE(platform.folderPath(0x26, &folder));  // CSIDL_PROGRAM_FILES
    // Unlike the profile folder, this answer is fixed and does not depend on the environment.
    EXPECT_EQ(folder, u"C:\\usr");
  }
}

TEST(RealPlatformWow64, SixtyFourBitProcessIsNotRedirected) {
  Platform& platform = systemPlatform();
  // Both start with values the checks below do not expect, so a pass shows that the call really
  // wrote them, even where it returns false.
  bool wow64 = true;
  uint32_t error = 99;
  FsWow64Functions functions = platform.wow64Functions();
  if (platformIsWindows()) {
    EXPECT_TRUE(functions.isWow64Process);
    ASSERT_TRUE(platform.isWow64Process(&wow64, &error));
    EXPECT_FALSE(wow64);
  } else {
    EXPECT_FALSE(functions.isWow64Process);
    EXPECT_FALSE(functions.disableRedirection);
    // Where the function does not exist the call returns false, yet still answers "not WOW64" with
    // error 0; a caller can therefore use the outputs without looking at the result first.
    EXPECT_FALSE(platform.isWow64Process(&wow64, &error));
    EXPECT_FALSE(wow64);
    EXPECT_EQ(0u, error);
    EXPECT_FALSE(platform.disableWow64Redirection(&error));
  }
}

TEST(RealPlatformThreads, SlotsAreThreadLocal) {
  Platform& platform = systemPlatform();
  int slot = platform.tlsAlloc();
  ASSERT_GE(slot, 0);
  int marker = 7;
  EXPECT_EQ(platform.tlsGet(slot), nullptr);
  ASSERT_TRUE(platform.tlsSet(slot, &marker));
  EXPECT_EQ(platform.tlsGet(slot), &marker);
  // Starts as the marker, so that null afterwards proves the other thread ran and found its own
  // slot empty.
  void* seenElsewhere = &marker;
  std::thread other([&] { seenElsewhere = platform.tlsGet(slot); });
  // The lambda writes through a reference to a local, so the thread must be finished before the
  // value is read.
  other.join();
  EXPECT_EQ(seenElsewhere, nullptr);
  platform.tlsFree(slot);
  // Allocation answers with 0 or more, so -1 can stand for "no slot" and has to be refused.
  EXPECT_FALSE(platform.tlsSet(-1, &marker));
}

TEST(RealPlatformLibraries, LoadsSystemLibraryAndReportsMissingOnes) {
  const char* library = platformIsWindows() ? "kernel32.dll" : "libc.so.6";
  const char* symbol = platformIsWindows() ? "GetTickCount" : "getpid";
  std::string error;
  FsDynamicLibrary* loaded = loadDynamicLibrary(library, &error);
  ASSERT_NE(loaded, nullptr) << error;
  EXPECT_NE(dynamicLibrarySymbol(loaded, symbol), nullptr);
  // An unknown symbol is answered with null and leaves the library loaded.
  EXPECT_EQ(dynamicLibrarySymbol(loaded, "no_such_symbol_fs7q"), nullptr);
  // Comes after both lookups: the handle and any address taken from it must not be used once the
  // library is freed.
  freeDynamicLibrary(loaded);
  EXPECT_EQ(loadDynamicLibrary("no-such-library-fs7q.so", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

}  // namespace
