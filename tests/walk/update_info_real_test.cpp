// Tests of FsFileInfo::updateInfo over a real temporary tree, through this build's platform.
#include <gtest/gtest.h>

#include <string>

#include "fileinfo_machine.h"
#include "platform/drive_map.h"
#include "platform/platform.h"
#include "support/temp_directory.h"
#include "walk/fs_fileinfo.h"

namespace {

// Runs the same reads against real files in a temporary directory, so that the platform layer
// takes part instead of the in-memory machine. The listing branch is used under the tree's own
// path, and the FAT branch by mapping D: onto the tree. Both rely on the process's drive list for
// the choice of branch.
TEST(UpdateInfoRealTree, ListingBranchReadsARealFile) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.writeFile(u"data file.txt", std::string(1234, 'x')));
  int64_t now = systemPlatform().calendarSeconds();
  FsFileInfo info;
  std::u16string directory = temp.path() + u"\\";
  info.setDirectory(directory.c_str());
  info.setFileName(u"data file.txt");
  ASSERT_TRUE(info.updateInfo());  // the temporary tree's drive is NTFS in the process's list
  EXPECT_FALSE(info.failed());
  EXPECT_EQ(1234u, info.getSize());
  EXPECT_EQ(0x21B6u, info.getMode());
  EXPECT_EQ(static_cast<int32_t>(directory[0]) - 'A', info.getDrive());
  // The file was written just before now was taken, so the two times are close but need not be
  // equal; 120 seconds leaves room for the difference.
  EXPECT_NEAR(static_cast<double>(now), static_cast<double>(info.getModificationTime()), 120.0);
  EXPECT_EQ(0, info.getLinkCount());
}

TEST(UpdateInfoRealTree, MissingRealFileFails) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  FsFileInfo info;
  info.setDirectory(temp.path().c_str());
  info.setFileName(u"absent.txt");
  EXPECT_FALSE(info.updateInfo());
  EXPECT_TRUE(info.failed());
}

TEST(UpdateInfoRealTree, FatBranchReadsARealFileStatus) {
  if (platformIsWindows())
    GTEST_SKIP() << "a drive letter for the temporary tree can be mapped only natively";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.writeFile(u"f.txt", std::string(77, 'y')));
  std::string nativeRoot;
  ASSERT_TRUE(systemPlatform().nativePath(temp.path().c_str(), &nativeRoot));
  // D: is FAT32 in the process's drive list.
  ASSERT_TRUE(setDriveMapping(u'D', nativeRoot));
  FsFileInfo info;
  info.setDirectory(u"D:\\");
  info.setFileName(u"f.txt");
  bool updated = info.updateInfo();
  // Removed before the result is asserted: a failed ASSERT_TRUE returns at once and would leave D:
  // mapped for the tests that follow.
  removeDriveMapping(u'D');
  ASSERT_TRUE(updated);
  EXPECT_EQ(77u, info.getSize());
  EXPECT_EQ(0x21B6u, info.getMode());
  EXPECT_EQ(3, info.getDrive());
  EXPECT_EQ(1, info.getLinkCount());  // only the file status knows links
}

}  // namespace
