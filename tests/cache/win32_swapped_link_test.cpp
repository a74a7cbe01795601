// The Windows build's walk over a real tree whose folder is swapped for a directory link (a
// junction; under Wine, which cannot make one, a Unix symbolic link it lists as a reparse point)
// after its parent was listed and before the walk opens it: the link is never walked through,
// by a build or by a refresh in place, and the folder is told as one that could not be listed.
#include <gtest/gtest.h>

#include <string>

#include "cache/engine_fixture.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"
#include "support/win32_links.h"

namespace {

bool holds(const std::set<std::string>& rows, const std::string& part) {
  for (const std::string& row : rows)
    if (row.find(part) != std::string::npos) return true;
  return false;
}

TEST(Win32SwappedLink, ALinkSwappedForAListedFolderIsNeverWalkedThrough) {
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "refreshed in place" : "built");
    TempDirectory temp;
    ASSERT_TRUE(temp.ok());
    for (const char16_t* dir : {u"tree", u"tree\\sub", u"secret", u"cache"}) ASSERT_TRUE(temp.makeDir(dir));
    ASSERT_TRUE(temp.writeFile(u"tree\\top.txt", "top"));
    ASSERT_TRUE(temp.writeFile(u"tree\\sub\\inside.txt", "inside"));
    ASSERT_TRUE(temp.writeFile(u"secret\\outside.txt", "secret"));
    ASSERT_TRUE(makeDirectoryLink(temp.join(u"tree\\swap"), temp.join(u"secret"))) << "no directory link";
    // The real tree through the in-memory machine, which swaps the entries at the right moment
    // and holds the clock that ages the cache.
    MemoryMachine machine;
    machine.addDrive(temp.path().substr(0, 2).c_str(), FS_DRIVE_FIXED, u"NTFS");
    machine.passThrough(temp.path());
    ScopedPlatform scoped(machine);
    std::u16string cache = temp.join(u"cache");
    auto query = [&](uint32_t maxAge) {
      CacheOptions options;
      options.refreshInPlace = inPlace;
      CacheHarness harness(cache, options);
      EXPECT_EQ(CACHE_SUCCESS, harness.open());
      FsQuery q = makeQuery({temp.join(u"tree")});
      return harness.run(q, maxAge);
    };
    ASSERT_EQ(2u, query(5).rows.size());
    machine.advanceMs(10000);
    std::u16string sub = temp.join(u"tree\\sub"), swap = temp.join(u"tree\\swap"),
                   moved = temp.join(u"tree\\moved");
    machine.whenListed(temp.join(u"tree").c_str(), [&] {
      EXPECT_TRUE(moveEntry(sub, moved));
      EXPECT_TRUE(moveEntry(swap, sub));
      EXPECT_TRUE(moveEntry(moved, swap));
    });
    QueryAnswer raced = query(5);
    EXPECT_EQ(CACHE_SUCCESS, raced.code);
    EXPECT_FALSE(holds(raced.rows, "outside.txt")) << raced.log;
    EXPECT_EQ(1u, countLines(raced.log, "is not the directory listed: not entered")) << raced.log;
    EXPECT_EQ(1u, countLines(raced.log, "1 directories could not be listed")) << raced.log;
    // The tree is built again by the next query, where the link is a link and not entered.
    QueryAnswer after = query(3600);
    EXPECT_EQ(1u, countLines(after.log, "IMPORTANT: File system access on")) << after.log;
    EXPECT_FALSE(holds(after.rows, "outside.txt")) << after.log;
    EXPECT_TRUE(holds(after.rows, "inside.txt")) << after.log;  // the folder, now named swap
  }
}

}  // namespace
