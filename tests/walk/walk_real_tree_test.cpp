// Tests of the direct walk over a real temporary tree, through this build's platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "support/temp_directory.h"
#include "walk/fs_build.h"
#include "walk_fixture.h"

namespace {

// The real drive entry of path's drive, as the walk's caller passes it.
ResolvedPath realRoot(const std::u16string& path, bool recursive) {
  // The helper fills the list with the drives of this machine, so the root carries a real entry
  // rather than one made up for the test.
  DriveList drives;
  DriveHelper().buildDriveList(drives, mdAllDriveGroup);
  for (const DriveEntry& drive : drives) {
    // Two characters are compared, the letter and its colon: a path that begins with "C:" takes
    // the entry whose drive text is exactly "C:". An entry with a null drive text is skipped
    // before the comparison.
    if (drive.drive() && path.compare(0, 2, drive.drive()) == 0)
      return ResolvedPath(PathItem(path.c_str(), recursive), drive);
  }
  // A path on no listed drive still gets a root, with a default drive entry.
  return ResolvedPath(PathItem(path.c_str(), recursive), DriveEntry());
}

// Runs one walk and hands back its result code, or -1 when the criteria give no filter, in which
// case no walk starts. The reported files end up in results.
int32_t walkReal(RecordingResults& results, const ResolvedPath& root, const char16_t* criteria,
                 const PathList& excludes = PathList()) {
  std::unique_ptr<FileFilter> filter = makeFileFilter(criteria, false);
  if (!filter) return -1;
  // The walk gets its own copy, so the caller's root stays as it was.
  ResolvedPath copy = root;
  return fs_build(results.object(), filter.get(), copy,
                  WalkScope{{}, excludes, false, 2000000000, PathRules()});
}

// Each test gets a fresh tree, and files_ holds what a full walk of it must report.
class RealTreeWalk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    // relative path -> size
    files_ = {{u"top.txt", 3},
              {u"Setup.EXE", 5},
              {u"with space dir\\inner file.txt", 7},
              {u"\u00dcn\u00efc\u00f8d\u00e9\\\u00f1.txt", 11},
              {u"sub\\deeper\\x.bin", 13}};
    // Parents come before their children, as in sub before sub\deeper. A failed assertion here
    // ends the set-up and GoogleTest then does not run the test body.
    ASSERT_TRUE(temp_.makeDir(u"with space dir"));
    ASSERT_TRUE(temp_.makeDir(u"\u00dcn\u00efc\u00f8d\u00e9"));
    ASSERT_TRUE(temp_.makeDir(u"sub"));
    ASSERT_TRUE(temp_.makeDir(u"sub\\deeper"));
    ASSERT_TRUE(temp_.makeDir(u"empty"));
    // The content is as many letters as the map's size says, so the same number serves for writing
    // and for checking.
    for (const auto& file : files_) ASSERT_TRUE(temp_.writeFile(file.first, std::string(file.second, 'z')));
  }

  // Keyed by full path, so the order in which the walk reports files plays no part in a
  // comparison.
  std::map<std::u16string, uint64_t> reported(const RecordingResults& results) {
    std::map<std::u16string, uint64_t> out;
    for (const SeenFile& file : results.files) out[file.path()] = file.size;
    return out;
  }

  // Directories have no entry here: a walk that reported the directory "empty" would fail the
  // comparison.
  std::map<std::u16string, uint64_t> expected() {
    std::map<std::u16string, uint64_t> out;
    for (const auto& file : files_) out[temp_.join(file.first)] = file.second;
    return out;
  }

  TempDirectory temp_;
  std::map<std::u16string, uint64_t> files_;
};

TEST_F(RealTreeWalk, ReportsTheFilesOfTheTree) {
  RecordingResults results;
  // The files were written moments earlier in SetUp, so their times must lie within 120 seconds of
  // this reading.
  int64_t now = systemPlatform().calendarSeconds();
  EXPECT_EQ(FS_WALK_DONE, walkReal(results, realRoot(temp_.path(), true), EVERY_FILE));
  EXPECT_EQ(expected(), reported(results));
  for (const SeenFile& file : results.files) {
    uint32_t mode = file.name == u"Setup.EXE" ? 0x23FEu : 0x21B6u;
    EXPECT_EQ(mode, file.mode) << narrow(file.path());
    EXPECT_EQ(u'\\', file.directory.back());
    // The time is compared only when the walk says that it knows it.
    if (file.known & FSINFO_MODIFICATION_TIME) {
      EXPECT_NEAR(static_cast<double>(now), static_cast<double>(file.modificationTime), 120.0);
    }
  }
}

TEST_F(RealTreeWalk, CriteriaAndExcludes) {
  RecordingResults results;
  // x.bin below sub satisfies the criteria, so only this exclude can account for its absence.
  PathList excludes{PathItem((temp_.path() + u"\\sub").c_str(), true)};
  EXPECT_EQ(FS_WALK_DONE,
            walkReal(results, realRoot(temp_.path(), true), u"[FILENAME]=={\"*.txt\", \"*.bin\"}", excludes));
  std::map<std::u16string, uint64_t> want = expected();
  want.erase(temp_.join(u"Setup.EXE"));
  want.erase(temp_.join(u"sub\\deeper\\x.bin"));
  EXPECT_EQ(want, reported(results));
}

TEST_F(RealTreeWalk, LeadingDotNamesAreReported) {
  ASSERT_TRUE(temp_.writeFile(u".hidden", "h"));
  RecordingResults results;
  EXPECT_EQ(FS_WALK_DONE, walkReal(results, realRoot(temp_.path(), false), u"[FILENAME]==\".hidden\""));
  // A fatal check, because the lines after it index the first element.
  ASSERT_EQ(1u, results.files.size());
  // The native layer marks leading-dot names hidden; Windows leaves that to the attribute.
  EXPECT_EQ(0x21B6u, results.files[0].mode & ~0x800u);
  EXPECT_EQ(1u, results.files[0].size);
}

TEST_F(RealTreeWalk, RootChecks) {
  std::u16string directory = temp_.path() + u"\\sub\\";
  std::u16string file = temp_.join(u"top.txt");
  std::u16string missing = temp_.join(u"missing");
  EXPECT_TRUE(fs_isValidPath(&directory[0]));
  // The check cuts the trailing separator in the caller's buffer. The string object keeps its old
  // length, so c_str() is used to read up to the new terminator.
  EXPECT_EQ(temp_.join(u"sub"), std::u16string(directory.c_str()));
  EXPECT_FALSE(fs_isValidPath(&file[0]));
  EXPECT_FALSE(fs_isValidPath(&missing[0]));
  RecordingResults results;
  // A root that names a file ends the walk normally with nothing reported.
  EXPECT_EQ(FS_WALK_DONE, walkReal(results, realRoot(file, true), EVERY_FILE));
  EXPECT_TRUE(results.files.empty());
}

TEST_F(RealTreeWalk, SymbolicLinkedDirectoryIsNotEntered) {
  std::string target, link;
  ASSERT_TRUE(systemPlatform().nativePath(temp_.join(u"sub").c_str(), &target));
  ASSERT_TRUE(systemPlatform().nativePath(temp_.join(u"linked").c_str(), &link));
  std::error_code error;
  std::filesystem::create_directory_symlink(target, link, error);
  // Some systems or accounts may not create such links, which says nothing about the walk, so the
  // test is skipped.
  if (error) GTEST_SKIP() << "this system makes no directory symbolic link here: " << error.message();
  std::u16string linkPath = temp_.join(u"linked");
  EXPECT_FALSE(fs_isValidPath(&linkPath[0]));
  RecordingResults results;
  EXPECT_EQ(FS_WALK_DONE, walkReal(results, realRoot(temp_.path(), true), EVERY_FILE));
  EXPECT_EQ(expected(), reported(results));  // nothing below the link
}

TEST_F(RealTreeWalk, NameThatIsNotUtf8IsReportedMapped) {
  if (platformIsWindows()) GTEST_SKIP() << "names are UTF-16 on Windows; byte names exist only natively";
  std::string directory;
  ASSERT_TRUE(systemPlatform().nativePath(temp_.path().c_str(), &directory));
  {
    // The inner block closes the stream before the walk, so that all four bytes are on disk when
    // the size is read.
    std::ofstream out(directory + "/bad\xff.bin", std::ios::binary);
    out << "abcd";
    ASSERT_TRUE(out.good());
  }
  RecordingResults results;
  EXPECT_EQ(FS_WALK_DONE, walkReal(results, realRoot(temp_.path(), false), u"[FILENAME]==\"bad*\""));
  ASSERT_EQ(1u, results.files.size());
  // The byte 0xFF, which is not valid UTF-8, comes back as the lone surrogate 0xDC00 + 0xFF =
  // 0xDCFF.
  EXPECT_EQ(u"bad\xDCFF.bin", results.files[0].name);
  EXPECT_EQ(4u, results.files[0].size);
}

}  // namespace
