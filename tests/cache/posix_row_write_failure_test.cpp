// A build whose rows stop fitting on the disk (here: the process's file-size limit, which only
// the native build can impose on itself) fails the query whether the rows are written on the
// walk's thread or on the row writer's, and leaves no tree that a later query would take as
// whole: once the limit is gone, the same query answers every file.
#include <gtest/gtest.h>

#include <string>

#include "cache/cache_codes.h"
#include "cache/engine_fixture.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/posix_file_size_limit.h"
#include "support/scoped_platform.h"

namespace {

constexpr int DIRECTORIES = 20;
constexpr int FILES_PER_DIRECTORY = 400;

TEST(RowWriteFailure, FailsTheQueryOnAnyNumberOfThreadsAndLeavesNoTree) {
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    TempDirectory cacheRoot;
    ASSERT_TRUE(cacheRoot.ok());
    MemoryMachine machine;
    machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine.passThrough(cacheRoot.path());
    for (int d = 0; d < DIRECTORIES; ++d)
      for (int f = 0; f < FILES_PER_DIRECTORY; ++f) {
        std::string name = "C:\\tree\\d" + std::to_string(d) + "\\file" + std::to_string(f) + ".txt";
        machine.addFile(std::u16string(name.begin(), name.end()).c_str(), uint64_t(f));
      }
    ScopedPlatform scoped(machine);
    FsQuery query = makeQuery({u"C:\\tree"});
    {
      CacheHarness harness(cacheRoot.path(), withThreads(threads));
      ASSERT_EQ(CACHE_SUCCESS, harness.open());
      // Room for the empty tables and the first rows, not for the 8000 files' rows.
      FileSizeLimit limit(96 * 1024);
      ASSERT_TRUE(limit.ok());
      QueryAnswer failed = harness.run(query);
      EXPECT_NE(CACHE_SUCCESS, failed.code);
      harness.finish();
    }
    // The next use of the cache, as the provider's next query makes it.
    CacheHarness harness(cacheRoot.path(), withThreads(threads));
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    QueryAnswer whole = harness.run(query);
    EXPECT_EQ(CACHE_SUCCESS, whole.code);
    EXPECT_EQ(size_t(DIRECTORIES * FILES_PER_DIRECTORY), whole.rows.size());
    harness.finish();
  }
}

}  // namespace
