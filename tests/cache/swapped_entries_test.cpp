// The cache's build and its refresh in place over entries swapped after their directory was
// listed and before they are opened (the in-memory machine swaps them right after the listing):
// a junction to a folder outside the tree in place of a listed directory is never walked, with
// one thread or with helpers listing ahead, and the directory is told as one that could not be
// listed; a file outside the tree in place of a listed file is never read for checksums, its row
// keeps "not computed" and the file is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cache/engine_fixture.h"
#include "host/fshostoptions.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// The tree C:\data (sub\inside.txt, sub\deep\deeper.txt, top.txt) beside C:\secret, and the
// junction C:\data\swap to C:\secret, which the walk never enters.
void addTree(MemoryMachine& machine) {
  machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
  machine.addFileContent(u"C:\\data\\top.txt", "top");
  machine.addFileContent(u"C:\\data\\sub\\inside.txt", "inside");
  machine.addFileContent(u"C:\\data\\sub\\deep\\deeper.txt", "deeper");
  machine.addFileContent(u"C:\\secret\\outside.txt", "secret");
  machine.addFileContent(u"C:\\secret\\inside.txt", "root's own");
  machine.addJunction(u"C:\\data\\swap", u"C:\\secret");
}

struct WalkSetup {
  unsigned threads;
  bool inPlace;
};

// One query of C:\data with a cache object of its own (as a process of the host makes one).
QueryAnswer queryOnce(const std::u16string& cache, const WalkSetup& setup, uint32_t maxAge,
                      bool checksums = false) {
  FsHostOptions options;
  if (checksums) options.options |= FS_OPTION_CHECKSUMS;
  CacheOptions cacheOptions = withThreads(setup.threads);
  cacheOptions.refreshInPlace = setup.inPlace;
  CacheHarness harness(cache, cacheOptions, options);
  QueryAnswer answer;
  answer.code = harness.open();
  if (answer.code != CACHE_SUCCESS) return answer;
  FsQuery query = makeQuery({u"C:\\data"});
  return harness.run(query, maxAge);
}

bool holds(const std::set<std::string>& rows, const std::string& part) {
  for (const std::string& row : rows)
    if (row.find(part) != std::string::npos) return true;
  return false;
}

TEST(SwappedEntries, AJunctionInPlaceOfAListedDirectoryIsNeverWalked) {
  for (WalkSetup setup : {WalkSetup{1, false}, WalkSetup{4, false}, WalkSetup{1, true}, WalkSetup{4, true}}) {
    SCOPED_TRACE(std::to_string(setup.threads) +
                 (setup.inPlace ? " threads, refreshed in place" : " threads"));
    MemoryMachine machine;
    addTree(machine);
    ScopedPlatform scoped(machine);
    TempDirectory cache;
    machine.passThrough(cache.path());
    ASSERT_EQ(CACHE_SUCCESS, queryOnce(cache.path(), setup, 5).code);  // the tree, built whole
    machine.advanceMs(10000);
    // Once the walk has listed C:\data, sub and the junction change places.
    machine.whenListed(u"C:\\data",
                       [&machine] { EXPECT_TRUE(machine.exchange(u"C:\\data\\sub", u"C:\\data\\swap")); });
    QueryAnswer raced = queryOnce(cache.path(), setup, 5);
    EXPECT_EQ(CACHE_SUCCESS, raced.code);
    EXPECT_FALSE(holds(raced.rows, "outside.txt")) << raced.log;
    EXPECT_FALSE(holds(raced.rows, "root's own")) << raced.log;
    EXPECT_EQ(1u,
              countLines(raced.log,
                         "FS_Cache::scan - (FindFirstFile) 'C:\\data\\sub\\*' is not the directory listed"))
        << raced.log;
    EXPECT_EQ(1u, countLines(raced.log, "1 directories could not be listed")) << raced.log;
    EXPECT_EQ(1u, countLines(raced.log, "directory not listed: 'C:\\data\\sub'")) << raced.log;
    if (setup.inPlace) {
      EXPECT_EQ(1u, countLines(raced.log, "Refreshing it in place")) << raced.log;
    }
    // The tree is told to be built again; the next query, within the maximum age, does so.
    machine.exchange(u"C:\\data\\sub", u"C:\\data\\swap");
    QueryAnswer after = queryOnce(cache.path(), setup, 3600);
    EXPECT_EQ(1u, countLines(after.log, "IMPORTANT: File system access on")) << after.log;
    EXPECT_EQ(3u, after.rows.size()) << after.log;
    EXPECT_FALSE(holds(after.rows, "outside.txt"));
    EXPECT_EQ(0u, machine.openListings());
    EXPECT_EQ(0u, machine.openDirectories());
  }
}

TEST(SwappedEntries, AFileOutsideTheTreeInPlaceOfAListedFileIsNeverRead) {
  MemoryMachine machine;
  addTree(machine);
  ScopedPlatform scoped(machine);
  TempDirectory cache;
  machine.passThrough(cache.path());
  // Once the walk has listed C:\data\sub, its file and the secret namesake change places.
  machine.whenListed(u"C:\\data\\sub", [&machine] {
    EXPECT_TRUE(machine.exchange(u"C:\\data\\sub\\inside.txt", u"C:\\secret\\inside.txt"));
  });
  QueryAnswer answer = queryOnce(cache.path(), WalkSetup{1, false}, 5, /*checksums=*/true);
  EXPECT_EQ(CACHE_SUCCESS, answer.code);
  // The listed file keeps its row, without checksums; no value of the file outside is stored.
  const std::string inside = "C:\\data\\sub\\|inside.txt|6|21b6|0|0|0";
  // Digests of "top" (RFC 1321 MD5 and IEEE CRC-32, made apart from this code).
  const std::string top = "C:\\data\\|top.txt|3|21b6|b28354b543375bfa94dabaeda722927f|517545930|517545930";
  EXPECT_EQ(1, std::count(answer.ordered.begin(), answer.ordered.end(), inside)) << answer.log;
  EXPECT_EQ(1, std::count(answer.ordered.begin(), answer.ordered.end(), top)) << answer.log;
  for (const std::string& row : answer.ordered)
    EXPECT_EQ(std::string::npos, row.find("aa564a4c60e34a5820a92953eac0f1ce")) << row;  // "root's own"
  EXPECT_EQ(1u, countLines(answer.log, "1 files could not be read for their checksums")) << answer.log;
  EXPECT_EQ(1u, countLines(answer.log, "checksums not computed: 'C:\\data\\sub\\inside.txt'")) << answer.log;
}

}  // namespace
