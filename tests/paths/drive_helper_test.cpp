// Tests of the drive list and its pruning over the in-memory machine.
#include "paths/drive_helper.h"

#include <gtest/gtest.h>

#include "host/standin/cclog/host_logger.h"
#include "machine_fixture.h"

namespace {

// A drive list as "drive fsName type" strings.
std::vector<std::u16string> shape(const DriveList& drives) {
  // The type number is widened digit by digit because std::to_string gives narrow characters. A
  // RAM disk entry thus ends in " 16", and in " 16 x" once it is marked as excluded by path.
  std::vector<std::u16string> out;
  for (const DriveEntry& d : drives) {
    std::u16string type;
    for (char c : std::to_string(d.type)) type += static_cast<char16_t>(c);
    out.push_back(text16(d.drive()) + u" " + text16(d.fsName()) + u" " + type +
                  (d.excludedByPath ? u" x" : u""));
  }
  return out;
}

class DriveHelperTest : public MachineTest {};

// The mask selects by the drive's type bit: 1 removable, 2 fixed, 4 remote, 8 optical, 16 RAM
// disk. G:, whose type is unknown, is missing even from the full group. F: has no file system to
// report but is still listed, with Unknown in its place. A zero mask selects nothing and still
// counts as success.
TEST_F(DriveHelperTest, BuildDriveListByMediaMask) {
  const struct {
    uint32_t mask;
    std::vector<std::u16string> expected;
  } cases[] = {
      {mdLocalDriveGroup, {u"C: NTFS 2", u"D: FAT32 2"}},
      {mdRemoteDriveGroup, {u"N: NTFS 4"}},
      {mdOtherDriveGroup, {u"E: FAT32 1", u"F: Unknown 8", u"R: NTFS 16"}},
      {mdAllDriveGroup,
       {u"C: NTFS 2", u"D: FAT32 2", u"E: FAT32 1", u"F: Unknown 8", u"N: NTFS 4", u"R: NTFS 16"}},
      {mdOptical | mdRemote, {u"F: Unknown 8", u"N: NTFS 4"}},
      {0, {}},
  };
  for (const auto& c : cases) {
    // The list is new for each mask, since buildDriveList adds to what it is given and entries of
    // an earlier case would spoil the comparison.
    DriveList drives;
    ASSERT_TRUE(DriveHelper().buildDriveList(drives, c.mask));
    EXPECT_EQ(c.expected, shape(drives)) << "mask " << c.mask;
  }
}

TEST_F(DriveHelperTest, BuildDriveListAppendsAndTraces) {
  DriveList drives;
  // This entry is there before the query and must stay in front of the drives found, although the
  // machine has no Q: drive.
  drives.push_back(DriveEntry(u"Q:", u"X", mdFixed));
  HostLogCapture capture;
  ASSERT_TRUE(DriveHelper().buildDriveList(drives, mdLocalDriveGroup | mdOptical));
  EXPECT_EQ((std::vector<std::u16string>{u"Q: X 2", u"C: NTFS 2", u"D: FAT32 2", u"F: Unknown 8"}),
            shape(drives));
  std::string log = capture.text();
  // Seven roots of three units and their terminators, and the closing empty text.
  EXPECT_EQ(1u, countContaining(log, "DriveHelper::buildDriveList - drivesBufferLen = 29 (characters)"));
  // G: is looked at and then left out: the trace shows the check, while the list above has no
  // entry for it.
  EXPECT_EQ(1u, countContaining(log, "DriveHelper::buildDriveList - check for drive 'G:\\'..."));
  // F: is the one drive of the machine set up without a file system, so exactly one volume query
  // fails.
  EXPECT_EQ(1u, countContaining(log, "DriveHelper::buildDriveList - GetVolumeInformation(...) failed!"));
  EXPECT_EQ(1u, countContaining(log, "DriveHelper::buildDriveList - drive: F:\\ (Unknown), 8"));
  EXPECT_EQ(1u, countContaining(log, "DriveHelper::buildDriveList - drive: C:\\ (NTFS), 2"));
  // N: is remote and so outside the mask of local and optical drives; no result line is written
  // for it.
  EXPECT_EQ(0u, countContaining(log, "drive: N:"));
}

TEST(DriveHelperEmpty, MachineWithoutDrivesGivesAnEmptyList) {
  // Declared before the ScopedPlatform built on it, so that it is destroyed after it. Having no
  // drives at all is a success with an empty list, not a failure.
  MemoryMachine machine;
  ScopedPlatform scoped(machine);
  DriveList drives;
  EXPECT_TRUE(DriveHelper().buildDriveList(drives, mdAllDriveGroup));
  EXPECT_TRUE(drives.empty());
}

// One pruning call with both of its results. The kept list receives the drives that pass, while
// the input list keeps all its entries and only gains marks. A drive dropped by its file system is
// absent from kept but unmarked; one dropped by an exclude path is absent and marked.
struct PruneCase {
  const char* name;
  TextList includes;
  TextList excludes;
  bool caseSensitive;
  std::vector<PathItem> excludeSpecs;
  std::vector<std::u16string> kept;
  std::vector<std::u16string> afterwards;  // the input list, with its excludedByPath marks
};

// A drive first has to pass the file system lists, where exclusion wins: with NTFS and FAT32
// included and ntfs excluded, only D: and E: stay. It is then compared with the exclude paths,
// each without its ending: C:\* acts as C: and drops the drive, whereas C:\Temp\* acts as C:\Temp
// and matches no drive. The recursive flag does not matter here, as C:\* drops C: with either
// value.
TEST_F(DriveHelperTest, FileSystemDriveListPruningTable) {
  const std::vector<std::u16string> all = {u"C: NTFS 2",    u"D: FAT32 2", u"E: FAT32 1",
                                           u"F: Unknown 8", u"N: NTFS 4",  u"R: NTFS 16"};
  const PruneCase cases[] = {
      {"nothing to prune", {}, {}, false, {}, all, all},
      {"include ntfs ignores case",
       {u"ntfs"},
       {},
       false,
       {},
       {u"C: NTFS 2", u"N: NTFS 4", u"R: NTFS 16"},
       all},
      {"exclude Fat32",
       {},
       {u"Fat32"},
       false,
       {},
       {u"C: NTFS 2", u"F: Unknown 8", u"N: NTFS 4", u"R: NTFS 16"},
       all},
      {"include Unknown", {u"UNKNOWN"}, {}, false, {}, {u"F: Unknown 8"}, all},
      {"include and exclude", {u"NTFS", u"FAT32"}, {u"ntfs"}, false, {}, {u"D: FAT32 2", u"E: FAT32 1"}, all},
      {"C:\\* recursive",
       {},
       {},
       false,
       {PathItem(u"C:\\*", true)},
       {u"D: FAT32 2", u"E: FAT32 1", u"F: Unknown 8", u"N: NTFS 4", u"R: NTFS 16"},
       {u"C: NTFS 2 x", u"D: FAT32 2", u"E: FAT32 1", u"F: Unknown 8", u"N: NTFS 4", u"R: NTFS 16"}},
      {"C:\\* flat",
       {},
       {},
       true,
       {PathItem(u"C:\\*", false)},
       {u"D: FAT32 2", u"E: FAT32 1", u"F: Unknown 8", u"N: NTFS 4", u"R: NTFS 16"},
       {u"C: NTFS 2 x", u"D: FAT32 2", u"E: FAT32 1", u"F: Unknown 8", u"N: NTFS 4", u"R: NTFS 16"}},
      {"C:\\Temp prunes nothing",
       {},
       {},
       false,
       {PathItem(u"C:\\Temp", true), PathItem(u"C:\\Temp\\*", true)},
       all,
       all},
      {"c:\\ without case",
       {},
       {},
       false,
       {PathItem(u"c:\\", false)},
       {u"D: FAT32 2", u"E: FAT32 1", u"F: Unknown 8", u"N: NTFS 4", u"R: NTFS 16"},
       {u"C: NTFS 2 x", u"D: FAT32 2", u"E: FAT32 1", u"F: Unknown 8", u"N: NTFS 4", u"R: NTFS 16"}},
      {"c:\\ with case", {}, {}, true, {PathItem(u"c:\\", false)}, all, all},
      {"forward slashes",
       {},
       {},
       false,
       {PathItem(u"N:/*", false), PathItem(u"R:/", false)},
       {u"C: NTFS 2", u"D: FAT32 2", u"E: FAT32 1", u"F: Unknown 8"},
       {u"C: NTFS 2", u"D: FAT32 2", u"E: FAT32 1", u"F: Unknown 8", u"N: NTFS 4 x", u"R: NTFS 16 x"}},
      {"a single star drops every drive",
       {},
       {},
       false,
       {PathItem(u"*", false)},
       {},
       {u"C: NTFS 2 x", u"D: FAT32 2 x", u"E: FAT32 1 x", u"F: Unknown 8 x", u"N: NTFS 4 x",
        u"R: NTFS 16 x"}},
      {"wildcard drive",
       {},
       {},
       false,
       {PathItem(u"?:\\", true)},
       {},
       {u"C: NTFS 2 x", u"D: FAT32 2 x", u"E: FAT32 1 x", u"F: Unknown 8 x", u"N: NTFS 4 x",
        u"R: NTFS 16 x"}},
      // A drive pruned by its file system is not also marked excluded by path.
      {"file system first",
       {u"NTFS"},
       {},
       false,
       {PathItem(u"D:\\", true), PathItem(u"N:\\", true)},
       {u"C: NTFS 2", u"R: NTFS 16"},
       {u"C: NTFS 2", u"D: FAT32 2", u"E: FAT32 1", u"F: Unknown 8", u"N: NTFS 4 x", u"R: NTFS 16"}},
      {"empty and null exclude texts",
       {},
       {},
       false,
       {PathItem(u"", true), PathItem(nullptr, true)},
       all,
       all},
  };
  for (const PruneCase& c : cases) {
    // Marks are written into this list, so each case needs a new one; otherwise the x of an
    // earlier case would show up in later ones.
    DriveList drives = allDrives();
    DriveList kept;
    PathList specs(c.excludeSpecs.begin(), c.excludeSpecs.end());
    DriveHelper().fileSystemDriveListPruning(drives, kept, c.includes, c.excludes, c.caseSensitive, specs);
    EXPECT_EQ(c.kept, shape(kept)) << c.name;
    EXPECT_EQ(c.afterwards, shape(drives)) << c.name;
  }
}

TEST_F(DriveHelperTest, PruningByFileSystemIsTraced) {
  DriveList drives = allDrives();
  // Z: is in the output beforehand and must stay in front, as results are appended. C: passes the
  // NTFS filter but falls to the exclude path, which leaves N: and R: to be added.
  DriveList kept = {DriveEntry(u"Z:", u"NTFS", mdFixed)};
  HostLogCapture capture;
  DriveHelper().fileSystemDriveListPruning(drives, kept, {u"ntfs"}, {}, false, {PathItem(u"C:\\", true)});
  EXPECT_EQ((std::vector<std::u16string>{u"Z: NTFS 2", u"N: NTFS 4", u"R: NTFS 16"}), shape(kept));
  std::string log = capture.text();
  EXPECT_EQ(
      1u, countContaining(
              log, "DriveHelper::fileSystemDriveListPruning - drive 'D:' with 'FAT32' fileSystem excluded!"));
  EXPECT_EQ(
      1u,
      countContaining(
          log, "DriveHelper::fileSystemDriveListPruning - drive 'F:' with 'Unknown' fileSystem excluded!"));
  // D:, E: and F: are the three drives that are not NTFS.
  EXPECT_EQ(3u, countContaining(log, "fileSystem excluded!"));
  // The exclude-path prune of C: writes nothing.
  EXPECT_EQ(0u, countContaining(log, "'C:'"));
}

// At most one ending, a slash of either kind with or without a star, is taken off: C:\*\* gives
// C:\* and not C:. A lone star has no slash before it and stays whole, which lets it match every
// drive in the pruning table.
TEST(DriveExcludePattern, OneEndingIsRemoved) {
  const struct {
    const char16_t* text;
    const char16_t* pattern;
  } cases[] = {
      {u"C:\\*", u"C:"},    {u"C:\\", u"C:"},           {u"C:/*", u"C:"}, {u"C:/", u"C:"},
      {u"C:\\\\", u"C:\\"}, {u"C:\\*\\*", u"C:\\*"},    {u"C:", u"C:"},   {u"*", u"*"},
      {u"", u""},           {u"C:\\Temp", u"C:\\Temp"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(std::u16string(c.pattern), driveExcludePattern(c.text)) << narrow(c.text);
  // Long exclude texts are handled like short ones.
  std::u16string longText(2000, u'a');
  // 2002 units go in and 2000 come out.
  EXPECT_EQ(longText, driveExcludePattern((longText + u"\\*").c_str()));
}

}  // namespace
