// The progress line: drawn on the standard error stream when it is a terminal (a scan run under
// a pseudo-terminal), and absent when it is a file.
#include <gtest/gtest.h>

#include <cstdio>

#include "fscan/fscan_process.h"
#include "fscan/scan_tree.h"
#include "platform/child_process.h"
#include "platform/platform.h"

namespace {

const char* const SCRIPT = "/usr/bin/script";

// One word for the POSIX shell, in single quotes.
std::string shellWord(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class Progress : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(temp_.ok());
    // A scan of this tree kept to 1 % of a processor lasts well over the 250 ms between two
    // redraws, also in a build without sanitizers.
    ASSERT_TRUE(makeWideTree(temp_, u"tree", 30, 30));
    args_ = {"scan",
             "--include",
             machinePath(temp_.join(u"tree")),
             "--cache-dir",
             machinePath(temp_.join(u"cache")),
             "--cpu-share",
             "1",
             "--format",
             "csv"};
  }

  TempDirectory temp_;
  std::vector<std::string> args_;
};

TEST_F(Progress, IsDrawnOnATerminal) {
  if (platformIsWindows()) GTEST_SKIP() << "no pseudo-terminal under Wine";
  FILE* probe = std::fopen(SCRIPT, "rb");
  if (probe == nullptr) GTEST_SKIP() << "script(1) of util-linux is not installed";
  std::fclose(probe);
  std::string command = shellWord(fscanExecutable());
  for (const std::string& arg : args_) command += " " + shellWord(arg);
  command += " >/dev/null";  // stdout to a file, stderr on the terminal
  std::string out = machinePath(temp_.join(u"script.out"));
  int status = waitChildProcess(startChildProcess({SCRIPT, "-q", "-e", "-c", command, "/dev/null"}, out, ""));
  std::string screen = readWholeFile(out);
  EXPECT_EQ(status, 0) << screen;
  EXPECT_NE(screen.find("\rfscan: "), std::string::npos) << screen;
  EXPECT_NE(screen.find(" directories scanned, "), std::string::npos) << screen;
  EXPECT_NE(screen.find("files reported from a scan of 900 files"), std::string::npos) << screen;
}

TEST_F(Progress, IsAbsentWhenStderrIsAFile) {
  FscanRun run = runFscan(args_, temp_.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("\rfscan: "), std::string::npos) << run.err;  // (a CRLF line end is no redraw)
  EXPECT_EQ(run.err.find("directories scanned"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("900 files reported from a scan of 900 files"), std::string::npos) << run.err;
}

}  // namespace
