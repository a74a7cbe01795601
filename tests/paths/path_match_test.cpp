// Tests of the list matcher and the path text operations: matchPathList, longestMatchIndex,
// acceptResolvedPath, findDriveIndex, splitPath and parentOfPattern.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paths/path_helper.h"
#include "platform/name_rules.h"

namespace {

// Plain row form of a PathItem, so the tables below can be written as nested braces. The text may
// be null, which stands for an item without text.
struct Entry {
  const char16_t* text;
  bool recursive;
};

// Keeps the order of the row, which the tables depend on: the first of several matches decides,
// and an index returned by longestMatchIndex is the position of the entry inside the row's braces.
PathList makeList(const std::vector<Entry>& entries) {
  PathList list;
  for (const Entry& e : entries) list.push_back(PathItem(e.text, e.recursive));
  return list;
}

// The exact rule, or the system's fold (a volume that compares names without case).
NameRule ruleOf(bool caseSensitive) {
  return caseSensitive ? NameRule::exact() : systemNameFold();
}

// Makes UTF-16 text printable in failure messages. Units of 128 and above become '?', and null
// gives an empty string, so a row whose path or prefix is null can be reported without a check of
// its own.
std::string narrow(const char16_t* text) {
  std::string out;
  for (; text && *text; ++text) out += *text < 128 ? static_cast<char>(*text) : '?';
  return out;
}

struct MatchCase {
  const char16_t* path;
  std::vector<Entry> list;
  bool caseSensitive;
  bool recursiveOnly;
  bool expected;
};

TEST(PathHelperMatch, MatchPathListTable) {
  const MatchCase cases[] = {
      {u"C:\\A", {}, false, false, false},
      // A non-recursive entry covers the directory itself only.
      {u"C:\\A", {{u"C:\\A", false}}, false, false, true},
      {u"C:\\A\\B", {{u"C:\\A", false}}, false, false, false},
      // recursiveOnly passes non-recursive entries over, and makes sub-paths match.
      {u"C:\\A", {{u"C:\\A", false}}, false, true, false},
      {u"C:\\A\\B", {{u"C:\\A", false}, {u"C:\\A", true}}, false, true, true},
      {u"C:\\A\\B", {{u"C:\\A", true}}, false, false, true},
      // A sibling that merely begins with the same units is not below.
      {u"C:\\AB", {{u"C:\\A", true}}, false, false, false},
      {u"c:\\a\\b", {{u"C:\\A", true}}, false, false, true},
      {u"c:\\a\\b", {{u"C:\\A", true}}, true, false, false},
      // Beyond A to Z: Latin-1, Greek and Cyrillic letters fold too, and only under a folding rule.
      {u"C:\\\u00c4RGER\\x", {{u"C:\\\u00e4rger", true}}, false, false, true},
      {u"C:\\\u00c4RGER\\x", {{u"C:\\\u00e4rger", true}}, true, false, false},
      {u"C:\\\u0395\u039b\u039b\u0397\u039d\u0399\u039a\u0386",
       {{u"C:\\\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", false}},
       false,
       false,
       true},
      {u"C:\\\u041f\u0420\u0418\u0412\u0415\u0422\\y",
       {{u"C:\\\u043f\u0440\u0438\u0432\u0435\u0442", true}},
       false,
       false,
       true},
      {u"C:\\\u041f\u0420\u0418\u0412\u0415\u0422\\y",
       {{u"C:\\\u043f\u0440\u0438\u0432\u0435\u0442", true}},
       true,
       false,
       false},
      // Case twins stay apart under the exact rule: P\Sys is not below P\sys.
      {u"P:\\Sys\\x", {{u"P:\\sys", true}}, true, false, false},
      {u"C:\\data\\x.log", {{u"C:\\data\\*.log", false}}, false, false, true},
      {u"C:\\data\\x.txt", {{u"C:\\data\\*.log", false}}, false, false, false},
      // The first covering entry answers; later ones are not needed.
      {u"D:\\x", {{u"C:\\", true}, {u"D:\\", true}}, false, false, true},
      {u"E:\\x", {{u"C:\\", true}, {u"D:\\", true}}, false, false, false},
      // Entries without text are ignored.
      {u"C:\\A", {{nullptr, true}, {u"C:\\A", false}}, false, false, true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(c.expected,
              PathHelper::matchPathList(c.path, makeList(c.list), ruleOf(c.caseSensitive), c.recursiveOnly))
        << narrow(c.path) << " cs=" << c.caseSensitive << " ro=" << c.recursiveOnly;
  }
  EXPECT_FALSE(PathHelper::matchPathList(nullptr, makeList({{u"*", true}}), ruleOf(false), false));
}

struct LongestCase {
  const char16_t* path;
  std::vector<Entry> list;
  bool caseSensitive;
  // Zero-based position in the row's list, or -1 when no entry matches.
  int expected;
};

TEST(PathHelperMatch, LongestMatchIndexTable) {
  const LongestCase cases[] = {
      {u"C:\\A\\B", {}, true, -1},
      {u"C:\\A\\B", {{u"C:", true}, {u"C:\\A", true}, {u"D:", true}}, true, 1},
      // The first of equally long matches wins.
      {u"C:\\A\\B", {{u"C:\\A", true}, {u"C:\\*", true}, {u"C:\\?", true}}, true, 0},
      // Non-recursive entries match only themselves.
      {u"C:\\A\\B", {{u"C:", true}, {u"C:\\A", false}}, true, 0},
      {u"c:\\a", {{u"C:", true}}, true, -1},
      {u"c:\\a", {{u"C:", true}}, false, 0},
  };
  for (const LongestCase& c : cases) {
    EXPECT_EQ(c.expected, PathHelper::longestMatchIndex(c.path, makeList(c.list), ruleOf(c.caseSensitive)))
        << narrow(c.path);
  }
}

struct AcceptCase {
  const char16_t* path;
  std::vector<Entry> kept;
  std::vector<Entry> dropped;
  bool expected;
};

// A path is refused only when a dropped entry matches it. D:\x\y with D: kept (2 units) and D:\x
// dropped (4 units) is refused, and swapping the two lists accepts it. In the last row d:\x
// differs in case from the dropped D:, so it matches neither list and passes like a path on an
// unlisted drive.
TEST(PathHelperMatch, AcceptResolvedPathTable) {
  const AcceptCase cases[] = {
      {u"C:\\x", {{u"C:", true}}, {{u"D:", true}}, true},
      {u"D:\\x", {{u"C:", true}}, {{u"D:", true}}, false},
      // On no listed drive: accepted.
      {u"Q:\\x", {{u"C:", true}}, {{u"D:", true}}, true},
      // Dropped and kept both match: the kept match must be at least as long.
      {u"D:\\x", {{u"D:", true}}, {{u"D:", true}}, true},
      {u"D:\\x\\y", {{u"D:", true}}, {{u"D:\\x", true}}, false},
      {u"D:\\x\\y", {{u"D:\\x", true}}, {{u"D:", true}}, true},
      // The comparison is case-sensitive.
      {u"d:\\x", {{u"C:", true}}, {{u"D:", true}}, true},
  };
  for (const AcceptCase& c : cases) {
    EXPECT_EQ(c.expected, PathHelper::acceptResolvedPath(c.path, makeList(c.kept), makeList(c.dropped)))
        << narrow(c.path);
  }
}

// The whole drive text has to be given: "C" finds nothing although C: begins with it, and empty or
// null text gives -1 as well.
TEST(PathHelperMatch, FindDriveIndexTable) {
  DriveList drives;
  drives.push_back(DriveEntry(u"C:", u"NTFS", mdFixed));
  drives.push_back(DriveEntry(u"D:", u"FAT32", mdFixed));
  // An entry without drive text is passed over but still counts as a position, which is why N: is
  // expected at 3 and not at 2.
  drives.push_back(DriveEntry(nullptr, nullptr, 0));
  drives.push_back(DriveEntry(u"N:", u"NTFS", mdRemote));
  struct Case {
    const char16_t* prefix;
    bool caseSensitive;
    int expected;
  } cases[] = {
      {u"C:", true, 0},
      {u"D:", true, 1},
      {u"N:", false, 3},
      {u"n:", false, 3},
      {u"n:", true, -1},
      {u"C", true, -1},
      {u"", true, -1},
      {nullptr, true, -1},
      {u"X:", false, -1},
      // Longer than every drive text: no drive begins with it.
      {u"CC:", false, -1},
      {u"C:\\x:", false, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, PathHelper::findDriveIndex(drives, c.prefix, c.caseSensitive)) << narrow(c.prefix);
  }
}

// Both lists run from the deepest level up to the root and have equal length, so prefixes[i] is
// the path that ends with components[i].
struct SplitCase {
  const char16_t* text;
  std::vector<std::u16string> prefixes;
  std::vector<std::u16string> components;
};

TEST(PathHelperMatch, SplitPathTable) {
  const SplitCase cases[] = {
      {u"C:\\A\\B", {u"C:\\A\\B", u"C:\\A", u"C:\\"}, {u"B", u"A", u"C:\\"}},
      {u"C:\\A\\", {u"C:\\A", u"C:\\"}, {u"A", u"C:\\"}},
      {u"C:\\", {u"C:\\"}, {u"C:\\"}},
      {u"abc", {u"abc"}, {u"abc"}},
      {u"", {u""}, {u""}},
      {u"C:\\A\\\\B", {u"C:\\A\\\\B", u"C:\\A\\", u"C:\\A", u"C:\\"}, {u"B", u"", u"A", u"C:\\"}},
  };
  for (const SplitCase& c : cases) {
    // Each text is split with both flag values, because every item put out has to carry the flag
    // of the item that was split.
    for (bool flag : {false, true}) {
      PathList prefixes;
      PathList components;
      PathHelper::splitPath(PathItem(c.text, flag), prefixes, components);
      // The sizes are asserted and not merely expected, since the loops below index the expected
      // vectors by the size of the output and could run past their end.
      ASSERT_EQ(c.prefixes.size(), prefixes.size()) << narrow(c.text);
      ASSERT_EQ(c.components.size(), components.size()) << narrow(c.text);
      for (size_t i = 0; i < prefixes.size(); ++i) {
        EXPECT_EQ(c.prefixes[i], prefixes[i].text()) << narrow(c.text) << " prefix " << i;
        EXPECT_EQ(flag, prefixes[i].flag());
      }
      for (size_t i = 0; i < components.size(); ++i) {
        EXPECT_EQ(c.components[i], components[i].text()) << narrow(c.text) << " component " << i;
        EXPECT_EQ(flag, components[i].flag());
      }
    }
  }
  // An item without text gives no output at all, unlike the empty text in the table, which gives
  // one empty item in each list.
  PathList prefixes, components;
  PathHelper::splitPath(PathItem(), prefixes, components);
  EXPECT_TRUE(prefixes.empty());
  EXPECT_TRUE(components.empty());
}

// The cut falls after the last backslash before the first wildcard. In C:\a\b?\c\* the first
// wildcard is at offset 6 and the backslash before it at offset 4, which leaves C:\a\. A wildcard
// standing for the drive letter does not count, and a path without wildcards comes back unchanged.
TEST(PathHelperMatch, ParentOfPatternTable) {
  const struct {
    const char16_t* path;
    const char16_t* expected;
  } cases[] = {
      {u"C:\\data\\*.log", u"C:\\data\\"},
      {u"C:\\*.log", u"C:\\"},
      {u"C:\\a*", u"C:\\"},
      {u"C:\\data\\sub", u"C:\\data\\sub"},
      {u"C:\\a\\b?\\c\\*", u"C:\\a\\"},
      {u"?:\\Temp\\x*", u"?:\\Temp\\"},
      {u"*.log", u"\\"},
      {u"dir\\*.log", u"dir\\"},
      {u"C:*.txt", u"C:\\"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    // Filled beforehand so that a row fails if the function appends to the output or leaves it
    // untouched, above all the row that expects empty text.
    std::u16string out = u"stale";
    PathHelper::parentOfPattern(c.path, out);
    EXPECT_EQ(std::u16string(c.expected), out) << narrow(c.path);
  }
}

}  // namespace
