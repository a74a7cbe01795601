// The cache folder must pass the platform's check before the cache uses it: over the in-memory
// machine, a folder that others can write, another user's, a junction or a missing one makes
// lock and create answer failure, says so in one line of the log, and leaves the folder (and
// what a junction leads to) as it was.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "cache/fs_cache.h"
#include "host/fshostoptions.h"
#include "host/standin/cclog/host_logger.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

class CacheFolderCheck : public ::testing::Test {
 protected:
  CacheFolderCheck() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.addDir(u"C:\\elsewhere");
  }
  std::unique_ptr<FS_Cache> make(const char16_t* folder) {
    CacheSetup setup;
    setup.directoriesTableName = u"fsc_dir";
    setup.filesTableName = u"fsc_fil";
    setup.cacheDirectory = folder;
    setup.hostOptions = &options_;
    setup.providerName = u"provider_remote_cache";
    std::unique_ptr<FS_Cache> cache;
    EXPECT_EQ(CACHE_SUCCESS, FS_Cache::make(setup, &cache));
    return cache;
  }

  MemoryMachine machine_;
  ScopedPlatform scoped_;
  FsHostOptions options_;
};

TEST_F(CacheFolderCheck, ARefusedFolderIsNeitherLockedNorOpenedAndTheLogSaysWhy) {
  const struct {
    const char* what;
    FsFolderProblem scripted;  // None: the folder is made otherwise (below)
    const char* reason;
  } cases[] = {
      {"others can write it", FsFolderProblem::OthersCanWrite, "it is writable by other users"},
      {"another user's", FsFolderProblem::ForeignOwner, "it is owned by another user"},
      {"a junction", FsFolderProblem::None, "it is a symbolic link or junction"},
      {"missing", FsFolderProblem::None, "it does not exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    machine_.deleteTree(u"C:\\cache");
    if (c.scripted != FsFolderProblem::None) {
      ASSERT_TRUE(machine_.addDir(u"C:\\cache"));
      machine_.setFolderProblem(u"C:\\cache", c.scripted);
    } else if (std::string(c.what) == "a junction") {
      ASSERT_TRUE(machine_.addJunction(u"C:\\cache", u"C:\\elsewhere"));
    }
    std::unique_ptr<FS_Cache> cache = make(u"C:\\cache");
    ASSERT_TRUE(cache);
    HostLogCapture log;
    EXPECT_EQ(cache->lock(1000), CACHE_FAILURE);
    EXPECT_EQ(cache->create(1000, FS_CACHE_OPEN_ALWAYS), CACHE_FAILURE);
    EXPECT_EQ(cache->create(1000, FS_CACHE_CREATE), CACHE_FAILURE);
    std::string expected =
        std::string("FS_Cache::lock - cannot use the cache folder 'C:\\cache': ") + c.reason;
    EXPECT_NE(log.text().find(expected), std::string::npos) << log.text();
    cache->close();
    cache.reset();
    EXPECT_FALSE(machine_.exists(u"C:\\cache\\fsc_dir.dat"));
    EXPECT_FALSE(machine_.exists(u"C:\\elsewhere\\fsc_dir.dat"));
    EXPECT_FALSE(machine_.exists(u"C:\\elsewhere\\fsc_dir.cuflag"));
    machine_.deleteTree(u"C:\\cache");
    if (machine_.exists(u"C:\\cache")) machine_.removeDirectory(u"C:\\cache");  // the junction
    machine_.setFolderProblem(u"C:\\cache", FsFolderProblem::None);
  }
}

}  // namespace
