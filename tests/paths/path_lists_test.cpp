// Tests of the query driver's path-list operations.
#include "paths/path_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paths/query_lists.h"
#include "platform/name_rules.h"

namespace {

struct Entry {
  const char16_t* text;
  bool recursive;
};

// Builds the list in the order given and without dropping duplicates, which the tests on order and
// on repeated entries depend on. A null text is passed on as null.
PathList makeList(const std::vector<Entry>& entries) {
  PathList list;
  for (const Entry& e : entries) list.push_back(PathItem(e.text, e.recursive));
  return list;
}

// A list as "text/flag" strings, for readable comparisons.
std::vector<std::u16string> shape(const PathList& list) {
  std::vector<std::u16string> out;
  for (const PathItem& item : list)
    out.push_back((item.text() ? std::u16string(item.text()) : u"<null>") + (item.flag() ? u"/r" : u"/n"));
  return out;
}

// C: compares names as Windows volumes do; X: as the native build's usual volumes, exactly.
const DriveEntry DRIVE_C(u"C:", u"NTFS", mdFixed, 0, systemNameFold());
const DriveEntry DRIVE_X(u"X:", u"EXT4", mdFixed, 0, NameRule::exact());
const DriveEntry DRIVE_D(u"D:", u"FAT32", mdFixed);
const DriveEntry DRIVE_N(u"N:", u"NTFS", mdRemote);
const DriveEntry DRIVE_E(u"E:", u"FAT32", mdRemovable);
const DriveEntry DRIVE_F(u"F:", u"CDFS", mdOptical);
const DriveEntry DRIVE_R(u"R:", u"NTFS", mdRamDisk);

// The text and the drive are paired without checking that they agree. Tests use this to put a C:
// path on another drive entry and so see which of the two an operation goes by.
ResolvedPath resolved(const char16_t* text, bool recursive, const DriveEntry& drive) {
  return ResolvedPath(PathItem(text, recursive), drive);
}

// Drives are appended behind what the output already holds. Each becomes its bare name, without a
// backslash, and is recursive whatever its media type.
TEST(PathLists, BuildPathListGivesRecursiveDriveEntries) {
  DriveList drives = {DRIVE_C, DRIVE_D, DRIVE_N};
  PathList out = makeList({{u"X", false}});
  buildPathList(drives, out);
  EXPECT_EQ((std::vector<std::u16string>{u"X/n", u"C:/r", u"D:/r", u"N:/r"}), shape(out));
}

// The result is a without the items that equal one in b, in the order of a. A null text is removed
// by a null text with the same flag.
TEST(PathLists, DifferencePathListTable) {
  const struct {
    std::vector<Entry> a, b;
    std::vector<std::u16string> expected;
  } cases[] = {
      {{{u"C:", true}, {u"D:", true}}, {}, {u"C:/r", u"D:/r"}},
      {{}, {{u"C:", true}}, {}},
      {{{u"C:", true}, {u"D:", true}, {u"N:", true}}, {{u"D:", true}}, {u"C:/r", u"N:/r"}},
      // Equality is exact: case and flag both count.
      {{{u"C:", true}, {u"D:", true}}, {{u"c:", true}, {u"D:", false}}, {u"C:/r", u"D:/r"}},
      // Duplicates in a stay.
      {{{u"C:", true}, {u"C:", true}, {u"D:", true}}, {{u"D:", true}}, {u"C:/r", u"C:/r"}},
      {{{nullptr, true}, {u"C:", true}}, {{nullptr, true}}, {u"C:/r"}},
  };
  for (const auto& c : cases) {
    PathList out;
    differencePathList(makeList(c.a), makeList(c.b), out);
    EXPECT_EQ(c.expected, shape(out));
  }
}

// The media type of the paired drive decides, not the path text. Results keep the order of the
// input, so D:\f comes last under the full mask, and the flags are carried over unchanged.
TEST(PathLists, ExtractPathListByMediaMask) {
  ResolvedPathList list = {resolved(u"C:\\a", true, DRIVE_C), resolved(u"N:\\b", false, DRIVE_N),
                           resolved(u"E:\\c", true, DRIVE_E), resolved(u"F:\\d", true, DRIVE_F),
                           resolved(u"R:\\e", true, DRIVE_R), resolved(u"D:\\f", false, DRIVE_D)};
  const struct {
    uint32_t mask;
    std::vector<std::u16string> expected;
  } cases[] = {
      {mdOtherDriveGroup, {u"E:\\c/r", u"F:\\d/r", u"R:\\e/r"}},
      {mdLocalDriveGroup, {u"C:\\a/r", u"D:\\f/n"}},
      {mdRemoteDriveGroup, {u"N:\\b/n"}},
      {mdAllDriveGroup, {u"C:\\a/r", u"N:\\b/n", u"E:\\c/r", u"F:\\d/r", u"R:\\e/r", u"D:\\f/n"}},
      {0, {}},
  };
  for (const auto& c : cases) {
    PathList out;
    extractPathList(list, c.mask, out);
    EXPECT_EQ(c.expected, shape(out)) << c.mask;
  }
}

// Entries are chosen by comparing their drive prefix with that of the root, ignoring case. D
// without a colon and a null text have no prefix and are passed over, while D: alone is taken with
// its flag.
TEST(PathLists, SelectDrivePathsTable) {
  PathList list = makeList(
      {{u"d:\\x", true}, {u"D:\\y", false}, {u"E:\\y", true}, {u"D", true}, {nullptr, true}, {u"D:", true}});
  const struct {
    const char16_t* root;
    std::vector<std::u16string> expected;
  } cases[] = {
      {u"D:\\data", {u"d:\\x/r", u"D:\\y/n", u"D:/r"}},
      {u"e:\\", {u"E:\\y/r"}},
      {u"Q:\\", {}},
      // A root without a drive prefix selects nothing.
      {u"\\data", {}},
      {u"", {}},
  };
  for (const auto& c : cases) {
    PathList out;
    selectDrivePaths(resolved(c.root, true, DRIVE_D), list, out);
    EXPECT_EQ(c.expected, shape(out));
  }
  PathList out;
  // A default ResolvedPath names no drive and selects nothing, like the roots without a prefix
  // above.
  selectDrivePaths(ResolvedPath(), list, out);
  EXPECT_TRUE(out.empty());
}

TEST(PathLists, FillExcludeTakesLongerPathsBelowOnTheSameMedia) {
  ResolvedPathList list = {
      resolved(u"C:\\data", true, DRIVE_C),      resolved(u"c:\\DATA\\tmp", true, DRIVE_C),
      resolved(u"C:\\database", false, DRIVE_C), resolved(u"C:\\data\\x", true, DRIVE_N),
      resolved(u"C:\\other\\x", true, DRIVE_C),  resolved(u"C:\\dat", true, DRIVE_C)};
  PathList out;
  fillExclude(resolved(u"C:\\data", true, DRIVE_C), list, out);
  // The prefix test has no separator rule: C:\database is taken as well.
  EXPECT_EQ((std::vector<std::u16string>{u"c:\\DATA\\tmp/r", u"C:\\database/n"}), shape(out));
  // On a volume that compares names exactly, X:\DATA is not below X:\data.
  ResolvedPathList exact = {resolved(u"X:\\data\\tmp", true, DRIVE_X),
                            resolved(u"X:\\DATA\\tmp", true, DRIVE_X)};
  PathList below;
  fillExclude(resolved(u"X:\\data", true, DRIVE_X), exact, below);
  EXPECT_EQ((std::vector<std::u16string>{u"X:\\data\\tmp/r"}), shape(below));
}

// The first of several equal items stays in its place and later ones go, even when they are not
// neighbours: x, y, x, y, z becomes x, y, z. Equality includes case and flag, so C:\a and c:\a
// both stay. The return value tells whether anything was removed.
TEST(PathLists, RemoveDuplicatePathsTable) {
  const struct {
    std::vector<Entry> in;
    std::vector<std::u16string> expected;
    bool removed;
  } cases[] = {
      {{{u"C:\\a", true}, {u"C:\\a", false}, {u"C:\\a", true}}, {u"C:\\a/r", u"C:\\a/n"}, true},
      {{{u"C:\\b", true}, {u"C:\\a", true}, {u"c:\\a", true}}, {u"C:\\b/r", u"C:\\a/r", u"c:\\a/r"}, false},
      {{}, {}, false},
      {{{nullptr, false}, {nullptr, false}, {nullptr, true}}, {u"<null>/n", u"<null>/r"}, true},
      {{{u"x", true}, {u"y", true}, {u"x", true}, {u"y", true}, {u"z", false}},
       {u"x/r", u"y/r", u"z/n"},
       true},
  };
  for (const auto& c : cases) {
    PathList list = makeList(c.in);
    EXPECT_EQ(c.removed, removeDuplicatePaths(list));
    EXPECT_EQ(c.expected, shape(list));
  }
}

TEST(PathLists, SortPathsByUnsignedUnits) {
  PathList list = makeList({{u"C:\\a", true},
                            {u"C:\\Z", false},
                            {u"C:\\\u00e9", true},
                            {u"C:\\", true},
                            {u"C:\\\xd83d\xde00", true},
                            {u"C:\\\xffe0", true},
                            {u"C:\\A", false}});
  sortPaths(list);
  // Upper case sorts before lower case; units compare as unsigned numbers, so a surrogate
  // (0xD83D) sorts before 0xFFE0.
  EXPECT_EQ((std::vector<std::u16string>{u"C:\\/r", u"C:\\A/n", u"C:\\Z/n", u"C:\\a/r", u"C:\\\u00e9/r",
                                         u"C:\\\xd83d\xde00/r", u"C:\\\xffe0/r"}),
            shape(list));
}

// Lists are equal only with the same length and equal items at the same positions; the same two
// paths in another order are different.
TEST(PathLists, ListEquality) {
  const struct {
    std::vector<Entry> a, b;
    bool equal;
  } cases[] = {
      {{}, {}, true},
      {{{u"C:\\a", true}}, {{u"C:\\a", true}}, true},
      {{{u"C:\\a", true}}, {{u"C:\\a", false}}, false},
      {{{u"C:\\a", true}}, {{u"c:\\a", true}}, false},
      {{{u"C:\\a", true}}, {{u"C:\\a", true}, {u"C:\\a", true}}, false},
      {{{u"C:\\a", true}, {u"C:\\b", true}}, {{u"C:\\b", true}, {u"C:\\a", true}}, false},
      {{{nullptr, true}}, {{nullptr, true}}, true},
      {{{nullptr, true}}, {{u"", true}}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.equal, equalPathLists(makeList(c.a), makeList(c.b)));
  EXPECT_TRUE(equalTextLists({u"NTFS", u"FAT32"}, {u"NTFS", u"FAT32"}));
  EXPECT_FALSE(equalTextLists({u"NTFS", u"FAT32"}, {u"ntfs", u"FAT32"}));
  EXPECT_FALSE(equalTextLists({u"NTFS"}, {u"NTFS", u"FAT32"}));
}

// The paths must have a text, since constructing a string from a null pointer is undefined. The
// part after the @ is the drive name of the paired entry, which may differ from the drive in the
// path.
std::vector<std::u16string> shapeResolved(const ResolvedPathList& list) {
  std::vector<std::u16string> out;
  for (const ResolvedPath& r : list)
    out.push_back(std::u16string(r.path.text()) + (r.path.flag() ? u"/r@" : u"/n@") + r.drive.drive());
  return out;
}

// A root below another is dropped only if both entries have the same file system and media type
// and neither is excluded. Survivors keep their input order: of C:\a\b\c, C:\z, C:\a\b and C:\a,
// the first and third fall to C:\a, leaving C:\z before C:\a. Of two equal paths the later one
// stays with its own flag, so C:\x/r followed by C:\x/n gives C:\x/n.
TEST(PathLists, PathDriveAccumulatorMergesNestedRoots) {
  // The last argument makes this an excluded entry, the kind that the nesting pass skips.
  DriveEntry cExcluded(u"C:", u"NTFS", mdFixed, 1);
  DriveEntry cLong(u"C:x", u"NTFS", mdFixed);
  const struct {
    const char* name;
    ResolvedPathList in;
    std::vector<std::u16string> expected;
  } cases[] = {
      {"nested, outer first",
       {resolved(u"C:\\data", true, DRIVE_C), resolved(u"C:\\data\\sub", true, DRIVE_C)},
       {u"C:\\data/r@C:"}},
      {"nested, outer last",
       {resolved(u"C:\\data\\sub", true, DRIVE_C), resolved(u"C:\\data", true, DRIVE_C)},
       {u"C:\\data/r@C:"}},
      {"no separator check",
       {resolved(u"C:\\A", true, DRIVE_C), resolved(u"C:\\AB", true, DRIVE_C)},
       {u"C:\\A/r@C:"}},
      {"other file system",
       {resolved(u"C:\\data", true, DRIVE_C), resolved(u"C:\\data\\sub", true, DRIVE_D)},
       {u"C:\\data/r@C:", u"C:\\data\\sub/r@D:"}},
      {"other media",
       {resolved(u"C:\\data", true, DRIVE_C), resolved(u"C:\\data\\sub", true, DRIVE_N)},
       {u"C:\\data/r@C:", u"C:\\data\\sub/r@N:"}},
      {"excluded drive is not merged",
       {resolved(u"C:\\data", true, cExcluded), resolved(u"C:\\data\\sub", true, DRIVE_C)},
       {u"C:\\data/r@C:", u"C:\\data\\sub/r@C:"}},
      {"equal paths keep the later",
       {resolved(u"C:\\x", true, DRIVE_C), resolved(u"C:\\x", false, DRIVE_C)},
       {u"C:\\x/n@C:"}},
      {"three levels and a stranger",
       {resolved(u"C:\\a\\b\\c", true, DRIVE_C), resolved(u"C:\\z", true, DRIVE_C),
        resolved(u"C:\\a\\b", true, DRIVE_C), resolved(u"C:\\a", true, DRIVE_C)},
       {u"C:\\z/r@C:", u"C:\\a/r@C:"}},
      // The drive pass: the same path on two entries of one media type keeps one of them, the
      // longer drive name (reachable only with an excluded entry, which the nesting pass skips).
      {"drive pass",
       {resolved(u"C:\\x", true, cLong), resolved(u"C:\\x", false, cExcluded)},
       {u"C:\\x/r@C:x"}},
  };
  for (const auto& c : cases) {
    ResolvedPathList out;
    pathDriveAccumulator(c.in, out, true);
    EXPECT_EQ(c.expected, shapeResolved(out)) << c.name;
  }
}

// Without merging, a root goes only if the root above it is recursive. C:\data is flat, so
// C:\data\sub stays, while D:\x is recursive and already covers D:\x\y. With merging, the flag of
// the upper root is ignored and C:\data\sub goes as well.
TEST(PathLists, PathDriveAccumulatorWithoutMergeKeepsRootsBelowFlatOnes) {
  ResolvedPathList in = {resolved(u"C:\\data", false, DRIVE_C), resolved(u"C:\\data\\sub", true, DRIVE_C),
                         resolved(u"D:\\x", true, DRIVE_D), resolved(u"D:\\x\\y", false, DRIVE_D)};
  ResolvedPathList out;
  pathDriveAccumulator(in, out, false);
  EXPECT_EQ((std::vector<std::u16string>{u"C:\\data/n@C:", u"C:\\data\\sub/r@C:", u"D:\\x/r@D:"}),
            shapeResolved(out));
  // A separate output list keeps the roots of the first call out of this comparison.
  ResolvedPathList merged;
  pathDriveAccumulator(in, merged, true);
  EXPECT_EQ((std::vector<std::u16string>{u"C:\\data/n@C:", u"D:\\x/r@D:"}), shapeResolved(merged));
}

}  // namespace

namespace {

TEST(QueryLists, CopiesCompareEqualToTheQuerysLists) {
  const FsPathSpec specs[] = {{u"C:\\a", 1}, {u"c:\\a", 0}, {nullptr, 1}, {u"", 0}};
  // The count must match the array, as the list holds only a pointer and a length.
  const FsPathSpecList list = {specs, 4};
  PathList copy;
  copyPathSpecs(list, copy);
  ASSERT_EQ(4u, copy.size());
  EXPECT_TRUE(equalPathSpecs(copy, list));
  // A null text is copied as null; were it turned into an empty text, the copy would no longer
  // equal the query's list.
  EXPECT_EQ(nullptr, copy[2].text());
  // Every difference counts: length, text case, flag, null against empty.
  const FsPathSpec shorter[] = {{u"C:\\a", 1}, {u"c:\\a", 0}, {nullptr, 1}};
  const FsPathSpec otherCase[] = {{u"C:\\A", 1}, {u"c:\\a", 0}, {nullptr, 1}, {u"", 0}};
  const FsPathSpec otherFlag[] = {{u"C:\\a", 1}, {u"c:\\a", 1}, {nullptr, 1}, {u"", 0}};
  const FsPathSpec emptyForNull[] = {{u"C:\\a", 1}, {u"c:\\a", 0}, {u"", 1}, {u"", 0}};
  EXPECT_FALSE(equalPathSpecs(copy, FsPathSpecList{shorter, 3}));
  EXPECT_FALSE(equalPathSpecs(copy, FsPathSpecList{otherCase, 4}));
  EXPECT_FALSE(equalPathSpecs(copy, FsPathSpecList{otherFlag, 4}));
  EXPECT_FALSE(equalPathSpecs(copy, FsPathSpecList{emptyForNull, 4}));
  // An empty list may have a null array, because its count of zero leaves nothing to read.
  EXPECT_TRUE(equalPathSpecs(PathList(), FsPathSpecList{nullptr, 0}));
  EXPECT_FALSE(equalPathSpecs(copy, FsPathSpecList{nullptr, 0}));

  const char16_t* const names[] = {u"NTFS", u"FAT32"};
  TextList textCopy;
  copyTextList(FsStringList{names, 2}, textCopy);
  EXPECT_EQ((TextList{u"NTFS", u"FAT32"}), textCopy);
  EXPECT_TRUE(equalTextList(textCopy, FsStringList{names, 2}));
  const char16_t* const lower[] = {u"ntfs", u"FAT32"};
  // Here letter case counts, although drive pruning ignores it in file system names: the question
  // is whether the query's list is the same, not whether it selects the same drives.
  EXPECT_FALSE(equalTextList(textCopy, FsStringList{lower, 2}));
  // The array is the same but its count is 1, so the second name is not part of the list and the
  // lengths differ.
  EXPECT_FALSE(equalTextList(textCopy, FsStringList{names, 1}));
  EXPECT_TRUE(equalTextList(TextList(), FsStringList{nullptr, 0}));
}

}  // namespace
