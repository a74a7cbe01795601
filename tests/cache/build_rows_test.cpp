// The rows a build writes: ancestor rows of a root, one row per directory and file, mode words,
// checksums left out, the trace depth of the scanned-directories log, and the removal of a stale
// tree.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "cache/engine_fixture.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// Every live row of table as "column=value" texts joined by spaces, in id order.
std::vector<std::string> rowsOf(FS_Table* table) {
  std::vector<std::string> rows;
  FS_RecordSet* set = nullptr;
  table->openRecordSet(&set);
  // Null criteria leave no row out, so a row left behind by mistake shows up in a comparison as an
  // extra text.
  set->setCriteria(nullptr, false);
  for (bool found = set->moveFirst(); found; found = set->moveNext()) {
    std::string text;
    const FieldList& fields = *set->fields();
    for (uint32_t i = 0; i < fields.count(); ++i) {
      const Field* field = fields.fieldAt(i);
      if (!text.empty()) text += ' ';
      text += narrow(field->name()) + "=";
      if (field->type() == FIELD_TEXT) {
        text += field->getText() ? narrow(field->getText()) : "";
      } else {
        char number[24];
        // The cast to uint32_t keeps a negative value to eight hex digits: -1 prints as ffffffff,
        // not as sixteen f's. A FIELD_INT64 column is then printed over it in decimal, so ten
        // reads "10" there and "a" in the other number columns.
        std::snprintf(number, sizeof number, "%llx", (unsigned long long)uint32_t(field->getInt64()));
        if (field->type() == FIELD_INT64) {
          std::snprintf(number, sizeof number, "%lld", (long long)field->getInt64());
        }
        text += number;
      }
    }
    rows.push_back(text);
  }
  table->closeRecordSet(&set);
  return rows;
}

class BuildRowsTest : public ::testing::Test {
 protected:
  BuildRowsTest() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.passThrough(cacheRoot_.path());
    machine_.setClock(0x65000000, 1000);
  }
  // The keys set by the trace depth test live outside the fixture; without this they would reach
  // whichever test runs next in the process.
  ~BuildRowsTest() override { hostKeysClear(); }

  TempDirectory cacheRoot_;
  // Members are destroyed in reverse order, so scoped_ goes first, while the machine it was given
  // still exists. Keep machine_ declared ahead of it.
  MemoryMachine machine_;

 private:
  ScopedPlatform scoped_;
};

TEST_F(BuildRowsTest, ARootGetsItsAncestorsThenItsTree) {
  machine_.addDir(u"C:\\A\\B\\C", FS_ATTR_DIRECTORY, u"CCCCCC~1");
  machine_.addFile(u"C:\\A\\B\\SETUP.exe", 3);
  machine_.addFile(u"C:\\A\\B\\C\\a.txt", 4, FS_ATTR_READONLY | FS_ATTR_HIDDEN, u"A~1.TXT");
  machine_.addFile(u"C:\\A\\B\\C\\sys.dll", 5, FS_ATTR_SYSTEM);
  // Lies in an ancestor of the root, not below the root. C:\A gets a row so that B has a parent,
  // but its files are not taken, so this name must not turn up below.
  machine_.addFile(u"C:\\A\\outside.txt", 6);
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({u"C:\\A\\B"});
  ASSERT_EQ(CACHE_SUCCESS, harness.run(query).code);
  EXPECT_EQ((std::vector<std::string>{
                "ID=1 PATHNAME=C:\\ SHORTPATHNAME= PARENTID=0 CREATIONTIME=0",
                "ID=2 PATHNAME=A SHORTPATHNAME= PARENTID=1 CREATIONTIME=0",
                // The root's own row is rewritten with the time of its scan.
                "ID=3 PATHNAME=B SHORTPATHNAME= PARENTID=2 CREATIONTIME=65000000",
                "ID=4 PATHNAME=C SHORTPATHNAME=CCCCCC~1 PARENTID=3 CREATIONTIME=65000000",
            }),
            rowsOf(harness.cache()->directoriesTable()));
  EXPECT_EQ((std::vector<std::string>{
                // Listed depth first: the subdirectory C came before SETUP.exe.
                "FILENAME=a.txt SHORTFILENAME=A~1.TXT ATTR=a892 SIZE=4 PATHID=4 MD5=0 CRC32=0 Q32=0",
                "FILENAME=sys.dll SHORTFILENAME= ATTR=5b6 SIZE=5 PATHID=4 MD5=0 CRC32=0 Q32=0",
                "FILENAME=SETUP.exe SHORTFILENAME= ATTR=23fe SIZE=3 PATHID=3 MD5=0 CRC32=0 Q32=0",
            }),
            rowsOf(harness.cache()->filesTable()));
  EXPECT_EQ(4u, harness.cache()->directoriesIndex());

  // A root below a cached one gets only its own row, under the cached parent; a root above it
  // rebuilds what lies below.
  machine_.addFile(u"C:\\A\\D\\d.txt", 7);
  FsQuery sibling = makeQuery({u"C:\\A\\D"});
  ASSERT_EQ(CACHE_SUCCESS, harness.run(sibling).code);
  std::vector<std::string> rows = rowsOf(harness.cache()->directoriesTable());
  EXPECT_EQ("ID=5 PATHNAME=D SHORTPATHNAME= PARENTID=2 CREATIONTIME=65000000", rows.back());
  EXPECT_EQ(5u, rows.size());
}

TEST_F(BuildRowsTest, AStaleTreeIsRemovedWholeBeforeItIsRebuilt) {
  machine_.addFile(u"C:\\T\\x\\y\\f1.txt", 1);
  machine_.addFile(u"C:\\T\\x\\f2.txt", 2);
  machine_.addFile(u"C:\\T\\f3.txt", 3);
  machine_.addFile(u"C:\\U\\f4.txt", 4);
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({u"C:\\T", u"C:\\U"});
  ASSERT_EQ(CACHE_SUCCESS, harness.run(query).code);
  // The first build sets the measure: five directory rows (C:\, T, x, y, U) and four file rows.
  // Rows that the removal missed would make the later counts larger, a root not rebuilt would make
  // them smaller.
  size_t directories = rowsOf(harness.cache()->directoriesTable()).size();
  size_t files = rowsOf(harness.cache()->filesTable()).size();
  harness.finish();
  machine_.advanceMs(10000);
  CacheHarness next(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, next.open());
  // The trees are now ten seconds old by the machine's clock, so a maximum age of five makes them
  // stale without any change on the disk.
  QueryAnswer answer = next.run(query, /*maxAge=*/5);
  EXPECT_EQ(CACHE_SUCCESS, answer.code);
  EXPECT_EQ(1u, countLines(answer.log, "Existing tree for 'C:\\T' in the cache is not valid."));
  // Both roots were rebuilt (the first failed check makes the pass rebuild), and nothing is
  // stored twice.
  EXPECT_EQ(directories, rowsOf(next.cache()->directoriesTable()).size());
  EXPECT_EQ(files, rowsOf(next.cache()->filesTable()).size());
  EXPECT_EQ(4u, answer.rows.size());
}

TEST_F(BuildRowsTest, AMaximumAgeBeyondTheClockKeepsTheTree) {
  machine_.addFile(u"C:\\T\\f1.txt", 1);
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({u"C:\\T"});
  ASSERT_EQ(CACHE_SUCCESS, harness.run(query).code);
  harness.finish();
  machine_.advanceMs(10000);
  // Both ages exceed the clock itself (0x65000000 is 1694498816 seconds), so "now minus maximum
  // age" would fall below zero. As signed 32-bit values they would be negative too, 0xFFFFFFFF
  // being -1. A slip in either way would call this ten-second-old tree stale.
  for (uint32_t maxAge : {uint32_t(0xFFFFFFFFu), uint32_t(0x80000000u)}) {
    CacheHarness next(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, next.open());
    QueryAnswer answer = next.run(query, maxAge);
    EXPECT_EQ(CACHE_SUCCESS, answer.code);
    EXPECT_EQ(0u, countLines(answer.log, "is not valid.")) << maxAge << "\n" << answer.log;
    EXPECT_EQ(1u, answer.rows.size());
    next.finish();
  }
}

TEST_F(BuildRowsTest, TheTraceDepthLimitsTheScannedDirectoriesLog) {
  machine_.addFile(u"C:\\R\\1\\2\\3\\4\\5\\f.txt", 1);
  std::string logDir = narrow(cacheRoot_.path());
  const struct {
    const char* depth;
    size_t lines;
  } cases[] = {{nullptr, 4}, {"0", 0}, {"2", 2}, {"12a", 4}};
  // The limit trims the log, not the scan: the summary line reports five directories in each case.
  // "12a" gives the same four lines as no key at all, so a text that is not wholly a number falls
  // back to the default and is not read as 12.
  for (const auto& c : cases) {
    hostKeysSet("trace_nested_folder_limit", c.depth);
    // A fresh cache folder for each case forces a scan; a tree still valid in a shared cache would
    // not be scanned again. The log goes to cacheRoot_ in all cases.
    TempDirectory cacheDir;
    machine_.passThrough(cacheDir.path());
    CacheHarness harness(cacheDir.path());
    hostKeysSet("common_trace_path", logDir.c_str());
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    FsQuery query = makeQuery({u"C:\\R"});
    ASSERT_EQ(CACHE_SUCCESS, harness.run(query).code);
    std::string native;
    ASSERT_TRUE(
        systemPlatform().nativePath((cacheRoot_.path() + u"\\traceZYT_scanned_dirs.log").c_str(), &native));
    std::ifstream in(native);
    std::stringstream text;
    text << in.rdbuf();
    std::string log = text.str();
    // Position 0 means the heading opens the file. Since the cases share one log file, this and
    // the counts below also show that each scan starts it afresh: the "0" case would otherwise
    // still find the four lines of the case before.
    EXPECT_EQ(0u, log.find("LIST OF SCANNED DIRECTORIES DURING SOFTWARE SCAN:\n")) << log;
    EXPECT_EQ(c.lines, countLines(log, "'C:\\R")) << (c.depth ? c.depth : "unset") << "\n" << log;
    EXPECT_EQ(1u, countLines(log, "File system scan finished - 1 files and 5 directories scanned.")) << log;
  }
}

}  // namespace
