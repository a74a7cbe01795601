// Stop requests on Windows: a request is the process's own only. The console's handler notes it
// in the environment under the process's id, so that a program started with the variable set
// (or a child that inherits it) takes no request that is not its own; taking it ends it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/stop_request.h"

namespace {

TEST(StopRequest, OnlyTheProcesssOwnRequestCounts) {
  holdStopRequests();  // without a console there is no handler to set, and nothing to hold
  EXPECT_FALSE(stopRequested());
  std::wstring own = std::to_wstring(GetCurrentProcessId());
  std::wstring other = std::to_wstring(GetCurrentProcessId() + 4);
  ASSERT_TRUE(SetEnvironmentVariableW(L"FSCACHE_STOP_REQUEST", other.c_str()));
  EXPECT_FALSE(stopRequested()) << "another process's request";
  EXPECT_FALSE(takeStopRequest());
  ASSERT_TRUE(SetEnvironmentVariableW(L"FSCACHE_STOP_REQUEST", own.c_str()));
  EXPECT_TRUE(stopRequested());
  EXPECT_TRUE(takeStopRequest());
  EXPECT_FALSE(stopRequested()) << "a request is taken once";
  EXPECT_FALSE(takeStopRequest());
  // Holding again starts without a request.
  ASSERT_TRUE(SetEnvironmentVariableW(L"FSCACHE_STOP_REQUEST", own.c_str()));
  holdStopRequests();
  EXPECT_FALSE(stopRequested());
}

}  // namespace
