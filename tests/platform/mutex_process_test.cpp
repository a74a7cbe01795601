// A named mutex between two processes: the second process is this executable run again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/standin/cclog/host_logger.h"
#include "platform/mutex.h"
#include "platform/platform.h"
#include "platform/second_process.h"
#include "platform/test_files.h"

namespace {

std::u16string wide(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

TEST(MutexProcess, AnotherProcessTimesOutWhileTheMutexIsOwned) {
  std::string name = uniqueName("fs-mmfile-proc");
  std::unique_ptr<AbstractMutex> m(createMutex(wide(name).c_str()));
  ASSERT_EQ(m->wait(), SYNC_WAIT_OK);
  EXPECT_EQ(runChild("probe", {name}), "-20");
  EXPECT_EQ(runChild("probe", {"Global\\" + name}), "-20");
  EXPECT_NE(m->release(), 0);
  EXPECT_EQ(runChild("probe", {name}), "0");
}

TEST(MutexProcess, AProcessThatEndsOwningTheMutexAbandonsIt) {
  std::string name = uniqueName("fs-mmfile-proc");
  // An open handle keeps the mutex in existence while its owner ends.
  std::unique_ptr<AbstractMutex> m(createMutex(wide(name).c_str()));
  ASSERT_EQ(runChild("hold", {name}), "0");
  {
    HostLogCapture log;
    EXPECT_EQ(m->wait(5000), SYNC_WAIT_OK);
    EXPECT_NE(log.text().find("Win32Mutex::wait() - get WAIT_ABANDONED"), std::string::npos) << log.text();
  }
  EXPECT_EQ(runChild("probe", {name}), "-20");  // now owned by this process
  EXPECT_NE(m->release(), 0);
  EXPECT_EQ(runChild("probe", {name}), "0");
  HostLogCapture log;
  EXPECT_EQ(m->wait(0), SYNC_WAIT_OK);
  EXPECT_EQ(log.text().find("WAIT_ABANDONED"), std::string::npos) << log.text();
  EXPECT_NE(m->release(), 0);
}

// Several processes at once add to one counter, each addition under the mutex: no addition is
// lost only if the mutex excludes them from one another.
TEST(MutexProcess, ProcessesTakingTurnsLoseNoUpdate) {
  const int processes = 8;
  const int additions = 300;
  TestDirectory dir;
  {
    std::ofstream counter(dir.realPath("counter.dat"), std::ios::binary);
    counter.write("\0\0\0\0\0\0\0\0", 8);
  }
  std::string path;
  ASSERT_TRUE(currentPlatform().toNarrow(dir.windowsPath("counter.dat").c_str(), &path));
  std::string name = uniqueName("fs-mmfile-count");
  std::vector<std::string> results(processes);
  std::vector<std::thread> launchers;
  for (int i = 0; i < processes; ++i) {
    launchers.emplace_back([&, i] {
      results[i] = runChild("count", {name, path, std::to_string(additions)});
    });
  }
  for (std::thread& t : launchers) t.join();
  for (const std::string& r : results) EXPECT_EQ(r, std::to_string(additions));
  std::ifstream in(dir.realPath("counter.dat"), std::ios::binary);
  uint64_t total = 0;
  in.read(reinterpret_cast<char*>(&total), sizeof total);
  EXPECT_EQ(total, static_cast<uint64_t>(processes * additions));
  EXPECT_EQ(std::filesystem::file_size(dir.realPath("counter.dat")), 8u);
}

}  // namespace
