// A build whose rows stop fitting on the disk (here: the process's file-size limit, which only
// the native build can impose on itself) fails the query whether the rows are written on the
// walk's thread or on the row writer's, and leaves no tree that a later query would take as
// whole: once the limit is gone, the same query answers every file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "cache/cache_codes.h"
#include "cache/engine_fixture.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// Limits the size of files this process may make, restoring the old limit on destruction.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    savedSignal_ = signal(SIGXFSZ, SIG_IGN);  // the refusal must come as EFBIG, not as a signal
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, savedSignal_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit saved_;
  void (*savedSignal_)(int);
  bool ok_;
};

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
