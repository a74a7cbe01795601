// Paths a query asks for that no drive of it serves, over the in-memory machine with drives of
// every media type: each is said at the operator's level by the message that names it, never
// answered as an empty success in silence, and a root that is no directory leaves nothing in the
// cache, so that the query after it is made scans it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cache/engine_fixture.h"
#include "host/log_messages.h"
#include "platform/folder_ids.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// A message as the provider writes it: the cache object's and the driver's names for "%s::%s",
// then path for "%S"; without a trailing line break.
std::string message(const char* format, const std::string& path) {
  std::string text = format;
  size_t names = text.find("%s::%s");
  if (names != std::string::npos) text.replace(names, 6, "FS_Cache::executeQueryCacheOnlyEx");
  text.replace(text.find("%S"), 2, path);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Every format that tells of a path nothing answers.
const char* const UNSERVED_FORMATS[] = {FS_MSG_SPEC_TOKENS_DROPPED, FS_MSG_SPEC_DEVICE_PATH,
                                        FS_MSG_INCLUDE_NOT_SERVED, FS_MSG_ROOT_NOT_ENTERED};

// How many lines of log tell of an unserved path, whatever the path.
size_t unservedLines(const std::string& log) {
  size_t lines = 0;
  for (const char* format : UNSERVED_FORMATS) {
    // What follows the path is each message's own.
    std::string text = format;
    text = text.substr(text.find("%S'") + 3);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    lines += countLines(log, text);
  }
  return lines;
}

class UnservedPathsTest : public ::testing::Test {
 protected:
  UnservedPathsTest() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.addDrive(u"E:", FS_DRIVE_CDROM, u"CDFS");
    machine_.addDrive(u"F:", FS_DRIVE_REMOVABLE, u"FAT32");
    machine_.addDrive(u"N:", FS_DRIVE_REMOTE, u"NTFS");
    machine_.passThrough(cacheRoot_.path());
    machine_.addFile(u"C:\\data\\a.txt", 10);
    machine_.addFile(u"C:\\Windows\\w.txt", 11);
    machine_.addFile(u"E:\\sub\\e.txt", 12);
    machine_.addFile(u"F:\\f.txt", 13);
    machine_.addFile(u"N:\\sub\\n.txt", 14);
    machine_.setWindowsDirectory(u"C:\\Windows");
    machine_.setFolder(CSIDL_WINDOWS, u"C:\\Windows");
    machine_.setFolder(CSIDL_PROGRAM_FILES, nullptr);
    machine_.setCurrentDirectoryPath(u"C:\\data");
  }

  static std::string row(const char* directory, const char* name, uint64_t size) {
    return std::string(directory) + "|" + name + "|" + std::to_string(size) + "|21b6";
  }

  TempDirectory cacheRoot_;
  MemoryMachine machine_;

 private:
  ScopedPlatform scoped_;
};

TEST_F(UnservedPathsTest, EveryPathNothingServesIsSaidByName) {
  const std::string a = row("C:\\data\\", "a.txt", 10), e = row("E:\\sub\\", "e.txt", 12),
                    n = row("N:\\sub\\", "n.txt", 14), w = row("C:\\Windows\\", "w.txt", 11);
  const struct {
    const char* label;
    std::u16string include;
    std::set<std::string> rows;
    const char* format;  // the one message of an unserved path; null: none
    std::string path;
  } cases[] = {
      {"a folder on an optical drive", u"E:\\sub", {}, FS_MSG_INCLUDE_NOT_SERVED, "E:\\sub"},
      {"a folder on a remote drive", u"N:\\sub", {}, FS_MSG_INCLUDE_NOT_SERVED, "N:\\sub"},
      {"a removable drive's root", u"F:\\", {}, FS_MSG_INCLUDE_NOT_SERVED, "F:\\"},
      {"a drive the machine lacks", u"Q:\\x", {}, FS_MSG_INCLUDE_NOT_SERVED, "Q:\\x"},
      {"the media named", u"$other::E:\\sub", {e}, nullptr, ""},
      {"a wildcard drive skips drives without the folder", u"$all::?:\\sub", {e, n}, nullptr, ""},
      {"a media drive token skips them too", u"$all::$local:\\sub", {}, nullptr, ""},
      {"the long-path form of a local path", u"\\\\?\\C:\\data", {a}, nullptr, ""},
      {"the long-path form of a share",
       u"\\\\?\\UNC\\server\\share",
       {},
       FS_MSG_SPEC_DEVICE_PATH,
       "\\\\?\\UNC\\server\\share"},
      {"the device form", u"\\\\.\\C:\\data", {}, FS_MSG_SPEC_DEVICE_PATH, "\\\\.\\C:\\data"},
      {"a folder token", u"%CSIDL_WINDOWS%", {w}, nullptr, ""},
      {"a token whose folder cannot be had",
       u"%CSIDL_PROGRAM_FILES%\\x",
       {},
       FS_MSG_SPEC_TOKENS_DROPPED,
       "%CSIDL_PROGRAM_FILES%\\x"},
      {"a token in another spelling is text",
       u"%csidl_windows%",
       {},
       FS_MSG_ROOT_NOT_ENTERED,
       "C:\\data\\%csidl_windows%"},
      {"a missing folder", u"C:\\missing", {}, FS_MSG_ROOT_NOT_ENTERED, "C:\\missing"},
      {"a file", u"C:\\data\\a.txt", {}, FS_MSG_ROOT_NOT_ENTERED, "C:\\data\\a.txt"},
  };
  for (const auto& c : cases) {
    TempDirectory cacheDir;
    machine_.passThrough(cacheDir.path());
    CacheHarness harness(cacheDir.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open()) << c.label;
    // Criteria that every file meets, as fscan gives them: the walks of the other drives, which
    // the cache does not answer here, take no empty criteria for "every file".
    FsQuery query = makeQuery({c.include}, {}, u"1");
    QueryAnswer answer = harness.run(query);
    EXPECT_EQ(CACHE_SUCCESS, answer.code) << c.label;
    EXPECT_EQ(c.rows, answer.rows) << c.label;
    EXPECT_EQ(c.format ? 1u : 0u, unservedLines(answer.log)) << c.label << "\n" << answer.log;
    if (c.format) {
      EXPECT_EQ(1u, countLines(answer.log, message(c.format, c.path))) << c.label << "\n" << answer.log;
    }
  }
}

// A missing root leaves no tree: once the folder is made, the next query scans it, whether it
// comes to the same cache object or to the next process's, however long trees are kept.
TEST_F(UnservedPathsTest, AMissingFolderIsScannedOnceItExists) {
  for (bool sameObject : {true, false}) {
    TempDirectory cacheDir;
    machine_.passThrough(cacheDir.path());
    std::u16string later = sameObject ? u"C:\\later1" : u"C:\\later2";
    std::string laterText = sameObject ? "C:\\later1" : "C:\\later2";
    std::unique_ptr<CacheHarness> harness(new CacheHarness(cacheDir.path()));
    ASSERT_EQ(CACHE_SUCCESS, harness->open());
    FsQuery query = makeQuery({later});
    QueryAnswer missing = harness->run(query, /*maxAge=*/4000000000u);
    EXPECT_TRUE(missing.rows.empty());
    EXPECT_EQ(1u, countLines(missing.log, message(FS_MSG_ROOT_NOT_ENTERED, laterText))) << missing.log;
    ASSERT_TRUE(machine_.addFile((later + u"\\f1").c_str(), 3));
    if (!sameObject) {
      harness->finish();
      harness.reset(new CacheHarness(cacheDir.path()));
      ASSERT_EQ(CACHE_SUCCESS, harness->open());
    }
    QueryAnswer made = harness->run(query, /*maxAge=*/4000000000u);
    EXPECT_EQ(std::set<std::string>{row((laterText + "\\").c_str(), "f1", 3)}, made.rows) << sameObject;
    EXPECT_EQ(0u, unservedLines(made.log)) << made.log;
    EXPECT_EQ(1u, countLines(made.log, "IMPORTANT: (OK) File system access on '" + laterText + "'"));
  }
}

// A directory alone is listed one level deep: nothing below it is read (the drive's root gives
// its own files only), also when the cache holds no tree of it.
TEST_F(UnservedPathsTest, AFlatRootIsListedWithoutTheTreeBelowIt) {
  machine_.addFile(u"C:\\top.txt", 1);
  // A walk that went below the root would meet these and say so.
  machine_.denyListing(u"C:\\data");
  machine_.denyListing(u"C:\\Windows");
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({u"|C:\\"});
  for (int pass = 0; pass < 2; ++pass) {
    QueryAnswer answer = harness.run(query);
    EXPECT_EQ(CACHE_SUCCESS, answer.code);
    EXPECT_EQ(std::set<std::string>{row("C:\\", "top.txt", 1)}, answer.rows) << pass;
    EXPECT_EQ(0u, countLines(answer.log, "could not be listed")) << pass << "\n" << answer.log;
    EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (OK) File system access on 'C:\\'")) << pass;
  }
  EXPECT_EQ(0u, machine_.openListings());
}

}  // namespace

// A wildcard include's root holds directories the include does not ask for: what could not be
// listed there is no gap of the answer. What lies within a matched tree is one, from a scan and
// from the cache alike.
TEST_F(UnservedPathsTest, AWildcardIncludeTellsOnlyOfTheTreesItMatched) {
  const struct {
    const char* probe;  // holds t1\f.txt, t2\deep\g.txt and other\h.txt
    const char* denied;
    bool told;
  } cases[] = {
      {"C:\\p1", "C:\\p1\\other", false},
      {"C:\\p2", "C:\\p2\\t2\\deep", true},
  };
  for (const auto& c : cases) {
    const std::string probe = c.probe;
    const std::u16string wide(probe.begin(), probe.end());
    const std::string denied = c.denied;
    ASSERT_TRUE(machine_.addFile((wide + u"\\t1\\f.txt").c_str(), 1));
    ASSERT_TRUE(machine_.addFile((wide + u"\\t2\\deep\\g.txt").c_str(), 2));
    ASSERT_TRUE(machine_.addFile((wide + u"\\other\\h.txt").c_str(), 3));
    machine_.denyListing(std::u16string(denied.begin(), denied.end()).c_str());
    TempDirectory cacheDir;
    machine_.passThrough(cacheDir.path());
    FsQuery query = makeQuery({wide + u"\\t*"}, {}, u"1");
    for (const char* source : {"a scan", "the cache"}) {
      CacheHarness harness(cacheDir.path());
      ASSERT_EQ(CACHE_SUCCESS, harness.open());
      QueryAnswer answer = harness.run(query);
      EXPECT_EQ(CACHE_SUCCESS, answer.code);
      EXPECT_EQ(1u, answer.rows.count(row((probe + "\\t1\\").c_str(), "f.txt", 1))) << denied;
      EXPECT_EQ(c.told ? 1u : 0u, countLines(answer.log, message(FS_MSG_UNLISTED_DIRECTORY, denied)))
          << denied << " from " << source << "\n"
          << answer.log;
      EXPECT_EQ(c.told ? 1u : 0u, countLines(answer.log, "directories could not be listed"))
          << denied << " from " << source;
    }
  }
}

// A cached tree whose folder is gone when it is refreshed is dropped whole, not kept as an empty
// tree: the folder made again is scanned by the next process's query, with its new files.
TEST_F(UnservedPathsTest, ATreeWhoseFolderIsGoneIsDropped) {
  for (bool refreshInPlace : {true, false}) {
    const std::string gone = refreshInPlace ? "C:\\gone1" : "C:\\gone2";
    const std::u16string wide(gone.begin(), gone.end());
    TempDirectory cacheDir;
    machine_.passThrough(cacheDir.path());
    CacheOptions options;
    options.refreshInPlace = refreshInPlace;
    FsQuery query = makeQuery({wide});
    // Each query as the next process makes it: the same object would not look at its roots again.
    auto run = [&](uint32_t maxAge) {
      CacheHarness harness(cacheDir.path(), options);
      EXPECT_EQ(CACHE_SUCCESS, harness.open());
      return harness.run(query, maxAge);
    };
    ASSERT_TRUE(machine_.addFile((wide + u"\\old.txt").c_str(), 1));
    EXPECT_EQ(std::set<std::string>{row((gone + "\\").c_str(), "old.txt", 1)}, run(60).rows);
    ASSERT_EQ(0, machine_.removeFile((wide + u"\\old.txt").c_str()));
    ASSERT_TRUE(machine_.removeDirectory(wide.c_str()));
    machine_.advanceMs(120000);  // the tree is stale
    QueryAnswer missing = run(60);
    EXPECT_TRUE(missing.rows.empty()) << refreshInPlace;
    EXPECT_EQ(1u, countLines(missing.log, message(FS_MSG_ROOT_NOT_ENTERED, gone))) << missing.log;
    ASSERT_TRUE(machine_.addFile((wide + u"\\new.txt").c_str(), 2));
    QueryAnswer back = run(/*maxAge=*/4000000000u);
    EXPECT_EQ(std::set<std::string>{row((gone + "\\").c_str(), "new.txt", 2)}, back.rows) << refreshInPlace;
  }
}
