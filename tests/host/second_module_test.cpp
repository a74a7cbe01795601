// The host library seen from a second module: code linked into another shared object (DLL)
// reaches the same logger, memory blocks and throttle as the executable that loaded it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/cclog.h"
#include "host/cputhreshold.h"
#include "host/standin/base/cpu_throttle.h"
#include "host/standin/cclog/host_logger.h"
#include "host/zytm.h"
#include "platform/dynamic_library.h"

namespace {

// The module, loaded by its file name for the test's scope.
class SecondModule : public ::testing::Test {
 protected:
  void SetUp() override {
    library_ = loadDynamicLibrary(HOST_USER_MODULE_PATH, &error_);
    ASSERT_NE(library_, nullptr) << HOST_USER_MODULE_PATH << ": " << error_;
  }
  void TearDown() override { freeDynamicLibrary(library_); }

  template <typename F>
  F entry(const char* name) {
    void* address = dynamicLibrarySymbol(library_, name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<F>(address);
  }

  FsDynamicLibrary* library_ = nullptr;
  std::string error_;
};

TEST_F(SecondModule, LogsIntoTheLoggerTheHostConfigured) {
  auto log = entry<void* (*)(const char*)>("hostUserModuleLog");
  ASSERT_NE(log, nullptr);
  HostLogCapture capture;
  void* moduleLogger = log("written by the second module");
  EXPECT_EQ(moduleLogger, static_cast<void*>(getCcLogFs()));
  EXPECT_EQ(capture.text(), "::hostUserModuleLog - written by the second module\n");
}

TEST_F(SecondModule, MessagesBelowTheHostsLevelAreDropped) {
  auto log = entry<void* (*)(const char*)>("hostUserModuleLog");
  ASSERT_NE(log, nullptr);
  HostLogCapture capture;
  hostLogSetLevel(CC_LOG_MIN);  // the module writes at traceMAX
  log("not to be seen");
  EXPECT_EQ(capture.text(), "");
}

TEST_F(SecondModule, ItsMemoryBlocksAreReleasedByTheHostsAllocator) {
  auto copy = entry<char* (*)(const char*)>("hostUserModuleCopy");
  ASSERT_NE(copy, nullptr);
  char* block = copy("a text handed between modules");
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, "a text handed between modules");
  zytm_free(block);  // a block of the module's zytm_malloc, released here
}

TEST_F(SecondModule, SharesTheHostsThrottle) {
  auto throttle = entry<void (*)(const char*)>("hostUserModuleThrottle");
  ASSERT_NE(throttle, nullptr);
  throttle("1000:10:30:70");
  EXPECT_TRUE(hostThrottleIsThrottling());
  EXPECT_DOUBLE_EQ(hostThrottleAllowedShare(), 0.3);
  throttle(nullptr);
  EXPECT_FALSE(hostThrottleIsThrottling());
}

}  // namespace
