// The in-memory machine: its tree and drives, listings with Windows' case rules and junctions,
// the scripted listing faults, the movable clock, file operations and ScopedPlatform.
#include "support/memory_machine.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "support/scoped_platform.h"
#include "support/temp_directory.h"

namespace {

// Exercises a platform kept in memory that stands in for the Windows file system, clock, accounts
// and WOW64 answers. The fixture builds a small tree of drives, files and a junction, and the
// tests then script faults or change state and check the results. Listings go through a helper
// that opens a search, collects names until a call is not Ok, hands back that last result and
// closes the search. The final tests cover directories handed to the real platform, and installing
// a machine as the current platform.
std::vector<std::u16string> names(MemoryMachine& machine, const char16_t* pattern,
                                  FsFindResult* last = nullptr) {
  std::vector<std::u16string> listed;
  FsFindData data;
  FsFindHandle* handle = nullptr;
  FsFindResult result = machine.findFirst(pattern, &data, &handle);
  while (result.status == FsFindStatus::Ok) {
    listed.push_back(data.name);
    result = machine.findNext(handle, &data);
  }
  if (last) *last = result;
  // Runs after a failed search too, so that the tests can expect openListings() to be back at 0.
  machine.findClose(handle);
  return listed;
}

class Machine : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running. The drives are added out of letter
  // order on purpose of the sorted listing test, and the parent C:\Data comes into being with its
  // first file.
  void SetUp() override {
    machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS")
        .addDrive(u"D:", FS_DRIVE_FIXED, u"FAT32")
        .addDrive(u"N:", FS_DRIVE_REMOTE, u"NTFS")
        .addDrive(u"A:", FS_DRIVE_REMOVABLE, u"FAT")
        .addDrive(u"E:", FS_DRIVE_CDROM, nullptr);
    ASSERT_TRUE(
        machine.addFile(u"C:\\Data\\Report.TXT", 1234, FS_ATTR_ARCHIVE | FS_ATTR_HIDDEN, u"REPORT~1.TXT"));
    // 5 * 2^30 bytes, which does not fit in 32 bits, so a truncated size would show.
    ASSERT_TRUE(machine.addFile(u"C:\\Data\\big.bin", 5368709120ULL));
    ASSERT_TRUE(machine.addDir(u"C:\\Data\\Sub", FS_ATTR_DIRECTORY | FS_ATTR_SYSTEM));
    ASSERT_TRUE(machine.addJunction(u"C:\\Link", u"C:\\Data"));
  }
  // Each test gets its own fixture object, so faults, counters and clock changes do not carry
  // over.
  MemoryMachine machine;
};

// Roots are accepted in either case and with or without the backslash. E: shows that a drive can
// exist with no volume information, while the unknown Q: has neither a type nor a file system.
TEST_F(Machine, DrivesOfEveryMediaTypeInLetterOrder) {
  std::vector<std::u16string> roots = machine.logicalDriveRoots();
  EXPECT_EQ(roots, (std::vector<std::u16string>{u"A:\\", u"C:\\", u"D:\\", u"E:\\", u"N:\\"}));
  struct Case {
    const char16_t* root;
    FsDriveType type;
    const char16_t* fileSystem;  // null: no volume information
  } cases[] = {{u"A:\\", FS_DRIVE_REMOVABLE, u"FAT"}, {u"c:\\", FS_DRIVE_FIXED, u"NTFS"},
               {u"D:", FS_DRIVE_FIXED, u"FAT32"},     {u"E:\\", FS_DRIVE_CDROM, nullptr},
               {u"N:\\", FS_DRIVE_REMOTE, u"NTFS"},   {u"Q:\\", FS_DRIVE_NO_ROOT_DIR, nullptr}};
  for (const Case& c : cases) {
    EXPECT_EQ(machine.driveType(c.root), c.type);
    std::u16string name;
    EXPECT_EQ(machine.volumeFileSystem(c.root, &name), c.fileSystem != nullptr);
    if (c.fileSystem) {
      EXPECT_EQ(name, c.fileSystem);
    }
  }
}

TEST_F(Machine, ListsInOrderWithDotsAttributesAndShortNames) {
  FsFindData data;
  FsFindHandle* handle = nullptr;
  ASSERT_EQ(machine.findFirst(u"c:\\DATA\\*", &data, &handle).status, FsFindStatus::Ok);
  // findFirst already delivers an entry, so it must be stored before the loop asks for the next
  // one.
  std::vector<FsFindData> entries{data};
  while (machine.findNext(handle, &data).status == FsFindStatus::Ok) entries.push_back(data);
  machine.findClose(handle);
  // Two dot entries plus the three children made in SetUp.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(std::u16string(entries[0].name), u".");
  EXPECT_EQ(std::u16string(entries[1].name), u"..");
  // Report.TXT precedes big.bin, so the order is not a case-blind alphabetical one.
  EXPECT_EQ(std::u16string(entries[2].name), u"Report.TXT");
  EXPECT_EQ(std::u16string(entries[2].shortName), u"REPORT~1.TXT");
  EXPECT_EQ(entries[2].attributes, FS_ATTR_ARCHIVE | FS_ATTR_HIDDEN);
  EXPECT_EQ(entries[2].size, 1234u);
  EXPECT_EQ(entries[3].size, 5368709120ULL);
  EXPECT_EQ(entries[4].attributes, FS_ATTR_DIRECTORY | FS_ATTR_SYSTEM);
  EXPECT_EQ(machine.openListings(), 0u);

  EXPECT_EQ(names(machine, u"C:\\*"), (std::vector<std::u16string>{u"Data", u"Link"}));  // root: no dots
  EXPECT_EQ(names(machine, u"C:\\data\\*.txt"), (std::vector<std::u16string>{u"Report.TXT"}));
  EXPECT_EQ(names(machine, u"C:\\data\\report.txt"), (std::vector<std::u16string>{u"Report.TXT"}));
  FsFindResult last;
  // A directory that exists but has no matching name ends like a finished listing; a missing
  // directory gives NotFound instead.
  EXPECT_TRUE(names(machine, u"C:\\Data\\*.doc", &last).empty());
  EXPECT_EQ(last.status, FsFindStatus::NoMoreFiles);
  EXPECT_TRUE(names(machine, u"C:\\Missing\\*", &last).empty());
  EXPECT_EQ(last.status, FsFindStatus::NotFound);
  EXPECT_EQ(last.code, 3u);
}

TEST_F(Machine, JunctionsAreReparsePointsThatListTheirTarget) {
  // Without a wildcard the pattern names the junction itself, so the one entry is the link with
  // its reparse attribute. Only a path that goes on below the link reaches the target.
  auto root = names(machine, u"C:\\Link");
  ASSERT_EQ(root.size(), 1u);
  FsFindData data;
  FsFindHandle* handle = nullptr;
  ASSERT_EQ(machine.findFirst(u"C:\\Link", &data, &handle).status, FsFindStatus::Ok);
  machine.findClose(handle);
  EXPECT_EQ(data.attributes, FS_ATTR_DIRECTORY | FS_ATTR_REPARSE_POINT);
  EXPECT_EQ(names(machine, u"C:\\Link\\*.bin"), (std::vector<std::u16string>{u"big.bin"}));
  FsFileStatus status;
  EXPECT_TRUE(machine.fileStatus(u"C:\\Link\\Sub", &status));
  // The junction points at itself, so following it would go on without end; the listing must give
  // up with NotFound.
  ASSERT_TRUE(machine.addJunction(u"C:\\Loop", u"C:\\Loop"));
  FsFindResult last;
  EXPECT_TRUE(names(machine, u"C:\\Loop\\*", &last).empty());  // a loop ends, it does not hang
  EXPECT_EQ(last.status, FsFindStatus::NotFound);
}

// Each script runs before one listing of C:\Data, and the table gives the names collected up to
// the fault. Failing call 2 lets findFirst deliver "." and breaks the first findNext. Failing
// after 3 entries lets both dots and Report.TXT through.
TEST_F(Machine, ScriptedListingFaults) {
  struct Case {
    const char* label;
    void (*script)(MemoryMachine&);
    std::vector<std::u16string> listed;
    FsFindStatus end;
    uint32_t code;
  } cases[] = {
      {"second call shares",
       [](MemoryMachine& m) { m.failListingCall(2); },
       {u"."},
       FsFindStatus::SharingViolation,
       32},
      {"first call fails",
       [](MemoryMachine& m) { m.failListingCall(1, FsFindStatus::Other, 59); },
       {},
       FsFindStatus::Other,
       59},
      {"directory shares",
       [](MemoryMachine& m) { m.shareViolations(u"c:\\data\\", 1); },
       {},
       FsFindStatus::SharingViolation,
       32},
      {"mid-directory failure",
       [](MemoryMachine& m) { m.failListingAfter(u"C:\\Data", 3, 1117); },
       {u".", u"..", u"Report.TXT"},
       FsFindStatus::Other,
       1117},
      {"denied", [](MemoryMachine& m) { m.denyListing(u"C:\\Data"); }, {}, FsFindStatus::Other, 5},
      {"other directory unaffected",
       [](MemoryMachine& m) { m.failListingAfter(u"C:\\Data\\Sub", 0, 1); },
       {u".", u"..", u"Report.TXT", u"big.bin", u"Sub"},
       FsFindStatus::NoMoreFiles,
       18},
  };
  for (const Case& c : cases) {
    // A new machine for each case, because listing calls are numbered over the life of a machine
    // and leftover faults would reach the next case.
    MemoryMachine fresh;
    fresh.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    fresh.addFile(u"C:\\Data\\Report.TXT", 1);
    fresh.addFile(u"C:\\Data\\big.bin", 2);
    fresh.addDir(u"C:\\Data\\Sub");
    c.script(fresh);
    FsFindResult last;
    EXPECT_EQ(names(fresh, u"C:\\Data\\*", &last), c.listed) << c.label;
    EXPECT_EQ(last.status, c.end) << c.label;
    EXPECT_EQ(last.code, c.code) << c.label;
    // A listing broken off by a fault must still release its handle.
    EXPECT_EQ(fresh.openListings(), 0u) << c.label;
  }
}

TEST_F(Machine, SharingViolationsPassAfterTheirCountAndCallsAreCounted) {
  // The count is used up by attempts to open the listing: two calls are refused and the third runs
  // to its end.
  machine.shareViolations(u"C:\\Data", 2);
  FsFindResult last;
  names(machine, u"C:\\Data\\*", &last);
  EXPECT_EQ(last.status, FsFindStatus::SharingViolation);
  names(machine, u"C:\\Data\\*", &last);
  EXPECT_EQ(last.status, FsFindStatus::SharingViolation);
  EXPECT_EQ(names(machine, u"C:\\Data\\*", &last).size(), 5u);
  EXPECT_EQ(last.status, FsFindStatus::NoMoreFiles);
  EXPECT_EQ(machine.listingCalls(), 2u + 6u);  // two refused findFirst, then first + 4 next + end
}

TEST_F(Machine, ClockMovesOnlyWhenTheTestOrASleepMovesIt) {
  // The tick count starts 256 ms below the 32-bit wrap, so sleeping 2000 ms leaves it at 1744.
  // Calendar seconds are set apart from it and do not wrap.
  machine.setClock(1000, 0xFFFFFF00u);
  EXPECT_EQ(machine.calendarSeconds(), 1000);
  EXPECT_EQ(machine.tickCount(), 0xFFFFFF00u);
  EXPECT_EQ(machine.tickCount(), 0xFFFFFF00u);
  machine.sleepMs(2000);
  EXPECT_EQ(machine.calendarSeconds(), 1002);
  EXPECT_EQ(machine.tickCount(), 0xFFFFFF00u + 2000u);  // wrapped past zero
  // Milliseconds short of a full second are kept: 999 changes nothing in the calendar, and the
  // next 1 completes the second.
  machine.advanceMs(999);
  EXPECT_EQ(machine.calendarSeconds(), 1002);
  machine.advanceMs(1);
  EXPECT_EQ(machine.calendarSeconds(), 1003);
  // Counts the sleep alone; the 1000 ms moved by advanceMs are not part of it.
  EXPECT_EQ(machine.sleptMs(), 2000u);
  EXPECT_EQ(machine.sleepCalls(), 1u);
  // From here each reading moves the counter by 10. The unsigned difference stays right even
  // across a wrap.
  machine.setTickStep(10);
  uint32_t first = machine.tickCount();
  EXPECT_EQ(machine.tickCount() - first, 10u);
}

TEST_F(Machine, PathsAndFilesBehaveAsTheRuntime) {
  // Gives the relative paths below their base, so "new" becomes C:\Data\new.
  machine.setCurrentDirectoryPath(u"C:\\Data");
  char16_t out[FS_MAX_PATH];
  ASSERT_TRUE(machine.fullPath(u"Sub\\..\\x", out, FS_MAX_PATH));
  EXPECT_EQ(std::u16string(out), u"C:\\Data\\x");
  // The result C:\Data\Sub needs 11 units and a terminator, so a buffer of 5 is refused rather
  // than filled with a cut path.
  EXPECT_FALSE(machine.fullPath(u"Sub", out, 5));

  EXPECT_EQ(machine.createDirectory(u"new"), FsCreateDirResult::Created);
  // The same directory in another case, which also proves where the relative name went.
  EXPECT_EQ(machine.createDirectory(u"C:\\Data\\NEW"), FsCreateDirResult::AlreadyExists);
  // Missing parents are not created here, unlike with addDir and addFile.
  EXPECT_EQ(machine.createDirectory(u"C:\\no\\parent"), FsCreateDirResult::Failed);
  EXPECT_EQ(machine.createDirectory(u"Q:\\x"), FsCreateDirResult::Failed);
  EXPECT_FALSE(machine.removeDirectory(u"C:\\Data"));  // not empty
  EXPECT_TRUE(machine.removeDirectory(u"C:\\Data\\new"));

  // Renaming does not overwrite an existing file; replaceFile is the call that does.
  EXPECT_EQ(machine.renameFile(u"C:\\Data\\big.bin", u"C:\\Data\\Report.txt"), EACCES);
  // Must come before the next check, which relies on the source being gone.
  EXPECT_EQ(machine.renameFile(u"C:\\Data\\big.bin", u"C:\\Data\\Sub\\moved.bin"), 0);
  EXPECT_EQ(machine.renameFile(u"C:\\Data\\big.bin", u"C:\\Data\\again.bin"), ENOENT);
  // A directory cannot be moved into its own subtree.
  EXPECT_EQ(machine.renameFile(u"C:\\Data", u"C:\\Data\\Sub\\inside"), EACCES);
  EXPECT_TRUE(machine.exists(u"c:\\data\\sub\\MOVED.BIN"));
  // Directories and read-only files are both refused with EACCES, while a file already removed
  // gives ENOENT.
  EXPECT_EQ(machine.removeFile(u"C:\\Data\\Sub"), EACCES);
  ASSERT_TRUE(machine.addFile(u"C:\\Data\\ro.txt", 1, FS_ATTR_READONLY));
  EXPECT_EQ(machine.removeFile(u"C:\\Data\\ro.txt"), EACCES);
  EXPECT_EQ(machine.removeFile(u"C:\\Data\\Sub\\moved.bin"), 0);
  EXPECT_EQ(machine.removeFile(u"C:\\Data\\Sub\\moved.bin"), ENOENT);
  EXPECT_FALSE(machine.addDir(u"C:\\Data\\ro.txt\\below"));  // a file is in the way
  EXPECT_FALSE(machine.addFile(u"C:\\Data", 1));             // so is a directory
  EXPECT_FALSE(machine.addFile(u"C:\\", 1));                 // and a drive root
  EXPECT_FALSE(machine.addFile(u"Q:\\x", 1));                // an unknown drive has nothing
}

TEST_F(Machine, FileStatusAndSharedReading) {
  ASSERT_TRUE(machine.addFile(u"D:\\prog.EXE", 10, FS_ATTR_READONLY));
  ASSERT_TRUE(machine.addFileContent(u"D:\\text.txt", "hello"));
  // The last value lies 50000000 ticks of 100 ns after the Unix epoch, which is the modified time
  // of 5 seconds expected below.
  ASSERT_TRUE(machine.setTimes(u"D:\\text.txt", 116444736000000000ULL, 116444736000000000ULL,
                               116444736000000000ULL + 50000000ULL));
  struct Case {
    const char16_t* path;
    uint32_t mode;
    int64_t size;
  } cases[] = {{u"D:\\prog.exe", 0x8000 | 0x16D, 10},  // read + execute, no write
               {u"D:\\text.txt", 0x8000 | 0x1B6, 5},
               {u"C:\\Data", 0x4000 | 0x1FF, 0}};
  // In octal the permission parts are 555, 666 and 777: the read-only attribute takes away the
  // write bits, and a plain text file gets no execute bits.
  for (const Case& c : cases) {
    FsFileStatus status;
    ASSERT_TRUE(machine.fileStatus(c.path, &status));
    EXPECT_EQ(status.mode, c.mode);
    EXPECT_EQ(status.size, c.size);
  }
  FsFileStatus status;
  ASSERT_TRUE(machine.fileStatus(u"D:\\text.txt", &status));
  EXPECT_EQ(status.modifiedTime, 5);
  // The drive letter counted from A as 0, which makes D: 3.
  EXPECT_EQ(status.device, 3u);

  FILE* file = machine.openSharedRead("D:\\TEXT.txt");
  ASSERT_NE(file, nullptr);
  // Zero-filled, so the 5 bytes read are followed by a terminator and can be turned into a string.
  char buffer[16] = {};
  EXPECT_EQ(std::fread(buffer, 1, sizeof(buffer), file), 5u);
  EXPECT_EQ(std::string(buffer), "hello");
  std::fclose(file);
  struct OpenCase {
    const char* path;
    int error;
  } failures[] = {{"D:\\none", ENOENT}, {"C:\\Data", EACCES}, {"D:\\prog.exe", ENOENT}};
  // prog.exe exists but was added with a size and no content, so opening it fails with ENOENT
  // although its status can be read.
  for (const OpenCase& c : failures) {
    errno = 0;
    EXPECT_EQ(machine.openSharedRead(c.path), nullptr) << c.path;
    EXPECT_EQ(errno, c.error) << c.path;
  }
  // The same file opened above, so the failure comes from the script. The last case left errno at
  // ENOENT, so EACCES has to come from this call.
  ASSERT_TRUE(machine.setOpenError(u"D:\\text.txt", EACCES));
  EXPECT_EQ(machine.openSharedRead("D:\\text.txt"), nullptr);
  EXPECT_EQ(errno, EACCES);
}

TEST_F(Machine, IdentityFoldersAndWow64AreScripted) {
  std::u16string text;
  ASSERT_TRUE(machine.currentUserName(&text));
  EXPECT_EQ(text, u"user1");
  EXPECT_TRUE(machine.lookupAccount(u"USER1"));
  EXPECT_FALSE(machine.lookupAccount(u"SYSTEM"));
  // An account is unknown until it is added, and lookups ignore case.
  machine.addAccount(u"SYSTEM");
  EXPECT_TRUE(machine.lookupAccount(u"system"));
  // A null name makes the query fail, but the account user1 stays known, as the access check below
  // needs.
  machine.setUserName(nullptr);
  EXPECT_FALSE(machine.currentUserName(&text));

  EXPECT_TRUE(machine.applyDirectoryAccess(u"C:\\Data", u"user1"));
  EXPECT_FALSE(machine.applyDirectoryAccess(u"C:\\Data", u"nobody"));
  EXPECT_FALSE(machine.applyDirectoryAccess(u"C:\\Missing", u"user1"));
  auto grants = machine.accessGrants();
  // The two refused calls leave no record.
  ASSERT_EQ(grants.size(), 1u);
  EXPECT_EQ(grants[0].first, u"C:\\Data");

  EXPECT_FALSE(machine.folderPath(0x24, &text));
  machine.setFolder(0x24, u"C:\\Windows");
  // The added 0x8000 flag does not change which folder is looked up.
  ASSERT_TRUE(machine.folderPath(0x24 | 0x8000, &text));
  EXPECT_EQ(text, u"C:\\Windows");
  // The folder set above does not answer this query, which has a value of its own.
  EXPECT_FALSE(machine.windowsDirectory(&text));

  bool wow64 = true;
  // A start value other than 0 shows that an unavailable query writes the error rather than
  // leaving it alone.
  uint32_t error = 99;
  EXPECT_FALSE(machine.wow64Functions().isWow64Process);
  EXPECT_FALSE(machine.isWow64Process(&wow64, &error));
  EXPECT_EQ(0u, error);
  machine.setWow64(true, true, true);
  ASSERT_TRUE(machine.isWow64Process(&wow64, &error));
  EXPECT_TRUE(wow64);
  EXPECT_TRUE(machine.disableWow64Redirection(&error));
  EXPECT_EQ(machine.disableRedirectionCalls(), 1u);
  // The query and the switch fail independently. A switch that fails still counts as called, which
  // makes the total 2; one that is not available adds nothing.
  machine.setWow64Errors(/*queryError=*/31, /*disableError=*/5);
  EXPECT_FALSE(machine.isWow64Process(&wow64, &error));
  EXPECT_EQ(31u, error);
  EXPECT_FALSE(machine.disableWow64Redirection(&error));
  EXPECT_EQ(5u, error);
  machine.setWow64Functions(true, false);
  EXPECT_FALSE(machine.wow64Functions().disableRedirection);
  EXPECT_FALSE(machine.disableWow64Redirection(&error));
  EXPECT_EQ(2u, machine.disableRedirectionCalls()) << "a missing switch is not called";

  // A refused allocation returns a negative index and takes no slot, so the count is 1 after the
  // next success.
  machine.setTlsExhausted(true);
  EXPECT_LT(machine.tlsAlloc(), 0);
  machine.setTlsExhausted(false);
  int slot = machine.tlsAlloc();
  ASSERT_GE(slot, 0);
  EXPECT_EQ(machine.tlsSlotsInUse(), 1u);
  machine.tlsFree(slot);
  EXPECT_EQ(machine.tlsSlotsInUse(), 0u);
}

TEST_F(Machine, PassThroughDirectoriesReachTheRealPlatform) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.writeFile(u"real.txt", "on disk"));
  machine.passThrough(temp.path());
  Platform& real = systemPlatform();

  // The listing is served by the real platform, so the machine's own counters stay at 0.
  EXPECT_EQ(names(machine, temp.join(u"*.txt").c_str()), (std::vector<std::u16string>{u"real.txt"}));
  EXPECT_EQ(machine.listingCalls(), 0u);
  EXPECT_EQ(machine.openListings(), 0u);
  std::string machineNative, realNative;
  ASSERT_TRUE(machine.nativePath(temp.join(u"real.txt").c_str(), &machineNative));
  ASSERT_TRUE(real.nativePath(temp.join(u"real.txt").c_str(), &realNative));
  EXPECT_EQ(machineNative, realNative);
  std::string narrowPath;
  ASSERT_TRUE(machine.toNarrow(temp.join(u"real.txt").c_str(), &narrowPath));
  FILE* file = machine.openSharedRead(narrowPath.c_str());
  ASSERT_NE(file, nullptr);
  char buffer[16] = {};
  EXPECT_EQ(std::fread(buffer, 1, sizeof(buffer), file), 7u);
  std::fclose(file);

  EXPECT_EQ(machine.createDirectory(temp.join(u"made").c_str()), FsCreateDirResult::Created);
  FsFileStatus status;
  EXPECT_TRUE(real.fileStatus(temp.join(u"made").c_str(), &status));
  ASSERT_TRUE(temp.writeFile(u"new.txt", "new"));
  // Both files lie in the directory passed through, so the disk changes: real.txt goes from 7
  // bytes to the 3 of the new content.
  EXPECT_EQ(machine.replaceFile(temp.join(u"new.txt").c_str(), temp.join(u"real.txt").c_str()), 0);
  ASSERT_TRUE(real.fileStatus(temp.join(u"real.txt").c_str(), &status));
  EXPECT_EQ(status.size, 3);
  // A rename cannot cross between the memory tree and the disk, just as between two volumes.
  EXPECT_EQ(machine.renameFile(u"C:\\Data\\big.bin", temp.join(u"big.bin").c_str()), EXDEV);
  EXPECT_TRUE(machine.exists(u"C:\\Data\\big.bin"));  // the memory tree is untouched
  // A sibling whose name merely begins with the directory's name stays in memory.
  std::u16string sibling = temp.path() + u"x\\mem.txt";
  std::u16string drive = sibling.substr(0, 2);
  // The temporary directory may lie on a drive the fixture does not have, and addFile needs the
  // drive to exist.
  if (machine.driveType(drive.c_str()) == FS_DRIVE_NO_ROOT_DIR)
    machine.addDrive(drive.c_str(), FS_DRIVE_FIXED, u"NTFS");
  ASSERT_TRUE(machine.addFile(sibling.c_str(), 42));
  ASSERT_TRUE(machine.fileStatus(sibling.c_str(), &status));
  EXPECT_EQ(status.size, 42);
  // Proves that the file was not written to disk.
  EXPECT_FALSE(real.fileStatus(sibling.c_str(), &status));
}

TEST_F(Machine, LongPathsExistButNamesStayWithinAVolumesLimit) {
  // Two names of 200 make a path that is too long while each name is allowed; 255 is the longest
  // name accepted and 256 the first refused.
  const std::u16string name200(200, u'n'), name255(255, u'm'), name256(256, u'x');
  std::u16string deep = u"C:\\" + name200 + u"\\" + name200;  // 405 units in all
  ASSERT_TRUE(machine.addFile((deep + u"\\f.txt").c_str(), 7));
  EXPECT_EQ(names(machine, (deep + u"\\*.txt").c_str()), (std::vector<std::u16string>{u"f.txt"}));
  EXPECT_TRUE(machine.addFile((u"C:\\" + name255).c_str(), 1));
  EXPECT_EQ(names(machine, (u"C:\\" + name255).c_str()), (std::vector<std::u16string>{name255}));
  EXPECT_FALSE(machine.addFile((u"C:\\" + name256).c_str(), 1));
  // The limit holds for each part of a path, not just the last one.
  EXPECT_FALSE(machine.addDir((u"C:\\" + name256 + u"\\below").c_str()));
  EXPECT_EQ(machine.createDirectory((u"C:\\" + name256).c_str()), FsCreateDirResult::Failed);
  char16_t out[FS_MAX_PATH];
  // The path exists in the tree, but it does not fit in a buffer of FS_MAX_PATH units.
  EXPECT_FALSE(machine.fullPath(deep.c_str(), out, FS_MAX_PATH));
}

TEST_F(Machine, ReplaceFileInMemory) {
  ASSERT_TRUE(machine.addFileContent(u"C:\\Data\\new.dat", "new"));
  // Unlike renameFile, this overwrites the target: big.bin takes the 3 bytes of new.dat, and the
  // source name disappears.
  EXPECT_EQ(machine.replaceFile(u"C:\\Data\\new.dat", u"C:\\Data\\big.bin"), 0);
  FsFileStatus status;
  ASSERT_TRUE(machine.fileStatus(u"C:\\Data\\big.bin", &status));
  EXPECT_EQ(status.size, 3);
  EXPECT_FALSE(machine.exists(u"C:\\Data\\new.dat"));
  EXPECT_EQ(machine.replaceFile(u"C:\\Data\\new.dat", u"C:\\Data\\big.bin"), ENOENT);
  EXPECT_EQ(machine.replaceFile(u"C:\\Data\\big.bin", u"C:\\Data\\Sub"), EACCES);
}

TEST_F(Machine, PrivateFoldersFilesAndTreeRemoval) {
  // A null account means the current user, as the recorded grant shows. The repeated call and the
  // unknown account add no grant.
  EXPECT_EQ(machine.createPrivateDirectory(u"C:\\Data\\__user1", nullptr), FsCreateDirResult::Created);
  EXPECT_EQ(machine.createPrivateDirectory(u"C:\\Data\\__user1", nullptr), FsCreateDirResult::AlreadyExists);
  EXPECT_EQ(machine.createPrivateDirectory(u"C:\\Data\\__x", u"nobody"), FsCreateDirResult::Failed);
  auto grants = machine.accessGrants();
  ASSERT_EQ(grants.size(), 1u);
  EXPECT_EQ(grants[0], std::make_pair(std::u16string(u"C:\\Data\\__user1"), std::u16string(u"user1")));

  ASSERT_TRUE(machine.addFile(u"C:\\Data\\file.txt", 3));
  ASSERT_TRUE(machine.addJunction(u"C:\\Data\\jump", u"C:\\Data\\__user1"));
  // The junction made above leads to this folder, yet it must be reported as Link and not with its
  // target's problem, so the check does not follow links.
  machine.setFolderProblem(u"C:\\Data\\__user1", FsFolderProblem::OthersCanWrite);
  const struct {
    const char16_t* path;
    FsFolderProblem problem;
  } cases[] = {
      {u"C:\\Data", FsFolderProblem::None},
      {u"C:\\Data\\__user1", FsFolderProblem::OthersCanWrite},
      {u"C:\\Data\\file.txt", FsFolderProblem::NotAFolder},
      {u"C:\\Data\\jump", FsFolderProblem::Link},
      {u"C:\\Data\\missing", FsFolderProblem::Missing},
  };
  for (const auto& c : cases) EXPECT_EQ(machine.checkPrivateFolder(c.path).problem, c.problem);

  FILE* file = machine.createPrivateFile(u"C:\\Data\\log.txt", true);
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  EXPECT_TRUE(machine.exists(u"C:\\Data\\log.txt"));
  errno = 0;
  // Creating through a link is refused with ELOOP.
  EXPECT_EQ(machine.createPrivateFile(u"C:\\Data\\jump", false), nullptr);
  EXPECT_EQ(errno, ELOOP);

  // Lies behind the junction, so it would vanish if deleteTree followed the link.
  ASSERT_TRUE(machine.addFile(u"C:\\Data\\__user1\\kept.txt", 1));
  EXPECT_FALSE(machine.deleteTree(u"C:\\Data\\jump"));  // a junction as the tree is not touched
  EXPECT_TRUE(machine.exists(u"C:\\Data\\__user1\\kept.txt"));
  // The tree goes as a whole, with its non-empty folders and the junction inside it.
  EXPECT_TRUE(machine.deleteTree(u"C:\\Data"));
  EXPECT_FALSE(machine.exists(u"C:\\Data"));
}

TEST(ScopedPlatformTest, InstallsAndRestores) {
  Platform* before = &currentPlatform();
  // Declared outside the blocks, so both machines outlive the scopes that install them.
  MemoryMachine outer, inner;
  {
    ScopedPlatform useOuter(outer);
    EXPECT_EQ(&currentPlatform(), &outer);
    {
      ScopedPlatform useInner(inner);
      EXPECT_EQ(&currentPlatform(), &inner);
    }
    // Scopes nest like a stack: the inner one puts back the machine it found, not the system
    // platform.
    EXPECT_EQ(&currentPlatform(), &outer);
  }
  EXPECT_EQ(&currentPlatform(), before);
  // Holds only if no earlier test in this process left a machine installed.
  EXPECT_EQ(&currentPlatform(), &systemPlatform());
}

}  // namespace
