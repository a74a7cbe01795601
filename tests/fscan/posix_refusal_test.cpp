// fscan over a cache folder that other users could change, natively: it says so in one line,
// naming the folder in the machine's own form, and fails; reset too.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "fscan/fscan_process.h"
#include "fscan/scan_tree.h"
#include "platform/platform.h"

namespace {

TEST(FscanRefusal, ACacheFolderOthersCanWriteIsRefusedWithItsName) {
  if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
  TempDirectory temp;
  ScanTree tree(temp, false);
  ASSERT_TRUE(tree.ok());
  std::u16string user;
  ASSERT_TRUE(systemPlatform().currentUserName(&user));
  std::string userName;
  ASSERT_TRUE(systemPlatform().toNarrow(user.c_str(), &userName));
  std::string folder = tree.cacheDir() + "/__" + userName;
  ASSERT_EQ(mkdir(tree.cacheDir().c_str(), 0755), 0);
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const std::string expected = "fscan: cannot use the cache folder '" + folder +
                               "': it is writable by other users; to fix it: chmod " + "g-w,o-w '" + folder +
                               "'\n";
  for (const char* command : {"scan", "reset"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command, "--cache-dir", tree.cacheDir()};
    if (std::string(command) == "scan") args.insert(args.end(), {"--include", tree.root()});
    FscanRun run = runFscan(args, temp.path());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty() || run.out.find("__") == std::string::npos) << run.out;
  }
}

}  // namespace
