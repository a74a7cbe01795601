// A named mutex between two processes: the second process is this executable run again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/host_logger.h"
#include "mmfile/child_process.h"
#include "mmfile/test_files.h"
#include "platform/mutex.h"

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

}  // namespace
