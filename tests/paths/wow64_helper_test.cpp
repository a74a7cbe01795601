// Tests of the WOW64 detection and the redirection switch, over the in-memory machine's answers
// and over the real platform of each build.
#include "paths/wow64_helper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/standin/cclog/host_logger.h"
#include "machine_fixture.h"

namespace {

const char FOUND_TRACE[] = "::isWow64Process - IsWow64Process() found! calling...";
const char NOT_FOUND_TRACE[] = "::isWow64Process - IsWow64Process() not found (win 2K or previous versions)";
const char IS_WOW64[] = "::isWow64Process - process is wow64 [1]";
const char IS_NOT_WOW64[] = "::isWow64Process - process is not wow64 [1]";
const char SWITCH_FOUND[] =
    "::wow64DisableWow64FsRedirection - Wow64DisableWow64FsRedirection() found! calling...";
const char SWITCH_SUCCESS[] =
    "::wow64DisableWow64FsRedirection - fnWow64DisableWow64FsRedirection() success!";
const char SWITCH_ERROR5[] =
    "::wow64DisableWow64FsRedirection - fnWow64DisableWow64FsRedirection() returns with error [5]";
const char SWITCH_NOT_FOUND[] =
    "::wow64DisableWow64FsRedirection - Wow64DisableWow64FsRedirection() not found!";
const char QUERY_ERROR6[] = "::isWow64Process - fnIsWow64Process() returns with error [6]";

TEST(Wow64Detection, StateAndMessagesFromTheSystemAnswer) {
  const struct {
    bool queryAvailable, switchAvailable, wow64;
    uint32_t queryError;  // 0: the query answers
    uint32_t state;
    std::vector<const char*> messages;
  } cases[] = {
      {true, true, true, 0, WOW64_PROCESS, {FOUND_TRACE, IS_WOW64}},
      {true, true, false, 0, NOT_WOW64_PROCESS, {FOUND_TRACE, IS_NOT_WOW64}},
      {true, false, true, 0, WOW64_PROCESS, {FOUND_TRACE, IS_WOW64}},
      {true, true, true, 6, WOW64_UNDETERMINED, {FOUND_TRACE, QUERY_ERROR6}},
      {false, true, false, 0, WOW64_UNSUPPORTED, {NOT_FOUND_TRACE}},
  };
  for (const auto& c : cases) {
    MemoryMachine machine;
    machine.setWow64(c.queryAvailable, c.wow64, true);
    machine.setWow64Functions(c.queryAvailable, c.switchAvailable);
    machine.setWow64Errors(c.queryError, 0);
    ScopedPlatform scoped(machine);
    HostLogCapture capture;
    Wow64Helper::Detection detection = Wow64Helper::detect(getCcLogFs());
    EXPECT_EQ(c.state, detection.state);
    EXPECT_EQ(c.switchAvailable, detection.switchAvailable);
    std::vector<std::string> lines = logLines(capture.text());
    ASSERT_EQ(c.messages.size(), lines.size()) << capture.text();
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_NE(std::string::npos, lines[i].find(c.messages[i])) << lines[i];
    // Detection never switches anything.
    EXPECT_EQ(0u, machine.disableRedirectionCalls());
  }
}

TEST(Wow64Detection, SwitchByProcessState) {
  const struct {
    uint32_t state;
    bool switchAvailable;
    uint32_t switchError;  // 0: the switch succeeds
    bool result;
    unsigned calls;
    std::vector<const char*> messages;
  } cases[] = {
      {WOW64_PROCESS, true, 0, true, 1, {SWITCH_FOUND, SWITCH_SUCCESS}},
      {WOW64_PROCESS, true, 5, false, 1, {SWITCH_FOUND, SWITCH_ERROR5}},
      {WOW64_PROCESS, false, 0, false, 0, {SWITCH_NOT_FOUND}},
      {NOT_WOW64_PROCESS, true, 0, false, 0, {}},
      {WOW64_UNDETERMINED, true, 0, false, 0, {}},
      {WOW64_UNSUPPORTED, true, 0, false, 0, {}},
  };
  for (const auto& c : cases) {
    MemoryMachine machine;
    machine.setWow64(true, true, true);
    machine.setWow64Functions(true, c.switchAvailable);
    machine.setWow64Errors(0, c.switchError);
    ScopedPlatform scoped(machine);
    HostLogCapture capture;
    Wow64Helper::Detection detection;
    detection.state = c.state;
    detection.switchAvailable = c.switchAvailable;
    EXPECT_EQ(c.result, Wow64Helper::disableFor(detection, getCcLogFs())) << c.state;
    EXPECT_EQ(c.calls, machine.disableRedirectionCalls()) << c.state;
    std::vector<std::string> lines = logLines(capture.text());
    ASSERT_EQ(c.messages.size(), lines.size()) << capture.text();
    for (size_t i = 0; i < lines.size(); ++i)
      EXPECT_NE(std::string::npos, lines[i].find(c.messages[i])) << lines[i];
  }
}

TEST(Wow64Detection, MessagesCarryTheirFunctionNames) {
  MemoryMachine machine;
  machine.setWow64(true, true, false);
  ScopedPlatform scoped(machine);
  std::string detection = fullLogOf([] { Wow64Helper::detect(getCcLogFs()); });
  std::string toggle = fullLogOf([] {
    Wow64Helper::Detection wow64;
    wow64.state = WOW64_PROCESS;
    wow64.switchAvailable = true;
    Wow64Helper::disableFor(wow64, getCcLogFs());
  });
  ASSERT_EQ(2u, logLines(detection).size()) << detection;
  for (const std::string& line : logLines(detection))
    EXPECT_NE(std::string::npos, line.find(" __isWow64Process: ")) << line;
  ASSERT_EQ(2u, logLines(toggle).size()) << toggle;
  for (const std::string& line : logLines(toggle))
    EXPECT_NE(std::string::npos, line.find(" disableWow64FsRedirection: ")) << line;
}

// The process-wide state comes from the real platform: this test must not run with a machine
// installed (none of the tests here constructs a Wow64Helper while one is).
TEST(Wow64Helper, RealProcessIsNotSwitched) {
  HostLogCapture capture;
  Wow64Helper first;
  std::string afterFirst = capture.text();
  Wow64Helper second;
  // A second helper writes no detection message.
  EXPECT_EQ(afterFirst, capture.text());
  // Both builds run as 64-bit processes: on Windows the system answers "not WOW64"; the native
  // build has no WOW64 query at all.
  EXPECT_EQ(platformIsWindows() ? NOT_WOW64_PROCESS : WOW64_UNSUPPORTED, Wow64Helper::processState());
  if (!afterFirst.empty()) {
    EXPECT_EQ(1u, countContaining(afterFirst, platformIsWindows() ? IS_NOT_WOW64 : NOT_FOUND_TRACE))
        << afterFirst;
  }
  std::string beforeSwitch = capture.text();
  EXPECT_FALSE(first.disableWow64FsRedirection());
  EXPECT_FALSE(second.disableWow64FsRedirection());
  EXPECT_EQ(beforeSwitch, capture.text()) << "no message from the switch";
}

// Helpers made on several threads at once share one detection: at most one set of detection
// messages, and the same state everywhere.
TEST(Wow64Helper, ConcurrentConstructionDetectsOnce) {
  HostLogCapture capture;
  std::atomic<int> go(0);
  std::vector<uint32_t> states(8, 99);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < states.size(); ++i) {
    threads.emplace_back([&go, &states, i] {
      while (!go.load()) std::this_thread::yield();
      Wow64Helper helper;
      states[i] = Wow64Helper::processState();
      helper.disableWow64FsRedirection();
    });
  }
  go.store(1);
  for (std::thread& t : threads) t.join();
  for (uint32_t state : states) EXPECT_EQ(states[0], state);
  EXPECT_NE(99u, states[0]);
  std::string log = capture.text();
  // Each detection writes exactly one of "IsWow64Process() found!" and "... not found".
  EXPECT_GE(1u, countContaining(log, "::isWow64Process - IsWow64Process()"));
}

}  // namespace
