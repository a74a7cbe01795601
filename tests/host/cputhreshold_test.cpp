// Tests of the host's CPU throttle: the throttle text, the set-up it gives, and one rough
// measurement of the share it keeps.
#include "host/cputhreshold.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "host/standin/base/cpu_throttle.h"
#include "host/standin/cclog/host_logger.h"

namespace {

TEST(CpuThreshold, ParseSpecTable) {
  struct Case {
    const char* text;
    bool valid;
    CpuThrottleSpec spec;
  } cases[] = {
      {"1000:10:30:70", true, {1000, 10, 30, 70}},
      {"0:0:0:0", true, {0, 0, 0, 0}},
      {" 5 : 6 :7: 8 ", true, {5, 6, 7, 8}},
      {"2147483647:0:1:1", true, {2147483647u, 0, 1, 1}},
      {"2147483648:0:1:1", false, {}},
      {"99999999999999999999:0:1:1", false, {}},
      {nullptr, false, {}},
      {"", false, {}},
      {"1:2:3", false, {}},
      {"1:2:3:4:5", false, {}},
      {"1:2:3:4x", false, {}},
      {"a:2:3:4", false, {}},
      {"1::3:4", false, {}},
      {"-1:2:3:4", false, {}},
      {"1;2;3;4", false, {}},
      {"1.5:2:3:4", false, {}},
  };
  for (const Case& c : cases) {
    CpuThrottleSpec out{9, 9, 9, 9};
    std::string what = c.text ? c.text : "(null)";
    ASSERT_EQ(hostThrottleParseSpec(c.text, &out), c.valid) << what;
    const CpuThrottleSpec& want = c.valid ? c.spec : CpuThrottleSpec{9, 9, 9, 9};
    EXPECT_EQ(out.windowMs, want.windowMs) << what;
    EXPECT_EQ(out.minPauseMs, want.minPauseMs) << what;
    EXPECT_EQ(out.runPart, want.runPart) << what;
    EXPECT_EQ(out.pausePart, want.pausePart) << what;
  }
}

TEST(CpuThreshold, InitializeTable) {
  struct Case {
    const char* text;
    bool throttling;
    double share;
    bool complains;  // a traceMAX message about the text
  } cases[] = {
      {"1000:10:30:70", true, 0.30, false}, {"0:0:1:3", true, 0.25, false}, {"0:0:0:50", true, 0.01, false},
      {"1000:10:30:0", false, 1.0, false},  {"0:0:0:0", false, 1.0, false}, {nullptr, false, 1.0, false},
      {"garbage", false, 1.0, true},        {"1:2:3", false, 1.0, true},
  };
  for (const Case& c : cases) {
    std::string what = c.text ? c.text : "(null)";
    HostLogCapture capture;
    CpuThreshold::Initialize(c.text);
    EXPECT_EQ(hostThrottleIsThrottling(), c.throttling) << what;
    EXPECT_DOUBLE_EQ(hostThrottleAllowedShare(), c.share) << what;
    bool complained = capture.text().find("not four numbers") != std::string::npos;
    EXPECT_EQ(complained, c.complains) << what << ": " << capture.text();
  }
  CpuThreshold::Initialize(nullptr);
}

TEST(CpuThreshold, WithoutThrottlingNeverPauses) {
  for (const char* text : {static_cast<const char*>(nullptr), "bad", "0:0:100:0"}) {
    CpuThreshold::Initialize(text);
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    volatile unsigned sink = 0;
    while (std::chrono::steady_clock::now() < until) {
      for (int i = 0; i < 1000; ++i) sink = sink + i;
      CpuThreshold::doIteration();
    }
    EXPECT_EQ(hostThrottlePausedMs(), 0u) << (text ? text : "(null)");
  }
}

// About one second of busy work in small pieces with doIteration after each, at 30 percent.
// The share is measured two ways: processor time over wall time, and the wall time of the
// work pieces over the whole; the smaller of the two must lie loosely around the target.
// (Where std::clock counts wall time, only the second is meaningful; on a loaded machine the
// second is too high, the first is right.)
TEST(CpuThreshold, KeepsRoughlyTheAskedShare) {
  using Clock = std::chrono::steady_clock;
  CpuThreshold::Initialize("1000:10:30:70");
  Clock::time_point start = Clock::now();
  std::clock_t cpuStart = std::clock();
  double workMs = 0;
  volatile unsigned sink = 0;
  while (Clock::now() - start < std::chrono::milliseconds(1000)) {
    Clock::time_point pieceStart = Clock::now();
    while (Clock::now() - pieceStart < std::chrono::microseconds(500)) sink = sink + 1;
    workMs += std::chrono::duration<double, std::milli>(Clock::now() - pieceStart).count();
    CpuThreshold::doIteration();
  }
  double wallMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  double cpuMs = static_cast<double>(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
  double cpuShare = cpuMs / wallMs;
  double workShare = workMs / wallMs;
  double share = cpuShare < workShare ? cpuShare : workShare;
  EXPECT_GT(share, 0.10) << "cpu " << cpuShare << " work " << workShare;
  EXPECT_LT(share, 0.60) << "cpu " << cpuShare << " work " << workShare;
  EXPECT_GT(hostThrottlePausedMs(), 0u);
  CpuThreshold::Initialize(nullptr);
}

}  // namespace
