// Tests of the drive list, the resolver and the folder tokens over the real platform of each
// build: the machine's own drives and folders on Windows, a drive mapped to a temporary
// directory on the native build.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "base/text_compare.h"
#include "host/zytm.h"
#include "paths/drive_helper.h"
#include "paths/path_helper.h"
#include "paths/path_lists.h"
#include "platform/drive_map.h"
#include "platform/platform.h"

namespace {

// Null prints as empty text, so drive and file-system names can go into a message unchecked.
std::string narrowText(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
  return out;
}

// The result points into the list that was passed, so it must not be used after that list is
// cleared, changed or gone. Entries without drive text are skipped before the comparison, which
// ignores case.
const DriveEntry* findDrive(const DriveList& drives, const char16_t* name) {
  for (const DriveEntry& d : drives) {
    if (d.drive() && compareText(d.drive(), name, false) == 0) return &d;
  }
  return nullptr;
}

// Needs a Windows machine that has both a C: and a Z: drive, with C: a fixed one.
TEST(RealWindows, DriveListHoldsTheMachinesDrives) {
  if (!platformIsWindows()) GTEST_SKIP() << "the native build has no Windows drives of its own";
  DriveList drives;
  ASSERT_TRUE(DriveHelper().buildDriveList(drives, mdAllDriveGroup));
  const DriveEntry* c = findDrive(drives, u"C:");
  const DriveEntry* z = findDrive(drives, u"Z:");
  // Asserted, because the loop below dereferences both pointers.
  ASSERT_NE(nullptr, c);
  ASSERT_NE(nullptr, z);
  EXPECT_EQ(static_cast<uint32_t>(mdFixed), c->type);
  for (const DriveEntry* d : {c, z}) {
    ASSERT_NE(nullptr, d->fsName());
    EXPECT_NE(std::u16string(u"Unknown"), std::u16string(d->fsName())) << narrowText(d->drive());
    EXPECT_FALSE(std::u16string(d->fsName()).empty());
  }
  DriveList fixed;
  ASSERT_TRUE(DriveHelper().buildDriveList(fixed, mdFixed));
  for (const DriveEntry& d : fixed)
    EXPECT_EQ(static_cast<uint32_t>(mdFixed), d.type) << narrowText(d.drive());
  // Excluding C:\* drops exactly C:.
  DriveList kept;
  // The pattern is in lower case on purpose, as it has to cover C: whatever the case.
  DriveHelper().fileSystemDriveListPruning(drives, kept, {}, {}, false, {PathItem(u"c:\\*", true)});
  EXPECT_EQ(drives.size() - 1, kept.size());
  EXPECT_EQ(nullptr, findDrive(kept, u"C:"));
}

TEST(RealWindows, FolderTokenResolvesThroughTheShell) {
  if (!platformIsWindows()) GTEST_SKIP() << "the native build has no Windows directory";
  std::u16string windows;
  ASSERT_TRUE(currentPlatform().windowsDirectory(&windows));
  char16_t folder[FS_MAX_PATH];
  ASSERT_EQ(FS_S_OK, PathHelper::getFolderPath(CSIDL_WINDOWS, folder));
  // Case is ignored because the two calls may spell the same directory differently.
  EXPECT_EQ(0, compareText(windows.c_str(), folder, false)) << narrowText(folder);

  DriveList drives;
  ASSERT_TRUE(DriveHelper().buildDriveList(drives, mdAllDriveGroup));
  PathList keptPaths;
  buildPathList(drives, keptPaths);
  ResolvedPathList roots, resolved, excluded, unresolved;
  // No pruning took place, so all drives count as kept and the dropped list is empty.
  PathHelper().pathResolver({PathItem(u"%CSIDL_WINDOWS%\\system32", true)}, drives, keptPaths, {}, roots,
                            resolved, excluded, unresolved, mdLocalDriveGroup);
  ASSERT_EQ(1u, resolved.size());
  std::u16string expected = windows + u"\\system32";
  EXPECT_EQ(0, compareText(expected.c_str(), resolved[0].path.text(), false))
      << narrowText(resolved[0].path.text());
  // The first two units of the Windows directory are its drive, and the resolved path has to carry
  // that same drive entry.
  EXPECT_EQ(0, compareN(resolved[0].drive.drive(), windows.c_str(), 2, false));
  ASSERT_EQ(1u, roots.size());
  EXPECT_TRUE(unresolved.empty());
}

// A drive letter mapped to a fresh temporary directory for the life of the fixture.
class MappedDrive : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp before root_ is set, and TearDown recognises a skipped test by that.
    if (platformIsWindows()) GTEST_SKIP() << "drive mapping belongs to the native build";
    std::random_device random;
    // The random number keeps test runs at the same time out of each other's directory.
    root_ = std::filesystem::temp_directory_path() / ("fspaths-" + std::to_string(random()));
    std::filesystem::create_directories(root_ / "sub" / "deep");
    ASSERT_TRUE(setDriveMapping(u'T', root_.string()));
  }
  void TearDown() override {
    // TearDown also runs after a skipped SetUp, when there is neither a mapping nor a directory to
    // remove.
    if (root_.empty()) return;
    // The mapping goes first, so that T: does not point to a directory that has been deleted.
    removeDriveMapping(u'T');
    std::error_code ignored;
    // The overload with an error code reports a failure instead of throwing, so a directory that
    // cannot be removed does not fail the test.
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path root_;
};

TEST_F(MappedDrive, ListsPrunesResolvesAndMatchesLikeAWindowsDrive) {
  DriveList drives;
  ASSERT_TRUE(DriveHelper().buildDriveList(drives, mdAllDriveGroup));
  const DriveEntry* t = findDrive(drives, u"T:");
  ASSERT_NE(nullptr, t);
  EXPECT_NE(0u, t->type);
  ASSERT_NE(nullptr, t->fsName());
  std::u16string fsName = t->fsName();
  EXPECT_FALSE(fsName.empty());

  // Pruning: by its file-system name and by an exclude path covering the drive.
  DriveList kept;
  DriveHelper().fileSystemDriveListPruning(drives, kept, {fsName}, {}, false, {});
  EXPECT_NE(nullptr, findDrive(kept, u"T:"));
  kept.clear();
  DriveHelper().fileSystemDriveListPruning(drives, kept, {}, {fsName}, false, {});
  EXPECT_EQ(nullptr, findDrive(kept, u"T:"));
  kept.clear();
  DriveHelper().fileSystemDriveListPruning(drives, kept, {}, {}, false, {PathItem(u"t:\\*", false)});
  EXPECT_EQ(nullptr, findDrive(kept, u"T:"));
  EXPECT_EQ(1, findDrive(drives, u"T:")->excludedByPath);

  // Resolution on the kept drives.
  kept.clear();
  DriveList fresh;
  ASSERT_TRUE(DriveHelper().buildDriveList(fresh, mdAllDriveGroup));
  DriveHelper().fileSystemDriveListPruning(fresh, kept, {}, {}, false, {});
  PathList keptPaths;
  buildPathList(kept, keptPaths);
  ResolvedPathList roots, resolved, excluded, unresolved;
  PathHelper().pathResolver(
      {PathItem(u"T:\\sub\\deep\\..\\.\\\\deep", true), PathItem(u"$all::?:\\sub\\*.log", false)}, kept,
      keptPaths, {}, roots, resolved, excluded, unresolved, mdAllDriveGroup);
  bool deep = false, logs = false;
  for (const ResolvedPath& r : resolved) {
    std::u16string text = r.path.text();
    if (text == u"T:\\sub\\deep") deep = r.path.flag() && compareText(r.drive.drive(), u"T:", true) == 0;
    if (text == u"T:\\sub\\*.log") logs = !r.path.flag();
  }
  EXPECT_TRUE(deep);
  EXPECT_TRUE(logs);
  bool logRoot = false;
  for (const ResolvedPath& r : roots)
    logRoot |= std::u16string(r.path.text()) == u"T:\\sub\\" && r.path.flag();
  EXPECT_TRUE(logRoot);

  char16_t* real = PathHelper::realPath(u"T:\\sub\\deep\\..\\x");
  ASSERT_NE(nullptr, real);
  EXPECT_EQ(std::u16string(u"T:\\sub\\x"), std::u16string(real));
  zytm_free(real);

  PathList list = {PathItem(u"T:\\sub", true)};
  EXPECT_TRUE(PathHelper::matchPathList(u"T:\\sub\\deep\\file", list, defaultNameRule(), false));
  EXPECT_FALSE(PathHelper::matchPathList(u"T:\\subway", list, defaultNameRule(), false));
}

}  // namespace
