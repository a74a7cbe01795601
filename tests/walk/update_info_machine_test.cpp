// Tests of FsFileInfo::updateInfo over the in-memory machine: the full path, the FAT branch
// (file status), the listing branch, failures and the process-wide drive list.
#include <gtest/gtest.h>

#include <string>

#include "fileinfo_machine.h"
#include "host/standin/cclog/host_logger.h"
#include "support/scoped_platform.h"
#include "walk/fs_fileinfo.h"

namespace {

// Checks how a record reads one file's facts from the platform, either when updateInfo is called
// or when a getter needs a field that is not yet known. The fixture tests install an in-memory
// machine, give a record its directory and name, trigger the read and check the fields, the
// listing calls or the log. A drive listed as FAT is read through the file status and other drives
// through a directory listing, so the listing count and the link count (1 or 0) tell which branch
// ran. The drive list behind that choice lives as long as the process and is shared by tests with
// different machines.
constexpr int64_t CREATED = 1600000000;
// The three times differ, so a field filled from the wrong one fails its test.
constexpr int64_t ACCESSED = 1650000000;
constexpr int64_t WRITTEN = 1700000000;

class UpdateInfoTest : public ::testing::Test {
 protected:
  UpdateInfoTest() : scoped_(machine_) {
    addFileInfoDrives(machine_);
    addTimedFile(u"C:\\Data\\a.txt", 10, FS_ATTR_ARCHIVE);
    addTimedFile(u"C:\\Data\\big.iso", 5368709120ULL, FS_ATTR_ARCHIVE);
    addTimedFile(u"C:\\Data\\SETUP.EXE", 7, FS_ATTR_READONLY | FS_ATTR_HIDDEN);
    addTimedFile(u"D:\\Docs\\ro.txt", 3, FS_ATTR_READONLY);
    addTimedFile(u"D:\\Docs\\rw.txt", 4, FS_ATTR_ARCHIVE);
    addTimedFile(u"D:\\Docs\\run.exe", 5, FS_ATTR_ARCHIVE);
    addTimedFile(u"E:\\x.txt", 6, FS_ATTR_ARCHIVE);
    addTimedFile(u"X:\\y.txt", 8, FS_ATTR_ARCHIVE);
  }

  // Must return void, because ASSERT_TRUE returns from the function it stands in, which a
  // constructor does not allow. A failed assertion ends this call alone: the constructor goes on
  // with the next file.
  void addTimedFile(const char16_t* path, uint64_t size, uint32_t attributes) {
    ASSERT_TRUE(machine_.addFile(path, size, attributes));
    ASSERT_TRUE(machine_.setTimes(path, fileTimeOf(CREATED), fileTimeOf(ACCESSED), fileTimeOf(WRITTEN)));
  }

  MemoryMachine machine_;

 private:
  // Declared after machine_, so it is constructed over a finished machine and destroyed before
  // that machine is.
  ScopedPlatform scoped_;
};

struct PathCase {
  const char16_t* directory;
  const char16_t* name;
  uint64_t size;
};

TEST_F(UpdateInfoTest, FullPathIsDirectoryBackslashAndName) {
  const PathCase cases[] = {
      {u"C:\\Data\\", u"a.txt", 10},               // the walk's form, with a trailing backslash
      {u"C:\\Data", u"a.txt", 10},                 // a backslash is added
      {u"", u"C:\\Data\\a.txt", 10},               // an empty directory: the name alone
      {u"c:\\data\\", u"BIG.ISO", 5368709120ULL},  // names are looked up without regard to case
  };
  for (const PathCase& c : cases) {
    FsFileInfo info;
    info.setDirectory(c.directory);
    info.setFileName(c.name);
    EXPECT_TRUE(info.updateInfo());
    EXPECT_EQ(c.size, info.storedSize());
    EXPECT_EQ(FSINFO_ALL, info.knownBits());
    EXPECT_FALSE(info.failed());
  }
}

TEST_F(UpdateInfoTest, ListingBranchFillsEveryField) {
  FsFileInfo info;
  info.setDirectory(u"C:\\Data\\");
  info.setFileName(u"big.iso");
  unsigned callsBefore = machine_.listingCalls();
  ASSERT_TRUE(info.updateInfo());
  EXPECT_EQ(callsBefore + 1, machine_.listingCalls());
  EXPECT_EQ(0u, machine_.openListings());
  EXPECT_EQ(5368709120ULL, info.getSize());
  EXPECT_EQ(0x21B6u, info.getMode());
  // Drive numbers count from A: as 0, so C: gives 2 and D: gives 3.
  EXPECT_EQ(2, info.getDrive());
  EXPECT_EQ(ACCESSED, info.getAccessTime());
  EXPECT_EQ(CREATED, info.getCreationTime());
  EXPECT_EQ(WRITTEN, info.getModificationTime());
  // The listing has no value for these four, yet they count as known, with 0. Were they left
  // unknown, each getter would start another read and the listing count checked last would grow.
  EXPECT_EQ(0, info.getLinkCount());
  EXPECT_EQ(0, info.getGroup());
  EXPECT_EQ(0, info.getUser());
  EXPECT_EQ(0, info.getInode());
  EXPECT_EQ(callsBefore + 1, machine_.listingCalls());  // complete: no getter reads again
}

TEST_F(UpdateInfoTest, ListingBranchModeIsTheListingModeWord) {
  FsFileInfo info;
  info.setDirectory(u"C:\\Data\\");
  info.setFileName(u"SETUP.EXE");
  // No updateInfo call comes first: getMode finds the mode unknown and reads the file itself. The
  // parts combine to 0xAADA; 0x248 goes with the executable name, and 0x92 stands where a writable
  // file has 0x1B6.
  EXPECT_EQ(0x2000u | 0x8000u | 0x800u | 0x92u | 0x248u, info.getMode());
}

TEST_F(UpdateInfoTest, KnownFieldsKeepTheirValues) {
  FsFileInfo info;
  info.setDirectory(u"C:\\Data\\");
  info.setFileName(u"a.txt");
  // A setter marks its field known, and a read fills only what is still unknown. The file's own
  // mode and write time are therefore dropped, while its size and access time are taken over.
  info.setMode(0x1234);
  info.setModificationTime(42);
  ASSERT_TRUE(info.updateInfo());
  EXPECT_EQ(0x1234u, info.getMode());
  EXPECT_EQ(42, info.getModificationTime());
  EXPECT_EQ(10u, info.getSize());
  EXPECT_EQ(ACCESSED, info.getAccessTime());
}

struct FatCase {
  const char16_t* name;
  uint32_t mode;
};

TEST_F(UpdateInfoTest, FatBranchTakesTheFileStatus) {
  // The executable gets just 0x08 on top of 0x21B6 here, while the listing branch adds 0x248, so
  // the mode word also depends on the branch.
  const FatCase cases[] = {
      {u"ro.txt", 0x2092},   // read-only regular file
      {u"rw.txt", 0x21B6},   // writable
      {u"run.exe", 0x21BE},  // executable by the file status
  };
  for (const FatCase& c : cases) {
    FsFileInfo info;
    info.setDirectory(u"D:\\Docs\\");
    info.setFileName(c.name);
    unsigned callsBefore = machine_.listingCalls();
    ASSERT_TRUE(info.updateInfo());
    EXPECT_EQ(callsBefore, machine_.listingCalls());  // no listing on FAT
    EXPECT_EQ(c.mode, info.getMode());
    EXPECT_EQ(3, info.getDrive());
    EXPECT_EQ(1, info.getLinkCount());
    EXPECT_EQ(ACCESSED, info.getAccessTime());
    EXPECT_EQ(CREATED, info.getCreationTime());
    EXPECT_EQ(WRITTEN, info.getModificationTime());
  }
}

struct BranchCase {
  const char16_t* directory;
  const char16_t* name;
  bool fat;
};

TEST_F(UpdateInfoTest, FatIsToldByDriveAndFileSystemWithoutRegardToCase) {
  const BranchCase cases[] = {
      {u"e:\\", u"x.txt", true},  // lower-case drive, file system "fat"
      {u"d:\\docs", u"rw.txt", true},
      {u"X:\\", u"y.txt", false},  // exFAT does not begin with "fat"
      {u"C:\\Data\\", u"a.txt", false},
  };
  for (const BranchCase& c : cases) {
    FsFileInfo info;
    info.setDirectory(c.directory);
    info.setFileName(c.name);
    unsigned callsBefore = machine_.listingCalls();
    ASSERT_TRUE(info.updateInfo());
    EXPECT_EQ(c.fat ? callsBefore : callsBefore + 1, machine_.listingCalls());
    EXPECT_EQ(c.fat ? 1 : 0, info.getLinkCount());
  }
}

struct FailureCase {
  const char16_t* directory;
  const char16_t* name;
  const char* message;
};

TEST_F(UpdateInfoTest, UnreadableFilesSetTheFailedFlag) {
  // Each case stops at a different step: no drive letter to look up, no file status, no listing.
  const FailureCase cases[] = {
      {u"\\\\server\\share\\", u"a.txt",
       "FsFileInfo::updateInfo - drive specification not found on '\\\\server\\share\\a.txt' path"},
      {u"D:\\Docs\\", u"none.txt",
       "FsFileInfo::updateInfo - [FAT] stat(...) on 'D:\\Docs\\none.txt' path failed!"},
      {u"C:\\Data\\", u"none.txt",
       "FsFileInfo::updateInfo - [NTFS] invalid file handle. Error 2 opening 'C:\\Data\\none.txt' path"},
  };
  for (const FailureCase& c : cases) {
    HostLogCapture capture;
    FsFileInfo info;
    info.setDirectory(c.directory);
    info.setFileName(c.name);
    // One field is known before the read. A failed read must neither overwrite it nor mark others
    // known, so knownBits stays at the size alone.
    info.setSize(99);
    EXPECT_FALSE(info.updateInfo());
    EXPECT_TRUE(info.failed());
    EXPECT_EQ(FSINFO_SIZE, info.knownBits());
    EXPECT_EQ(1u, countLinesContaining(capture.text(), c.message)) << capture.text();
    // A getter of an unknown field tries again and answers the field as it stands; one of a
    // known field reads nothing.
    EXPECT_EQ(0u, info.getMode());
    EXPECT_EQ(99u, info.getSize());
    EXPECT_EQ(2u, countLinesContaining(capture.text(), c.message)) << capture.text();
  }
  EXPECT_EQ(0u, machine_.openListings());
}

TEST_F(UpdateInfoTest, ListingTimesAreTruncatedTowardZero) {
  // File times count units of 100 ns, so 15000000 units are 1.5 s. Cutting -1.5 toward zero gives
  // -1, where rounding down would give -2.
  const struct {
    uint64_t fileTime;
    int64_t seconds;
  } cases[] = {
      {116444736000000000ULL, 0},                                  // 1970-01-01 00:00:00 UTC
      {116444736000000000ULL - 15000000ULL, -1},                   // 1.5 s before 1970
      {116444736000000000ULL + 17000000009999999ULL, 1700000000},  // 0.9999999 s past a second
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(machine_.setTimes(u"C:\\Data\\a.txt", c.fileTime, c.fileTime, c.fileTime));
    FsFileInfo info;
    info.setDirectory(u"C:\\Data\\");
    info.setFileName(u"a.txt");
    EXPECT_EQ(c.seconds, info.getModificationTime());
    EXPECT_EQ(c.seconds, info.getAccessTime());
    EXPECT_EQ(c.seconds, info.getCreationTime());
  }
}

// Depends on an earlier record in this process having built the list. If this machine were the
// first one asked, D: would go through a listing and Q: through the file status, and the link
// counts below would not hold.
TEST(FsFileInfoDriveList, IsBuiltOnceAndNotRefreshed) {
  // A machine whose D: is now NTFS and whose Q: is FAT32: the list the first record built (D:
  // FAT32, no Q:) still decides.
  MemoryMachine machine;
  machine.addDrive(u"D:", FS_DRIVE_FIXED, u"NTFS");
  machine.addDrive(u"Q:", FS_DRIVE_FIXED, u"FAT32");
  ASSERT_TRUE(machine.addFile(u"D:\\rw.txt", 4));
  ASSERT_TRUE(machine.addFile(u"Q:\\q.txt", 4));
  ScopedPlatform scoped(machine);
  FsFileInfo onD;
  onD.setDirectory(u"D:\\");
  onD.setFileName(u"rw.txt");
  ASSERT_TRUE(onD.updateInfo());
  EXPECT_EQ(0u, machine.listingCalls());
  EXPECT_EQ(1, onD.getLinkCount());
  FsFileInfo onQ;
  onQ.setDirectory(u"Q:\\");
  onQ.setFileName(u"q.txt");
  // A drive letter that is not in the list is no error, unlike a path without a drive letter: it
  // counts as not FAT and takes the listing branch.
  ASSERT_TRUE(onQ.updateInfo());
  EXPECT_EQ(1u, machine.listingCalls());
  EXPECT_EQ(0, onQ.getLinkCount());
}

}  // namespace
