// Tests of the replacement host's logger: levels, istraceActive, output lines and capture.
#include "host/standin/cclog/host_logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/trace.h"

namespace {

// Writes one message at the given level through the process logger.
void logAt(int level, const char* text) {
  CcLogWrapper* log = getCcLogFs();
  switch (level) {
    case CC_LOG_MIN:
      FS_TRACE(log, MIN, __FUNCTION__, "%s\n", text);
      break;
    case CC_LOG_MID_ENTRY:
      FS_TRACE(log, MidEntry, __FUNCTION__, "%s\n", text);
      break;
    case CC_LOG_MID:
      FS_TRACE(log, MID, __FUNCTION__, "%s\n", text);
      break;
    default:
      FS_TRACE(log, MAX, __FUNCTION__, "%s\n", text);
      break;
  }
}

// Restores level and output after each test, since the logger is process-wide.
class HostLoggerTest : public ::testing::Test {
 protected:
  void SetUp() override { hostLogToStream(nullptr); }
  void TearDown() override {
    // A capture left open by a failed assertion is ended here, so it cannot carry over into the
    // next test.
    hostLogCaptureEnd();
    hostLogSetLevel(CC_LOG_OFF);
    hostLogToStream(stderr);
  }
};

TEST_F(HostLoggerTest, LevelFilteringAndIstraceActive) {
  struct Case {
    int chosen;
    const char* expected;  // captured texts after logging MIN, MID_ENTRY, MID, MAX
  } cases[] = {
      {CC_LOG_OFF, ""},
      {CC_LOG_MIN, "min\n"},
      {CC_LOG_MID_ENTRY, "min\nentry\n"},
      {CC_LOG_MID, "min\nentry\nmid\n"},
      {CC_LOG_MAX, "min\nentry\nmid\nmax\n"},
      {99, "min\nentry\nmid\nmax\n"},
      {-3, ""},
  };
  // A chosen level lets through itself and the levels below it, and choices out of range are
  // clamped: 99 acts as 4, so all four messages pass, and -3 acts as 0, so none does.
  for (const Case& c : cases) {
    hostLogSetLevel(c.chosen);
    hostLogCaptureBegin();
    logAt(CC_LOG_MIN, "min");
    logAt(CC_LOG_MID_ENTRY, "entry");
    logAt(CC_LOG_MID, "mid");
    logAt(CC_LOG_MAX, "max");
    EXPECT_EQ(hostLogCaptureEnd(), c.expected) << "level " << c.chosen;
    int effective = c.chosen < 0 ? 0 : (c.chosen > 4 ? 4 : c.chosen);
    // The questions run one step past each end: 0 and 5 must be inactive whatever level is chosen,
    // while a choice of 99 makes 1 to 4 active.
    for (int level = 0; level <= 5; ++level) {
      EXPECT_EQ(getCcLogFs()->istraceActive(level), level >= 1 && level <= effective)
          << "chosen " << c.chosen << " asked " << level;
    }
  }
}

TEST_F(HostLoggerTest, MidExitIsAtEntryLevel) {
  hostLogSetLevel(CC_LOG_MID_ENTRY);
  hostLogCaptureBegin();
  // The level stands exactly at entry, so an exit message that needed CC_LOG_MID would be filtered
  // out and the capture would come back empty.
  getCcLogFs()->traceMidExit(1, "f.cpp", "fn", "exit %d\n", 3);
  EXPECT_EQ(hostLogCaptureEnd(), "exit 3\n");
}

TEST_F(HostLoggerTest, FileLineCarriesLevelSourceAndFunction) {
  std::string path = ::testing::TempDir() + "host_logger_test.log";
  std::remove(path.c_str());
  hostLogSetLevel(CC_LOG_MAX);
  ASSERT_TRUE(hostLogToFile(path.c_str()));
  // The source path is cut to its last part at either kind of slash, and %S takes UTF-16 text.
  getCcLogFs()->traceMAX(123, "/some/dir/provider.cpp", "createProvider", "home is '%S'\n", u"C:\\x");
  // This text has no final newline, so the logger adds one; the message above already ends in one
  // and gets no second. The newline inside the text stays as it is.
  getCcLogFs()->traceMidEntry(7, "C:\\src\\cache.cpp", "open", "two\nlines");
  hostLogToStream(nullptr);  // closes the file
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(),
            "MAX provider.cpp(123) createProvider: home is 'C:\\x'\n"
            "ENTRY cache.cpp(7) open: two\nlines\n");
  std::remove(path.c_str());
}

TEST_F(HostLoggerTest, UnopenableFileKeepsOutput) {
  EXPECT_FALSE(hostLogToFile((::testing::TempDir() + "no/such/dir/x.log").c_str()));
  EXPECT_FALSE(hostLogToFile(nullptr));
}

TEST_F(HostLoggerTest, CaptureEndStopsAndNothingWithoutBegin) {
  // With the level at its highest, the empty results below come from the capture state and not
  // from level filtering.
  hostLogSetLevel(CC_LOG_MAX);
  EXPECT_EQ(hostLogCaptureEnd(), "");
  hostLogCaptureBegin();
  logAt(CC_LOG_MAX, "kept");
  EXPECT_EQ(hostLogCaptureEnd(), "kept\n");
  logAt(CC_LOG_MAX, "after end");
  EXPECT_EQ(hostLogCaptureEnd(), "");
}

TEST_F(HostLoggerTest, ScopedCaptureRestoresLevelAndOutput) {
  std::string path = ::testing::TempDir() + "host_logger_scope.log";
  std::remove(path.c_str());
  hostLogSetLevel(CC_LOG_MIN);
  ASSERT_TRUE(hostLogToFile(path.c_str()));
  logAt(CC_LOG_MIN, "before");
  {
    // The capture raises the level to the highest while it lives; leaving the block puts back both
    // CC_LOG_MIN and the file.
    HostLogCapture capture;
    EXPECT_TRUE(getCcLogFs()->istraceActive(CC_LOG_MAX));
    logAt(CC_LOG_MAX, "detail");
    EXPECT_EQ(capture.text(), "detail\n");
  }
  EXPECT_EQ(hostLogLevel(), CC_LOG_MIN);
  EXPECT_FALSE(getCcLogFs()->istraceActive(CC_LOG_MAX));
  logAt(CC_LOG_MIN, "after");  // the file is in force again, not closed by the capture
  hostLogToStream(nullptr);
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_NE(all.str().find(": before\n"), std::string::npos) << all.str();
  // Captured text is diverted, not duplicated, so it must be absent from the file.
  EXPECT_EQ(all.str().find("detail"), std::string::npos) << all.str();
  EXPECT_NE(all.str().find(": after\n"), std::string::npos) << all.str();
  // The stream is closed first because Windows normally refuses to remove a file that is still
  // open.
  in.close();
  std::remove(path.c_str());
}

TEST_F(HostLoggerTest, TwoThreadsLogWholeLines) {
  hostLogSetLevel(CC_LOG_MAX);
  hostLogCaptureBegin();
  const int PER_THREAD = 500;
  auto worker = [](const char* text) {
    for (int i = 0; i < PER_THREAD; ++i) FS_TRACE(getCcLogFs(), MAX, "worker", "%s %d\n", text, i);
  };
  std::thread a(worker, "aaaaaaaaaaaaaaaa");
  std::thread b(worker, "bbbbbbbbbbbbbbbb");
  a.join();
  b.join();
  std::istringstream lines(hostLogCaptureEnd());
  std::string line;
  int countA = 0, countB = 0;
  while (std::getline(lines, line)) {
    if (line.rfind("aaaaaaaaaaaaaaaa ", 0) == 0)
      ++countA;
    else if (line.rfind("bbbbbbbbbbbbbbbb ", 0) == 0)
      ++countB;
    else
      ADD_FAILURE() << "torn line: " << line;
  }
  EXPECT_EQ(countA, PER_THREAD);
  EXPECT_EQ(countB, PER_THREAD);
}

}  // namespace
