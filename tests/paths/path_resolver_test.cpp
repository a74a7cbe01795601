// Tests of the path resolver over the in-memory machine: media prefixes, drive tokens, wildcard
// drives, folder tokens, normalisation, de-duplication, pruned drives and length limits.
#include <gtest/gtest.h>

#include "host/standin/cclog/host_logger.h"
#include "machine_fixture.h"
#include "paths/path_lists.h"

namespace {

typedef std::vector<std::u16string> Shape;

// A resolved list as "path/r@drive" strings (r recursive, n not; "-" for no drive).
Shape shape(const ResolvedPathList& list) {
  Shape out;
  for (const ResolvedPath& r : list) {
    // The drive text is tested before a string is built from it, because unresolved entries carry
    // no drive and a std::u16string must not be constructed from null.
    out.push_back(text16(r.path.text()) + (r.path.flag() ? u"/r@" : u"/n@") +
                  (r.drive.drive() ? std::u16string(r.drive.drive()) : std::u16string(u"-")));
  }
  return out;
}

// The four outputs of pathResolver, in the order in which it takes them.
struct Resolution {
  ResolvedPathList roots, resolved, excluded, unresolved;
};

// resolve() follows the order the resolver needs: prune the drives, turn both drive lists into
// path lists, take their difference, and only then resolve. The resolver is thus told which drives
// were dropped as well as which were kept.
class PathResolverTest : public MachineTest {
 protected:
  // Resolves specs with the drives kept by pruning with fileSystemExcludes.
  Resolution resolve(const PathList& specs, uint32_t mediaMask, const TextList& fileSystemExcludes = {}) {
    DriveList drives = allDrives();
    DriveList kept;
    // Only the file-system excludes vary here. The include names and the exclude paths stay empty,
    // so a drive is not lost through either of them.
    DriveHelper().fileSystemDriveListPruning(drives, kept, {}, fileSystemExcludes, false, {});
    PathList all, keptPaths, dropped;
    buildPathList(drives, all);
    buildPathList(kept, keptPaths);
    // The dropped list is what was in all drives but not in the kept ones. Excluding FAT32, for
    // example, moves D: and E: into it.
    differencePathList(all, keptPaths, dropped);
    Resolution r;
    // The excluded list starts with a stale entry so that the tests can tell that the resolver
    // empties this output. The other three start empty here, as OutputsAreAppendedTo covers what
    // happens to their earlier content.
    r.excluded.push_back(ResolvedPath(PathItem(u"stale", true), DriveEntry()));
    PathHelper().pathResolver(specs, kept, keptPaths, dropped, r.roots, r.resolved, r.excluded, r.unresolved,
                              mediaMask);
    return r;
  }
};

struct ResolveCase {
  const char* name;
  std::vector<PathItem> specs;
  // Applies to a path that has no media prefix of its own. With 2 the pattern ?:\x reaches C: and
  // D:, with 4 it reaches N:, and a prefix such as $all:: replaces the mask for that path.
  uint32_t mediaMask;
  Shape roots, resolved, unresolved;
};

// A path ends in one of three ways. It is resolved and also yields a root, or it is unresolved and
// listed without a drive, or it disappears. Under mask 2, C:\Windows is resolved, N:\x is
// unresolved because its drive exists but has other media, and Q:\x disappears because there is no
// such drive.
TEST_F(PathResolverTest, ResolverTable) {
  const ResolveCase cases[] = {
      {"drive path", {PathItem(u"C:\\Windows", true)}, 2, {u"C:\\Windows/r@C:"}, {u"C:\\Windows/r@C:"}, {}},
      {"flat drive path", {PathItem(u"D:\\data", false)}, 2, {u"D:\\data/n@D:"}, {u"D:\\data/n@D:"}, {}},
      {"wildcard makes the root recursive",
       {PathItem(u"C:\\data\\*.log", false)},
       2,
       {u"C:\\data\\/r@C:"},
       {u"C:\\data\\*.log/n@C:"},
       {}},
      // A ':' inside a wildcard rest is no drive: the pattern stays below its own directory
      // instead of becoming "C:?", a pattern over the whole drive.
      {"colon inside a wildcard rest",
       {PathItem(u"C:\\data\\a:?", false)},
       2,
       {u"C:\\data\\/r@C:"},
       {u"C:\\data\\a:?/n@C:"},
       {}},
      {"local wildcard drive",
       {PathItem(u"$local::?:\\Temp", true)},
       2,
       {u"C:\\Temp/r@C:", u"D:\\Temp/r@D:"},
       {u"C:\\Temp/r@C:", u"D:\\Temp/r@D:"},
       {}},
      {"all wildcard drive",
       {PathItem(u"$all::?:\\Temp", true)},
       2,
       {u"C:\\Temp/r@C:", u"D:\\Temp/r@D:", u"E:\\Temp/r@E:", u"F:\\Temp/r@F:", u"N:\\Temp/r@N:",
        u"R:\\Temp/r@R:"},
       {u"C:\\Temp/r@C:", u"D:\\Temp/r@D:", u"E:\\Temp/r@E:", u"F:\\Temp/r@F:", u"N:\\Temp/r@N:",
        u"R:\\Temp/r@R:"},
       {}},
      {"star drive, other media",
       {PathItem(u"$other::*:\\x", false)},
       2,
       {u"E:\\x/n@E:", u"F:\\x/n@F:", u"R:\\x/n@R:"},
       {u"E:\\x/n@E:", u"F:\\x/n@F:", u"R:\\x/n@R:"},
       {}},
      {"default media of excludes",
       {PathItem(u"?:\\x", true)},
       31,
       {u"C:\\x/r@C:", u"D:\\x/r@D:", u"E:\\x/r@E:", u"F:\\x/r@F:", u"N:\\x/r@N:", u"R:\\x/r@R:"},
       {u"C:\\x/r@C:", u"D:\\x/r@D:", u"E:\\x/r@E:", u"F:\\x/r@F:", u"N:\\x/r@N:", u"R:\\x/r@R:"},
       {}},
      {"default remote media", {PathItem(u"?:\\x", true)}, 4, {u"N:\\x/r@N:"}, {u"N:\\x/r@N:"}, {}},
      {"remote token under all media",
       {PathItem(u"$all::$remote:\\Share", true)},
       2,
       {u"N:\\Share/r@N:"},
       {u"N:\\Share/r@N:"},
       {}},
      {"local token under all media, wildcard rest",
       {PathItem(u"$ALL::$Local:*.txt", false)},
       2,
       {u"C:\\/r@C:", u"D:\\/r@D:"},
       {u"C:\\*.txt/n@C:", u"D:\\*.txt/n@D:"},
       {}},
      {"remote token with local default media", {PathItem(u"$remote:\\Share", true)}, 2, {}, {}, {}},
      {"unsupported drive token", {PathItem(u"$floppy:\\x", true)}, 2, {}, {}, {}},
      // The rest is made absolute before the token is looked at, so a relative rest lies below
      // the current directory on every drive of the token.
      {"token with a relative rest",
       {PathItem(u"$all::$local:x", true)},
       2,
       {u"C:\\work\\x/r@C:", u"D:\\work\\x/r@D:"},
       {u"C:\\work\\x/r@C:", u"D:\\work\\x/r@D:"},
       {}},
      {"token with a relative wildcard rest", {PathItem(u"$all::$all:x*", true)}, 2, {}, {}, {}},
      {"unsupported media on a kept drive", {PathItem(u"$disk::C:\\x", true)}, 2, {}, {}, {u"C:\\x/r@-"}},
      {"windows folder token",
       {PathItem(u"%CSIDL_WINDOWS%\\Temp", true)},
       2,
       {u"C:\\Windows\\Temp/r@C:"},
       {u"C:\\Windows\\Temp/r@C:"},
       {}},
      {"empty token name",
       {PathItem(u"%%\\Temp", false)},
       2,
       {u"C:\\Windows\\Temp/n@C:"},
       {u"C:\\Windows\\Temp/n@C:"},
       {}},
      {"missing folder drops the path entry", {PathItem(u"%CSIDL_COMMON_STARTUP%\\x", true)}, 2, {}, {}, {}},
      {"drive alone is unresolved", {PathItem(u"C:", true)}, 2, {}, {}, {u"C:/r@-"}},
      {"drive root", {PathItem(u"C:\\", true)}, 2, {u"C:\\/r@C:"}, {u"C:\\/r@C:"}, {}},
      {"one entry per key",
       {PathItem(u"C:\\A", true), PathItem(u"c:\\a", false), PathItem(u"C:\\A", true)},
       2,
       {u"C:\\A/r@C:"},
       {u"C:\\A/r@C:"},
       {}},
      {"dot-dot", {PathItem(u"C:\\A\\..\\B", true)}, 2, {u"C:\\B/r@C:"}, {u"C:\\B/r@C:"}, {}},
      {"dot and doubled separators",
       {PathItem(u"D:\\A\\.\\\\B\\\\", true)},
       2,
       {u"D:\\A\\B\\/r@D:"},
       {u"D:\\A\\B\\/r@D:"},
       {}},
      {"rootless path takes the current drive",
       {PathItem(u"\\Temp", true)},
       2,
       {u"C:\\Temp/r@C:"},
       {u"C:\\Temp/r@C:"},
       {}},
      {"relative path lies below the current directory",
       {PathItem(u"sub\\dir", true)},
       2,
       {u"C:\\work\\sub\\dir/r@C:"},
       {u"C:\\work\\sub\\dir/r@C:"},
       {}},
      {"drive-relative path keeps its drive",
       {PathItem(u"D:rel", true)},
       2,
       {u"D:\\work\\rel/r@D:"},
       {u"D:\\work\\rel/r@D:"},
       {}},
      {"relative wildcard name is unresolved", {PathItem(u"D:rel*", true)}, 2, {}, {}, {u"D:rel*/r@-"}},
      {"rootless wildcard gets a wildcard drive",
       {PathItem(u"*.txt", false)},
       2,
       {u"C:\\/r@C:", u"D:\\/r@D:"},
       {u"C:*.txt/n@C:", u"D:*.txt/n@D:"},
       {}},
      {"drive of other media", {PathItem(u"N:\\x", true)}, 2, {}, {}, {u"N:\\x/r@-"}},
      {"remote media on its drive",
       {PathItem(u"$remote::N:\\x", true)},
       2,
       {u"N:\\x/r@N:"},
       {u"N:\\x/r@N:"},
       {}},
      {"drive the machine lacks", {PathItem(u"Q:\\x", true)}, 2, {}, {}, {}},
      {"drive of unknown type", {PathItem(u"G:\\x", true)}, 31, {}, {}, {}},
      {"wildcards in several names",
       {PathItem(u"C:\\a\\b?\\c\\*.x", true)},
       2,
       {u"C:\\a\\/r@C:"},
       {u"C:\\a\\b?\\c\\*.x/r@C:"},
       {}},
      // Key order: a backslash (0x5C) sorts before a letter.
      {"nested roots stay apart",
       {PathItem(u"C:\\a", true), PathItem(u"C:\\a\\b", false)},
       2,
       {u"C:\\a\\b/n@C:", u"C:\\a/r@C:"},
       {u"C:\\a\\b/n@C:", u"C:\\a/r@C:"},
       {}},
      {"order of the output is the key order",
       {PathItem(u"D:\\z", true), PathItem(u"C:\\y", true)},
       2,
       {u"C:\\y/r@C:", u"D:\\z/r@D:"},
       {u"C:\\y/r@C:", u"D:\\z/r@D:"},
       {}},
      {"unresolved keep their order",
       {PathItem(u"D:", true), PathItem(u"C:", false)},
       2,
       {},
       {},
       {u"D:/r@-", u"C:/n@-"}},
  };
  for (const ResolveCase& c : cases) {
    PathList specs(c.specs.begin(), c.specs.end());
    // Each row starts from new lists and a new drive list, so nothing carries over from one row to
    // the next.
    Resolution r = resolve(specs, c.mediaMask);
    EXPECT_EQ(c.roots, shape(r.roots)) << c.name;
    EXPECT_EQ(c.resolved, shape(r.resolved)) << c.name;
    EXPECT_EQ(c.unresolved, shape(r.unresolved)) << c.name;
    // Holds only because the resolver clears the list, as resolve() put an entry into it.
    EXPECT_TRUE(r.excluded.empty()) << c.name;
  }
}

// A dropped drive must not even turn up among the unresolved paths. D: alone is unresolved while
// its drive is kept, as the table above shows, but here it is gone and only C: remains.
TEST_F(PathResolverTest, DrivesDroppedByPruningAreInNoOutput) {
  const ResolveCase cases[] = {
      {"path on a dropped drive", {PathItem(u"D:\\x", true)}, 2, {}, {}, {}},
      {"wildcard drive skips dropped drives",
       {PathItem(u"$all::?:\\x", true)},
       2,
       {u"C:\\x/r@C:", u"F:\\x/r@F:", u"N:\\x/r@N:", u"R:\\x/r@R:"},
       {u"C:\\x/r@C:", u"F:\\x/r@F:", u"N:\\x/r@N:", u"R:\\x/r@R:"},
       {}},
      {"unresolved on a dropped drive",
       {PathItem(u"D:", true), PathItem(u"C:", true)},
       2,
       {},
       {},
       {u"C:/r@-"}},
  };
  for (const ResolveCase& c : cases) {
    PathList specs(c.specs.begin(), c.specs.end());
    // Leaves C:, F:, N: and R: for the wildcard row. Without the exclusion the same pattern would
    // also reach D: and E:.
    Resolution r = resolve(specs, c.mediaMask, {u"FAT32"});
    EXPECT_EQ(c.roots, shape(r.roots)) << c.name;
    EXPECT_EQ(c.resolved, shape(r.resolved)) << c.name;
    EXPECT_EQ(c.unresolved, shape(r.unresolved)) << c.name;
  }
}

// Callers may collect the results of several calls in the same lists. Roots, resolved and
// unresolved paths are added behind what is there, while the excluded list is emptied.
TEST_F(PathResolverTest, OutputsAreAppendedTo) {
  DriveList drives = allDrives();
  PathList keptPaths;
  buildPathList(drives, keptPaths);
  ResolvedPathList roots = {ResolvedPath(PathItem(u"earlier", true), DriveEntry())};
  // Copied before the call, so all four lists begin with the same entry and only the resolver can
  // make them differ.
  ResolvedPathList resolved = roots, unresolved = roots, excluded = roots;
  // The first path fills roots and resolved and the drive alone fills unresolved, so one call
  // reaches each list that is appended to.
  PathHelper().pathResolver({PathItem(u"C:\\x", true), PathItem(u"C:", true)}, drives, keptPaths, {}, roots,
                            resolved, excluded, unresolved, 2);
  // By text C:\x would sort before "earlier". Its place at the end shows that the key order covers
  // the new entries only.
  EXPECT_EQ((Shape{u"earlier/r@-", u"C:\\x/r@C:"}), shape(roots));
  EXPECT_EQ((Shape{u"earlier/r@-", u"C:\\x/r@C:"}), shape(resolved));
  EXPECT_EQ((Shape{u"earlier/r@-", u"C:/r@-"}), shape(unresolved));
  EXPECT_TRUE(excluded.empty());
}

// The limit of 259 units applies to the path that results, not only to the text given. The folder
// token with its backslash takes 22 units and expands to the 17 of C:\Program Files\. With 242
// more the text has 264 units but the path 259, which fits. With 245 more the path would have 262
// and is refused.
TEST_F(PathResolverTest, LengthLimits) {
  const std::u16string name256(256, u'a');
  const struct {
    const char* name;
    std::u16string spec;
    Shape resolved;
  } cases[] = {
      // C:\ and 256 units: 259 units, the longest path there is.
      {"259 units", u"C:\\" + name256, {u"C:\\" + name256 + u"/r@C:"}},
      {"260 units", u"C:\\" + name256 + u"a", {}},
      {"259 units after dot-dot",
       u"C:\\x\\..\\" + std::u16string(251, u'b'),
       {u"C:\\" + std::u16string(251, u'b') + u"/r@C:"}},
      {"token expansion overflows", u"%CSIDL_PROGRAM_FILES%\\" + std::u16string(245, u'c'), {}},
      {"token expansion just fits",
       u"%CSIDL_PROGRAM_FILES%\\" + std::u16string(242, u'c'),
       {u"C:\\Program Files\\" + std::u16string(242, u'c') + u"/r@C:"}},
      // The current drive in front of a rootless path of 258 units would make 260.
      {"rootless path reaching the limit", u"\\" + std::u16string(257, u'd'), {}},
      {"rootless path below the limit",
       u"\\" + std::u16string(256, u'd'),
       {u"C:\\" + std::u16string(256, u'd') + u"/r@C:"}},
      // A media prefix leaves room for the path proper; a longer text is refused as a whole.
      {"media prefix and 259-unit path",
       u"$local::C:\\" + std::u16string(248, u'e'),
       {u"C:\\" + std::u16string(248, u'e') + u"/r@C:"}},
  };
  for (const auto& c : cases) {
    Resolution r = resolve({PathItem(c.spec.c_str(), true)}, 2);
    EXPECT_EQ(c.resolved, shape(r.resolved)) << c.name;
    // A path that is too long must leave no root behind either, or a search would start for
    // something that was refused.
    EXPECT_EQ(c.resolved.size(), r.roots.size()) << c.name;
    // Refused paths are not reported as unresolved, so the rows with an empty result check that
    // they vanish from every list tested.
    EXPECT_TRUE(r.unresolved.empty()) << c.name;
  }
}

TEST_F(PathResolverTest, LongDriveTextCannotPushACandidatePastTheLimit) {
  // A drive whose text is longer than the token it replaces: the candidate would not fit.
  DriveList drives = {DriveEntry(u"LONGDRIVE:", u"NTFS", mdFixed)};
  PathList keptPaths;
  buildPathList(drives, keptPaths);
  Resolution r;
  // Created before the call, since only messages logged during its lifetime are captured.
  HostLogCapture capture;
  // The text given has 3 + 250 = 253 units and passes the limit by itself. Putting the 10 units of
  // LONGDRIVE: in place of the 2 of ?: makes 261, so the check has to be repeated for each
  // candidate.
  std::u16string spec = u"?:\\" + std::u16string(250, u'f');
  PathHelper().pathResolver({PathItem(spec.c_str(), true)}, drives, keptPaths, {}, r.roots, r.resolved,
                            r.excluded, r.unresolved, 2);
  EXPECT_TRUE(r.roots.empty());
  EXPECT_TRUE(r.resolved.empty());
  // The candidate is left out with a message instead of being cut short.
  EXPECT_EQ(1u, countContaining(capture.text(), "PathHelper::pathResolver - path too long:"));
}

// The three paths take different ways through the resolver: a media prefix it does not know, a
// drive token it does not know, and a wildcard drive that expands to two drives.
TEST_F(PathResolverTest, MessagesOfTheResolver) {
  HostLogCapture capture;
  // The returned lists are not needed, because the messages alone are compared.
  resolve(
      {PathItem(u"$disk::C:\\x", true), PathItem(u"$floppy:\\x", false), PathItem(u"$local::?:\\Temp", true)},
      2);
  std::string log = capture.text();
  // The second path has no prefix, so its media is shown as $local, taken from mask 2. The first
  // one ends up unresolved with an empty drive entry, hence type 0 and '(null)' as its file
  // system.
  const char* expected[] = {
      "PathHelper::pathResolver - entering... [pathList size is 3]",
      "PathHelper::pathResolver - NEXT path, media: '$disk', pathName: 'C:\\x', recursive: 'true'",
      "PathHelper::pathResolver - media type ['$disk'] not supported!",
      "PathHelper::pathResolver - NEXT path, media: '$local', pathName: '$floppy:\\x', recursive: 'false'",
      "PathHelper::pathResolver - drive type ['$floppy:'] not supported!",
      "PathHelper::pathResolver - pathName without driver: '\\Temp', drive: '?:'",
      "PathHelper::pathResolver - drive is '?:'",
      "PathHelper::pathResolver - searchPath is '?:\\Temp'",
      "PathHelper::pathResolver - driveList[1] is 'D:', type: 2, fs: 'FAT32'",
      "PathHelper::pathResolver - list info...",
      "PathHelper::pathResolver - resolved path ['C:\\Temp'] [2] ['NTFS']",
      "PathHelper::pathResolver - resolved path ['D:\\Temp'] [2] ['FAT32']",
      "PathHelper::pathResolver - parent resolved path ['C:\\Temp'] [2] ['NTFS']",
      "PathHelper::pathResolver - unresolved path ['C:\\x'] [0] ['(null)']",
      "PathHelper::pathResolver - list info end",
      "PathHelper::pathResolver - exit.",
  };
  // Exactly one occurrence is expected, so a repeated message fails as well as a lost one. The
  // whole log is added to the failure text to show what came instead.
  for (const char* line : expected) EXPECT_EQ(1u, countContaining(log, line)) << line << "\n" << log;
  // The stale entry that resolve() puts into the excluded list must be gone before the lists are
  // dumped.
  EXPECT_EQ(0u, countContaining(log, "excluded path"));
  // Only a lower bound, since the number of validity checks for one path is not part of what is
  // tested. The path and the file-system name appear in lower case because they are compared in
  // that form.
  EXPECT_LE(1u, countContaining(
                    log, "PathHelper::isValidPath - FOUND: 'c:\\temp' with fs name: 'ntfs' of type: 2"));
}

TEST_F(PathResolverTest, ListDumpOnlyAtTheDetailLevel) {
  HostLogCapture capture;
  // At this level the entry and exit messages still pass but the dump of the lists does not, so
  // the two checks below fail if either is logged at the wrong level.
  hostLogSetLevel(CC_LOG_MID_ENTRY);
  resolve({PathItem(u"C:\\x", true)}, 2);
  std::string log = capture.text();
  EXPECT_EQ(0u, countContaining(log, "list info"));
  EXPECT_EQ(1u, countContaining(log, "PathHelper::pathResolver - exit."));
}

struct ValidCase {
  const char16_t* path;
  uint32_t mask;
  bool valid;
};

// A path is valid when its first two units name a drive in the map, in either case, and the type
// of that drive shares a bit with the mask. F: passes with 8 and with 25, which is 16 + 8 + 1, and
// C: fails with 4. A wildcard drive is not valid, so it has to be expanded first.
TEST_F(PathResolverTest, IsValidPathTable) {
  DriveMap map;
  FileSystemSet names;
  PathHelper::buildDriveMap(allDrives(), map, names);
  // The names are stored in lower case and once each, however many drives share a file system.
  EXPECT_EQ((FileSystemSet{u"fat32", u"ntfs", u"unknown"}), names);
  const ValidCase cases[] = {
      {u"C:\\x", 2, true},  {u"c:\\X", 2, true},     {u"C:", 2, true},         {u"C:\\x", 4, false},
      {u"C:\\x", 31, true}, {u"N:\\share", 4, true}, {u"N:\\share", 2, false}, {u"F:\\", 8, true},
      {u"F:\\", 25, true},  {u"R:", 16, true},       {u"Q:\\x", 31, false},    {u"C", 31, false},
      {u"", 31, false},     {u"C:\\x", 0, false},    {u"\\x", 31, false},      {u"?:\\x", 31, false},
  };
  PathHelper helper;
  for (const ValidCase& c : cases) {
    EXPECT_EQ(c.valid, helper.isValidPath(map, names, c.mask, c.path))
        << narrow(c.path) << " mask " << c.mask;
  }
  EXPECT_FALSE(helper.isValidPath(map, names, 31, nullptr));
  // The drive and the mask would pass here. The path fails because the file-system name of its
  // drive is not in the set.
  EXPECT_FALSE(helper.isValidPath(map, FileSystemSet(), 31, u"C:\\x"));
  // Created only now, because the table already contains a row with mask 0 and its message would
  // otherwise be counted too.
  HostLogCapture capture;
  // The result is ignored, as the table checks it for the same arguments.
  helper.isValidPath(map, names, 0, u"C:\\x");
  EXPECT_EQ(1u, countContaining(capture.text(), "PathHelper::isValidPath - media not valid!"));
}

}  // namespace
