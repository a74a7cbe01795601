// Tests of the direct walk (fs_build, fs_scan) over the in-memory machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/standin/cclog/host_logger.h"
#include "walk/fs_build.h"
#include "walk_fixture.h"

namespace {

using Paths = std::vector<std::u16string>;

// Runs the direct walk over small trees in memory and compares the files reported, in their order,
// with what is expected. Most tests go through the fixture's walk(), which builds a filter from
// criteria and calls fs_build; that checks the root and has the tree scanned, with each match
// handed to results_ and what could not be seen noted in report_. Call counts, open listings and
// log lines show how a result came about, for instance that an excluded directory was not opened.
// results_ gathers files across walks, so a test that walks repeatedly clears it or counts on the
// sum.
constexpr int64_t CREATED = 1600000000;
constexpr int64_t ACCESSED = 1650000000;
constexpr int64_t WRITTEN = 1700000000;

// Turns seconds since 1970 into units of 100 ns since 1601. For CREATED, 1600000000 * 10000000 is
// 16000000000000000, and adding the offset gives 132444736000000000.
uint64_t fileTimeOf(int64_t seconds) {
  return static_cast<uint64_t>(seconds * 10000000 + 116444736000000000LL);
}

// A share on the remote drive N: and a stick on the removable FAT drive E:.
class DirectWalkTest : public WalkTest {
 protected:
  // The order of these calls is the order in which the machine lists the entries, and the expected
  // lists below rely on it. The junction needs its target, so it comes after the files that create
  // N:\share\a.
  DirectWalkTest() {
    addTimed(u"N:\\share\\top.txt", 10, FS_ATTR_ARCHIVE);
    addTimed(u"N:\\share\\SETUP.EXE", 20, FS_ATTR_ARCHIVE, u"SETUP~1.EXE");
    addTimed(u"N:\\share\\a\\a1.txt", 1, FS_ATTR_ARCHIVE);
    addTimed(u"N:\\share\\a\\a2.exe", 2, FS_ATTR_ARCHIVE);
    addTimed(u"N:\\share\\a\\deep\\d1.txt", 3, FS_ATTR_ARCHIVE);
    addTimed(u"N:\\share\\b\\b1.txt", 4, FS_ATTR_ARCHIVE);
    EXPECT_TRUE(machine_.addJunction(u"N:\\share\\link", u"N:\\share\\a"));
    addTimed(u"N:\\share\\hidden.txt", 5, FS_ATTR_READONLY | FS_ATTR_HIDDEN);
    addTimed(u"E:\\stick\\photo.jpg", 6, FS_ATTR_ARCHIVE);
  }

  void addTimed(const char16_t* path, uint64_t size, uint32_t attributes, const char16_t* shortName = u"") {
    ASSERT_TRUE(machine_.addFile(path, size, attributes, shortName));
    ASSERT_TRUE(machine_.setTimes(path, fileTimeOf(CREATED), fileTimeOf(ACCESSED), fileTimeOf(WRITTEN)));
  }

  // A subdirectory is walked at the moment its entry is met, not after its parent's files. That is
  // why the files of a, deep and b stand between SETUP.EXE and hidden.txt, which was added last.
  const Paths everyShareFile = {u"N:\\share\\top.txt",         u"N:\\share\\SETUP.EXE",
                                u"N:\\share\\a\\a1.txt",       u"N:\\share\\a\\a2.exe",
                                u"N:\\share\\a\\deep\\d1.txt", u"N:\\share\\b\\b1.txt",
                                u"N:\\share\\hidden.txt"};
};

TEST_F(DirectWalkTest, RemoteRootReportsEveryFileWithItsFacts) {
  EXPECT_EQ(FS_WALK_DONE, walk(rootOn(u"N:\\share", true), EVERY_FILE));
  EXPECT_EQ(everyShareFile, results_.paths());  // the junction is not entered
  // Compared for equality below, so an extra bit fails too: the walk must not claim to know the
  // link count, owner or other fields that a listing does not supply.
  const uint32_t listingBits =
      FSINFO_MODE | FSINFO_SIZE | FSINFO_ACCESS_TIME | FSINFO_CREATION_TIME | FSINFO_MODIFICATION_TIME;
  for (const SeenFile& file : results_.files) {
    EXPECT_EQ(u'\\', file.directory.back()) << narrow(file.path());
    EXPECT_EQ(listingBits, file.known) << narrow(file.path());
    EXPECT_EQ(CREATED, file.creationTime);
    EXPECT_EQ(ACCESSED, file.accessTime);
    EXPECT_EQ(WRITTEN, file.modificationTime);
  }
  EXPECT_EQ(u"N:\\share\\", results_.files[0].directory);
  EXPECT_EQ(u"top.txt", results_.files[0].name);
  EXPECT_EQ(10u, results_.files[0].size);
  EXPECT_EQ(0x21B6u, results_.files[0].mode);
  // SETUP.EXE has the 0x21B6 of an ordinary file combined with 0x248 for its executable name,
  // which makes 0x23FE.
  EXPECT_EQ(0x23FEu, results_.files[1].mode);
  EXPECT_EQ(0xA892u, results_.files[6].mode);
  EXPECT_EQ(0, results_.cacheRows);
  EXPECT_EQ(0u, machine_.openListings());
  // No sleep was requested, so the walk did not pause between directories or wait for a retry.
  EXPECT_EQ(0u, machine_.sleepCalls());
}

TEST_F(DirectWalkTest, FatDriveTimesAreNotSet) {
  EXPECT_EQ(FS_WALK_DONE, walk(rootOn(u"E:\\stick", true), EVERY_FILE));
  ASSERT_EQ(Paths{u"E:\\stick\\photo.jpg"}, results_.paths());
  // The machine holds times for this file too, but on a FAT drive the walk leaves them out: their
  // bits stay clear and the stored values stay 0, so a reader has to look at the bits before using
  // a time.
  EXPECT_EQ(FSINFO_MODE | FSINFO_SIZE, results_.files[0].known);
  EXPECT_EQ(0, results_.files[0].modificationTime);
  EXPECT_EQ(0, results_.files[0].creationTime);
  EXPECT_EQ(0, results_.files[0].accessTime);
}

TEST_F(DirectWalkTest, FlatRootListsItsOwnFilesOnly) {
  EXPECT_EQ(FS_WALK_DONE, walk(rootOn(u"N:\\share", false), EVERY_FILE));
  EXPECT_EQ((Paths{u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE", u"N:\\share\\hidden.txt"}),
            results_.paths());
}

TEST_F(DirectWalkTest, DriveRootAndTrailingBackslash) {
  ASSERT_TRUE(machine_.addFile(u"N:\\root.txt", 1));
  EXPECT_EQ(FS_WALK_DONE, walk(rootOn(u"N:\\", false), EVERY_FILE));
  ASSERT_EQ(Paths{u"N:\\root.txt"}, results_.paths());
  // The root already ends in a backslash, and the reported directory must not get a second one.
  EXPECT_EQ(u"N:\\", results_.files[0].directory);
  results_.files.clear();
  // Calls fs_build directly, because walk() passes it a copy of the root and the backslash removed
  // from the path in place would not be seen here.
  ResolvedPath root = rootOn(u"N:\\share\\b\\", true);
  std::unique_ptr<FileFilter> filter = makeFileFilter(EVERY_FILE, false);
  EXPECT_EQ(FS_WALK_DONE,
            fs_build(results_.object(), filter.get(), root, WalkScope{{}, {}, false, 1000, PathRules()}));
  EXPECT_EQ(u"N:\\share\\b", std::u16string(root.path.text()));  // the root lost its backslash
  EXPECT_EQ(Paths{u"N:\\share\\b\\b1.txt"}, results_.paths());
}

struct CriteriaCase {
  const char16_t* criteria;
  bool caseSensitive;
  Paths expected;
};

TEST_F(DirectWalkTest, CriteriaSelectTheFilesReported) {
  // The size case shows both bounds as inclusive: b1.txt has 4 and top.txt has 10, while d1.txt
  // with 3 and SETUP.EXE with 20 stay out. In the attribute case 2048 is 0x800, which is set in
  // the 0xA892 of hidden.txt and in neither 0x21B6 nor 0x23FE.
  const CriteriaCase cases[] = {
      {u"[FILENAME]==\"*.exe\"", false, {u"N:\\share\\SETUP.EXE", u"N:\\share\\a\\a2.exe"}},
      {u"[FILENAME]==\"*.exe\"", true, {u"N:\\share\\a\\a2.exe"}},
      {u"[FILENAME]=={\"*.EXE\", \"top.*\"}",
       false,
       {u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE", u"N:\\share\\a\\a2.exe"}},
      {u"[SHORTFILENAME]==\"SETUP~1.EXE\"", false, {u"N:\\share\\SETUP.EXE"}},
      {u"[SIZE]>=4 && [SIZE]<=10",
       false,
       {u"N:\\share\\top.txt", u"N:\\share\\b\\b1.txt", u"N:\\share\\hidden.txt"}},
      {u"([ATTR]&2048)==2048", false, {u"N:\\share\\hidden.txt"}},
      // The walk computes no checksums: every file shows MD5 "0", CRC32 0 and Q32 0.
      {u"[MD5]==\"0\" && [CRC32]==0 && [Q32]==0", false, everyShareFile},
      {u"[MD5]!=\"0\" || [CRC32]!=0 || [Q32]!=0", false, {}},
      // PATHID is not set by the walk; criteria that are not valid match nothing.
      {u"[FILENAME]==", false, {}},
      {u"[NOSUCHFIELD]==1", false, {}},
  };
  for (const CriteriaCase& c : cases) {
    // Without this the files of the previous criteria would still be in the list and every
    // comparison after the first would be off.
    results_.files.clear();
    EXPECT_EQ(FS_WALK_DONE,
              walk(rootOn(u"N:\\share", true), c.criteria, PathList(), PathList(), c.caseSensitive));
    EXPECT_EQ(c.expected, results_.paths()) << narrow(c.criteria);
  }
}

struct ListCase {
  const char* what;
  PathList includes;
  PathList excludes;
  Paths expected;
};

TEST_F(DirectWalkTest, IncludeAndExcludeListsDecidePerDirectory) {
  // An include list decides what is reported, not what is passed through: N:\share is not in it,
  // so top.txt is missing, yet the walk still goes through N:\share to reach a. Where both lists
  // cover a directory the exclusion wins, as deep shows in the last case.
  const ListCase cases[] = {
      {"flat include: that directory's files only",
       {PathItem(u"N:\\share\\a", false)},
       {},
       {u"N:\\share\\a\\a1.txt", u"N:\\share\\a\\a2.exe"}},
      {"recursive include: and those below",
       {PathItem(u"n:\\SHARE\\a", true)},
       {},
       {u"N:\\share\\a\\a1.txt", u"N:\\share\\a\\a2.exe", u"N:\\share\\a\\deep\\d1.txt"}},
      {"recursive exclude: not entered",
       {},
       {PathItem(u"N:\\share\\a", true)},
       {u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE", u"N:\\share\\b\\b1.txt", u"N:\\share\\hidden.txt"}},
      {"flat exclude: its files left out, its subdirectories walked",
       {},
       {PathItem(u"N:\\share\\a", false)},
       {u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE", u"N:\\share\\a\\deep\\d1.txt",
        u"N:\\share\\b\\b1.txt", u"N:\\share\\hidden.txt"}},
      {"include and exclude together",
       {PathItem(u"N:\\share\\a", true)},
       {PathItem(u"N:\\share\\a\\deep", true)},
       {u"N:\\share\\a\\a1.txt", u"N:\\share\\a\\a2.exe"}},
  };
  for (const ListCase& c : cases) {
    results_.files.clear();
    EXPECT_EQ(FS_WALK_DONE, walk(rootOn(u"N:\\share", true), EVERY_FILE, c.includes, c.excludes)) << c.what;
    EXPECT_EQ(c.expected, results_.paths()) << c.what;
  }
}

// Paths are the same as the volume has them, whatever the query's case flag (which is the
// criteria's): the machine's volumes fold case, so n:\share\A is N:\share\a.
TEST_F(DirectWalkTest, ListsFollowTheVolumesNameRule) {
  PathList excludes{PathItem(u"n:\\share\\A", true)};
  const std::vector<std::u16string> withoutA = {u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE",
                                                u"N:\\share\\b\\b1.txt", u"N:\\share\\hidden.txt"};
  // Both flag values must give the same files. If the flag also governed the lists, the exclusion
  // of A would miss the directory a when it is true.
  for (bool caseSensitive : {false, true}) {
    results_.files.clear();
    EXPECT_EQ(FS_WALK_DONE,
              walk(rootOn(u"N:\\share", true), EVERY_FILE, PathList(), excludes, caseSensitive));
    EXPECT_EQ(withoutA, results_.paths()) << caseSensitive;
  }
}

TEST_F(DirectWalkTest, ExcludedSubdirectoryIsTraced) {
  HostLogCapture capture;
  walk(rootOn(u"N:\\share", true), EVERY_FILE, PathList(), {PathItem(u"N:\\share\\b", true)});
  EXPECT_EQ(1u, linesContaining(capture.text(), "::fs_scan - path 'N:\\share\\b' excluded!"))
      << capture.text();
  EXPECT_EQ(1u, linesContaining(capture.text(), "::fs_scan - opening 'N:\\share\\*' path")) << capture.text();
  // Shows that b was skipped before it was opened, rather than listed and its files then dropped.
  EXPECT_EQ(0u, linesContaining(capture.text(), "opening 'N:\\share\\b\\*'")) << capture.text();
}

TEST_F(DirectWalkTest, ExcludedRootReportsNothing) {
  HostLogCapture capture;
  EXPECT_EQ(FS_WALK_DONE,
            walk(rootOn(u"N:\\share", true), EVERY_FILE, PathList(), {PathItem(u"N:\\", true)}));
  EXPECT_TRUE(results_.files.empty());
  EXPECT_EQ(0u, machine_.listingCalls());
  EXPECT_EQ(1u, linesContaining(capture.text(), "::fs_build - path 'N:\\share' excluded!")) << capture.text();
}

TEST_F(DirectWalkTest, RootThatIsNoDirectoryReportsNothing) {
  // A file, a junction and a missing path get the same message and the same normal result. A
  // junction given as the root is refused, just as one met during the walk is not entered.
  for (const char16_t* root : {u"N:\\share\\top.txt", u"N:\\share\\link", u"N:\\share\\missing"}) {
    HostLogCapture capture;
    results_.files.clear();
    EXPECT_EQ(FS_WALK_DONE, walk(rootOn(root, true), EVERY_FILE)) << narrow(root);
    EXPECT_TRUE(results_.files.empty()) << narrow(root);
    std::string message = "::fs_build - '" + narrow(root) + "' is a symbolic link or is not a directory!";
    EXPECT_EQ(1u, linesContaining(capture.text(), message)) << capture.text();
  }
}

// A directory the walk cannot list keeps what was read of it, the walk goes on with every other
// directory, and the report names it; a directory that is gone meanwhile hides nothing.
TEST_F(DirectWalkTest, ListingFailuresAreReportedAndTheWalkGoesOn) {
  // What is missing is the whole subtree: d1.txt in deep is lost as well, because deep is found
  // only by listing a.
  const Paths allButA = {u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE", u"N:\\share\\b\\b1.txt",
                         u"N:\\share\\hidden.txt"};
  struct Case {
    const char* label;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each gets the
    // machine it sets up as its argument.
    void (*script)(MemoryMachine&);
    Paths reported;
    // In this table the result is FS_WALK_FAILED exactly where unlisted has entries. The two cases
    // with FsFindStatus::NotFound log their error like the others but still count as a complete
    // walk.
    int32_t result;
    std::vector<std::u16string> unlisted;
    const char* trace;
  } cases[] = {
      // a lists ".", ".." and a1.txt, then fails: a2.exe and deep are not seen.
      {"mid-directory failure",
       [](MemoryMachine& m) { m.failListingAfter(u"N:\\share\\a", 3, 5); },
       {u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE", u"N:\\share\\a\\a1.txt", u"N:\\share\\b\\b1.txt",
        u"N:\\share\\hidden.txt"},
       FS_WALK_FAILED,
       {u"N:\\share\\a"},
       "::fs_scan - FindNextFile error. Error is 5"},
      {"failure in a nested directory",
       [](MemoryMachine& m) { m.failListingAfter(u"N:\\share\\a\\deep", 2, 1117); },
       {u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE", u"N:\\share\\a\\a1.txt", u"N:\\share\\a\\a2.exe",
        u"N:\\share\\b\\b1.txt", u"N:\\share\\hidden.txt"},
       FS_WALK_FAILED,
       {u"N:\\share\\a\\deep"},
       "::fs_scan - FindNextFile error. Error is 1117"},
      {"unreadable directory",
       [](MemoryMachine& m) { m.denyListing(u"N:\\share\\a", 5); },
       allButA,
       FS_WALK_FAILED,
       {u"N:\\share\\a"},
       "::fs_scan - invalid file handle. Error 5 opening 'N:\\share\\a\\*' path"},
      // The direct walk does not retry a sharing violation: the directory is not listed.
      {"sharing violation",
       [](MemoryMachine& m) { m.shareViolations(u"N:\\share\\a", 1); },
       allButA,
       FS_WALK_FAILED,
       {u"N:\\share\\a"},
       "::fs_scan - invalid file handle. Error 32 opening 'N:\\share\\a\\*' path"},
      {"two directories",
       [](MemoryMachine& m) {
         // Set up before a on purpose of order: the report must still name a first, since it
         // follows the walk and not the order of these calls.
         m.denyListing(u"N:\\share\\b", 5);
         m.failListingAfter(u"N:\\share\\a", 3, 5);
       },
       {u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE", u"N:\\share\\a\\a1.txt", u"N:\\share\\hidden.txt"},
       FS_WALK_FAILED,
       {u"N:\\share\\a", u"N:\\share\\b"},
       "::fs_scan - FindNextFile error. Error is 5"},
      {"directory removed before it is opened",
       [](MemoryMachine& m) { m.denyListing(u"N:\\share\\a", 3, FsFindStatus::NotFound); },
       allButA,
       FS_WALK_DONE,
       {},
       "::fs_scan - invalid file handle. Error 3 opening 'N:\\share\\a\\*' path"},
      {"directory removed while it is listed",
       [](MemoryMachine& m) { m.failListingAfter(u"N:\\share\\a", 3, 3, FsFindStatus::NotFound); },
       {u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE", u"N:\\share\\a\\a1.txt", u"N:\\share\\b\\b1.txt",
        u"N:\\share\\hidden.txt"},
       FS_WALK_DONE,
       {},
       "::fs_scan - FindNextFile error. Error is 3"},
  };
  for (const Case& c : cases) {
    // A machine of its own for each case, so that the failures set up for one case do not reach
    // the next. It has to outlive the ScopedPlatform declared after it.
    MemoryMachine fresh;
    fresh.addDrive(u"N:", FS_DRIVE_REMOTE, u"NTFS");
    // Reuses the expected list as the content, which keeps the listing order the same as in the
    // fixture's tree; the junction is left out.
    for (const std::u16string& path : everyShareFile) ASSERT_TRUE(fresh.addFile(path.c_str(), 1));
    ScopedPlatform scoped(fresh);
    c.script(fresh);
    results_.files.clear();
    HostLogCapture capture;
    EXPECT_EQ(c.result, walk(rootOn(u"N:\\share", true), EVERY_FILE)) << c.label;
    EXPECT_EQ(c.reported, results_.paths()) << c.label;
    // report_ is not cleared in this loop, because each walk starts its report anew.
    EXPECT_EQ(c.unlisted.size(), report_.unlistedDirectories) << c.label;
    EXPECT_EQ(c.unlisted, report_.unlistedPaths) << c.label;
    EXPECT_EQ(0u, report_.longPaths) << c.label;
    EXPECT_EQ(1u, linesContaining(capture.text(), c.trace)) << c.label << "\n" << capture.text();
    // The listing has to be closed on the failure paths too, including a failure in the middle of
    // a directory.
    EXPECT_EQ(0u, fresh.openListings()) << c.label;
    EXPECT_EQ(0u, fresh.sleepCalls()) << c.label;
  }
}

TEST_F(DirectWalkTest, TheReportKeepsTheFirstPathsAndCountsThemAll) {
  // Seven directories are two more than the report keeps by name: the count goes up to 7 while the
  // paths stop at d4. The file top.txt, listed after all of them, shows that the walk went on to
  // the end.
  for (int i = 0; i < 7; ++i) {
    std::u16string dir = u"N:\\many\\d" + std::u16string(1, char16_t(u'0' + i));
    ASSERT_TRUE(machine_.addFile((dir + u"\\f.txt").c_str(), 1));
    machine_.denyListing(dir.c_str(), 5);
  }
  ASSERT_TRUE(machine_.addFile(u"N:\\many\\top.txt", 1));
  EXPECT_EQ(FS_WALK_FAILED, walk(rootOn(u"N:\\many", true), EVERY_FILE));
  EXPECT_EQ(Paths{u"N:\\many\\top.txt"}, results_.paths());
  EXPECT_EQ(7u, report_.unlistedDirectories);
  EXPECT_EQ((std::vector<std::u16string>{u"N:\\many\\d0", u"N:\\many\\d1", u"N:\\many\\d2", u"N:\\many\\d3",
                                         u"N:\\many\\d4"}),
            report_.unlistedPaths);
}

TEST_F(DirectWalkTest, NoBudgetReturnsTimeoutAtOnce) {
  for (int32_t budget : {0, -1}) {
    EXPECT_EQ(FS_WALK_TIMEOUT,
              walk(rootOn(u"N:\\share", true), EVERY_FILE, PathList(), PathList(), false, budget));
  }
  EXPECT_TRUE(results_.files.empty());
  EXPECT_EQ(2u, machine_.listingCalls());  // the two root checks; no directory was listed
  std::unique_ptr<FileFilter> filter = makeFileFilter(EVERY_FILE, false);
  // fs_scan is called directly, without the root check of fs_build, so the listing count stays at
  // 2: a used-up budget is noticed before the directory is opened.
  EXPECT_EQ(FS_WALK_TIMEOUT, fs_scan(results_.object(), filter.get(), rootOn(u"N:\\share", true),
                                     WalkScope{{}, {}, false, 0, PathRules()}));
  EXPECT_EQ(2u, machine_.listingCalls());
}

TEST_F(DirectWalkTest, BudgetUsedUpOnTheWayStopsTheWalk) {
  // Every tick read moves the clock 10 ms: the first subdirectory already finds its 5 ms gone.
  machine_.setTickStep(10);
  EXPECT_EQ(FS_WALK_TIMEOUT, walk(rootOn(u"N:\\share", true), EVERY_FILE, PathList(), PathList(), false, 5));
  // The root's first two files were reported before a was reached. hidden.txt comes after a and is
  // missing, so the timeout ends the parent's listing too instead of only skipping the
  // subdirectory.
  EXPECT_EQ((Paths{u"N:\\share\\top.txt", u"N:\\share\\SETUP.EXE"}), results_.paths());
  EXPECT_EQ(0u, machine_.openListings());
}

TEST_F(DirectWalkTest, BudgetNearTheTickCounterWrapStillCounts) {
  // The start lies 16 ticks before the 32-bit wrap, so with steps of 4 the counter passes zero
  // after four steps. From 0xFFFFFFF0 to 0x00000004 is 20 ticks modulo 2^32, far below the budget
  // of 1000; comparing the raw values would not show that.
  machine_.setClock(1700000000, 0xFFFFFFF0u);  // the counter wraps during the walk
  machine_.setTickStep(4);
  EXPECT_EQ(FS_WALK_DONE, walk(rootOn(u"N:\\share", true), EVERY_FILE, PathList(), PathList(), false, 1000));
  EXPECT_EQ(everyShareFile, results_.paths());
}

TEST_F(DirectWalkTest, OneRecordPerDirectoryIsReusedAndOverwritten) {
  walk(rootOn(u"N:\\share", false), EVERY_FILE);
  ASSERT_EQ(3u, results_.files.size());
  // Only the addresses are compared; the record is not read after the walk. A results object that
  // kept the pointer instead of copying would find the values of a later file in it.
  EXPECT_EQ(results_.files[0].record, results_.files[1].record);
  EXPECT_EQ(results_.files[1].record, results_.files[2].record);
  EXPECT_EQ(u"top.txt", results_.files[0].name);
  EXPECT_EQ(u"SETUP.EXE", results_.files[1].name);
  EXPECT_NE(results_.files[0].size, results_.files[1].size);
  EXPECT_NE(results_.files[0].mode, results_.files[1].mode);
}

// A path of exactly units units: drive C:, then components of 'x'.
std::u16string pathOfLength(size_t units, char16_t fill) {
  // For 257 units the first round adds a backslash and 200 units, giving 203, and the second a
  // backslash and the remaining 53. A length such as 204 would end in a bare backslash, since
  // nothing is left for the last component; the lengths used here avoid that.
  std::u16string path = u"C:";
  while (path.size() < units) {
    size_t left = units - path.size() - 1;  // after the backslash
    path += u'\\';
    // Components stop at 200 units, below the 255 that Windows file systems allow for one name, so
    // that only the length of the whole path is put to the test.
    path += std::u16string(left < 200 ? left : 200, fill);
  }
  return path;
}

TEST_F(DirectWalkTest, RootsOf257AndOf258Units) {
  // The limit applies to the path with its listing pattern: 257 units plus \* make 259 and pass,
  // 258 plus \* make 260 and do not.
  std::u16string fits = pathOfLength(257, u'f');
  std::u16string tooLong = pathOfLength(258, u't');
  ASSERT_EQ(257u, fits.size());
  ASSERT_EQ(258u, tooLong.size());
  // In the directory that fits, a file whose full path reaches 268 units is reported whole.
  ASSERT_TRUE(machine_.addFile((fits + u"\\0123456789").c_str(), 1));
  ASSERT_TRUE(machine_.addFile((tooLong + u"\\a.txt").c_str(), 1));
  EXPECT_EQ(FS_WALK_DONE, walk(rootOn(fits.c_str(), true), EVERY_FILE));
  ASSERT_EQ(Paths{fits + u"\\0123456789"}, results_.paths());
  EXPECT_EQ(258u, results_.files[0].directory.size());
  EXPECT_TRUE(report_.empty());
  HostLogCapture capture;
  EXPECT_EQ(FS_WALK_DONE, walk(rootOn(tooLong.c_str(), true), EVERY_FILE));
  // Still the one file of the first walk, as the list was not cleared: the second walk added
  // nothing. It nevertheless returns FS_WALK_DONE, so a path that is too long shows in the report
  // and not in the result.
  EXPECT_EQ(1u, results_.files.size());
  EXPECT_EQ(1u, linesContaining(capture.text(), "::fs_scan - path too long")) << capture.text();
  // The directory's entries are left out: its listing pattern, past the limit, stands for them.
  EXPECT_EQ(1u, report_.longPaths);
  EXPECT_EQ(std::vector<std::u16string>{tooLong + u"\\*"}, report_.longPathSamples);
  EXPECT_EQ(0u, report_.unlistedDirectories);
}

TEST_F(DirectWalkTest, SubdirectoriesPastThePathLimitArePassedOver) {
  // A backslash and six letters bring the 250 units to 257, seven letters to 258 and nine letters
  // to 260, which puts the subdirectories on both sides of the limit.
  std::u16string parent = pathOfLength(250, u'p');
  ASSERT_TRUE(machine_.addFile((parent + u"\\cccccc\\in.txt").c_str(), 1));     // 257 units: walked
  ASSERT_TRUE(machine_.addFile((parent + u"\\ddddddd\\in.txt").c_str(), 1));    // 258: too long
  ASSERT_TRUE(machine_.addFile((parent + u"\\eeeeeeeee\\in.txt").c_str(), 1));  // 260: too long
  ASSERT_TRUE(machine_.addFile((parent + u"\\after.txt").c_str(), 1));
  HostLogCapture capture;
  EXPECT_EQ(FS_WALK_DONE, walk(rootOn(parent.c_str(), true), EVERY_FILE));
  EXPECT_EQ((Paths{parent + u"\\cccccc\\in.txt", parent + u"\\after.txt"}), results_.paths());
  EXPECT_EQ(2u, linesContaining(capture.text(), "::fs_scan - path too long")) << capture.text();
  EXPECT_EQ(2u, report_.longPaths);
  // ddddddd is entered, but its own path leaves no room for its entries; eeeeeeeee is not.
  EXPECT_EQ((std::vector<std::u16string>{parent + u"\\ddddddd\\*", parent + u"\\eeeeeeeee"}),
            report_.longPathSamples);
  EXPECT_EQ(FS_WALK_DONE, walk(rootOn(u"N:\\share", true), EVERY_FILE));
  EXPECT_TRUE(report_.empty());  // each walk starts its own report
}

TEST_F(DirectWalkTest, WithoutAFilterEveryFileIsReported) {
  ResolvedPath root = rootOn(u"N:\\share", true);
  WalkScope scope{{}, {}, false, 1000, PathRules()};
  EXPECT_EQ(FS_WALK_DONE, fs_build(results_.object(), nullptr, root, scope));
  EXPECT_EQ(everyShareFile, results_.paths());
  // The results object may be null as well: the walk runs to its end and has nowhere to report the
  // files.
  EXPECT_EQ(FS_WALK_DONE, fs_build(nullptr, nullptr, root, scope));
}

}  // namespace
