// fscan run as a user runs it, over the provider library built for these tests: how each of the
// provider's answers, a provider that cannot be made and a library without the entry reach the
// user as messages and exit statuses.
#include <gtest/gtest.h>

#include "fscan/fscan_process.h"
#include "platform/child_process.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

// Runs fscan as a child process over the fake provider and checks its exit status, standard output
// and standard error. Most tests pass an ini text to scan(), which writes it to a file, builds the
// arguments and waits for the run; the ini decides what the provider answers and which walk gaps
// it logs. Tests that need another output target or bare arguments start the process themselves.
// Each test has its own temporary directory, which holds the ini file and the cache and is also
// the tree scanned.
class FakeProviderRun : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so no test works with a directory
  // that was not made.
  void SetUp() override { ASSERT_TRUE(temp_.ok()); }

  // fscan scan over the temporary directory with the fake provider configured by iniText.
  FscanRun scan(const std::string& iniText, std::vector<std::string> extra = {},
                const std::string& provider = fakeProviderLibrary()) {
    // Each call overwrites the same file, so a test can scan repeatedly with different answers.
    // The file lies in the scanned tree but is never reported, because the fake provider does not
    // read the directory.
    EXPECT_TRUE(temp_.writeFile(u"fake.ini", iniText));
    std::vector<std::string> args = {"scan",
                                     "--provider",
                                     provider,
                                     "--config",
                                     machinePath(temp_.join(u"fake.ini")),
                                     "--cache-dir",
                                     machinePath(temp_.join(u"cache")),
                                     "--include",
                                     machinePath(temp_.path())};
    // Extra arguments come last. A second --include among them adds a tree to the one above.
    args.insert(args.end(), extra.begin(), extra.end());
    return runFscan(args, temp_.path());
  }

  TempDirectory temp_;
};

TEST_F(FakeProviderRun, SuccessPrintsTheReportedFileAndTheSummary) {
  FscanRun run = scan("[fake]\nanswer=0\n", {"--format", "csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = linesOf(run.out);
  // One header line and one record.
  ASSERT_EQ(lines.size(), 2u) << run.out;
  std::string expected = machinePath(temp_.join(u"one file.txt"));
  // The mode is printed in decimal: 0x21B6 appears as 8630.
  EXPECT_EQ(lines[1], expected + ",one file.txt,5," + std::to_string(0x21B6));
  EXPECT_NE(run.err.find("1 file reported from a scan of 1 file in 1 directory"), std::string::npos)
      << run.err;
}

// An answer of the provider, with the exit status and the words on standard error that must follow
// from it.
struct AnswerCase {
  int answer;
  int status;
  const char* message;
};

TEST_F(FakeProviderRun, AnswersMapToExitStatuses) {
  // Only the busy answer, 2, has an exit status of its own. 7 stands for answers without a special
  // meaning and ends as 1, so the provider's number is not passed through.
  const AnswerCase cases[] = {
      {1, 1, "could not answer"},
      {2, 2, "busy"},
      {7, 1, "could not answer"},
  };
  for (const AnswerCase& c : cases) {
    FscanRun run = scan("[fake]\nanswer=" + std::to_string(c.answer) + "\n");
    EXPECT_EQ(run.status, c.status) << c.answer << ": " << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("reported from"), std::string::npos) << "no summary after a failure: " << run.err;
    // The provider reported a file before it answered: nothing is printed for an answer that is
    // not a success, in any format (not even a header).
    for (const char* format : {"table", "csv", "json", "jsonl"}) {
      FscanRun formatted = scan("[fake]\nanswer=" + std::to_string(c.answer) + "\n", {"--format", format});
      EXPECT_EQ(formatted.status, c.status) << c.answer << " " << format;
      EXPECT_EQ(formatted.out, "") << c.answer << " " << format;
    }
  }
}

// What the walks could not see: one warning per kind with the count and at most five paths,
// after the whole output, and the exit status of an incomplete answer.
TEST_F(FakeProviderRun, WalkGapsAreOneWarningPerKindAndAnIncompleteStatus) {
  std::string dir = machinePath(temp_.join(u"dir"));
  std::string lng = machinePath(temp_.join(u"long"));
  std::string file = machinePath(temp_.join(u"file"));
  struct Case {
    int unlisted, longPaths, unchecked;
    std::vector<std::string> warnings;
  } cases[] = {
      {0, 0, 0, {}},
      {1, 0, 0, {"fscan: warning: 1 directory could not be listed: " + dir + "1"}},
      {3,
       0,
       0,
       {"fscan: warning: 3 directories could not be listed: " + dir + "1, " + dir + "2, " + dir + "3"}},
      {7,
       0,
       0,
       {"fscan: warning: 7 directories could not be listed: " + dir + "1, " + dir + "2, " + dir + "3, " +
        dir + "4, " + dir + "5 and 2 more"}},
      {0, 1, 0, {"fscan: warning: 1 path longer than 259 characters was left out: " + lng + "1"}},
      {2,
       12,
       0,
       {"fscan: warning: 2 directories could not be listed: " + dir + "1, " + dir + "2",
        "fscan: warning: 12 paths longer than 259 characters were left out: " + lng + "1, " + lng + "2, " +
            lng + "3, " + lng + "4, " + lng + "5 and 7 more"}},
      {0, 0, 1, {"fscan: warning: 1 file could not be read for its checksums (shown as 0): " + file + "1"}},
      {0,
       0,
       6,
       {"fscan: warning: 6 files could not be read for their checksums (shown as 0): " + file + "1, " + file +
        "2, " + file + "3, " + file + "4, " + file + "5 and 1 more"}},
  };
  for (const Case& c : cases) {
    FscanRun run =
        scan("[fake]\nunlisted=" + std::to_string(c.unlisted) + "\nlong=" + std::to_string(c.longPaths) +
                 "\nunchecked=" + std::to_string(c.unchecked) + "\n",
             {"--format", "csv"});
    std::string label = std::to_string(c.unlisted) + "/" + std::to_string(c.longPaths) + "/" +
                        std::to_string(c.unchecked) + ": " + run.err;
    EXPECT_EQ(run.status, c.warnings.empty() ? 0 : 1) << label;
    EXPECT_EQ(linesOf(run.out).size(), 2u) << label;  // the file is printed all the same
    std::vector<std::string> warnings;
    for (const std::string& line : linesOf(run.err))
      if (line.rfind("fscan: warning: ", 0) == 0) warnings.push_back(line);
    EXPECT_EQ(c.warnings, warnings) << label;
    EXPECT_NE(run.err.find("1 file reported from a scan"), std::string::npos) << label;
  }
}

TEST_F(FakeProviderRun, AProviderThatCannotBeMadeFails) {
  // The library loads and has its entry, but createProvider returns null.
  FscanRun run = scan("[fake]\ncreate=null\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("could not place its cache"), std::string::npos) << run.err;
}

TEST_F(FakeProviderRun, ALibraryWithoutTheEntryOrNoLibraryFails) {
  // The two failures have different messages: this library loads but lacks createProvider, while
  // the next path names no file at all.
  FscanRun run = scan("", {}, libraryWithoutEntry());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("createProvider"), std::string::npos) << run.err;
  run = scan("", {}, machinePath(temp_.join(u"missing.lib")));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("cannot load the provider library"), std::string::npos) << run.err;
}

// fscan names a missing include before the query; whether the answer fails for it is the
// provider's to say (the real one does: unserved_paths_test.cpp), and this one answers success.
TEST_F(FakeProviderRun, AMissingPathIsNamedBeforeTheQuery) {
  FscanRun run = scan("", {"--include", machinePath(temp_.join(u"not-there")), "--quiet"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(
      run.err.find("warning: '" + machinePath(temp_.join(u"not-there")) + "' is not an existing directory"),
      std::string::npos)
      << run.err;
  EXPECT_EQ(linesOf(run.out).size(), 2u) << run.out;  // one path for each include (not a terminal)
}

TEST_F(FakeProviderRun, OutputThatCannotBeWrittenIsAFailure) {
  if (platformIsWindows()) GTEST_SKIP() << "no full device under Wine";
  // The arguments are built here instead of through scan(), because standard output has to go to a
  // device of the test's choosing.
  EXPECT_TRUE(temp_.writeFile(u"fake.ini", "[fake]\nanswer=0\n"));
  std::vector<std::string> args = {"scan",
                                   "--provider",
                                   fakeProviderLibrary(),
                                   "--config",
                                   machinePath(temp_.join(u"fake.ini")),
                                   "--cache-dir",
                                   machinePath(temp_.join(u"cache")),
                                   "--include",
                                   machinePath(temp_.path())};
  std::string err = machinePath(temp_.join(u"full.err"));
  // Every format, with the system's own reason.
  for (const char* format : {"table", "csv", "json", "jsonl"}) {
    std::vector<std::string> formatted = args;
    formatted.insert(formatted.end(), {"--format", format});
    // Writes to /dev/full fail with "no space left on device". The provider itself succeeds, so
    // the failure can come only from the output.
    int status = waitChildProcess(startFscan(formatted, "/dev/full", err));
    EXPECT_EQ(status, 1) << format;
    EXPECT_NE(readWholeFile(err).find("fscan: cannot write the output: No space left on device\n"),
              std::string::npos)
        << format << ": " << readWholeFile(err);
    // A summary would tell the user of a success although the output was lost.
    EXPECT_EQ(readWholeFile(err).find("reported from"), std::string::npos)
        << format << ": " << readWholeFile(err);
  }
}

TEST_F(FakeProviderRun, BadArgumentsFailWithOneLine) {
  // An unknown option, an option without its value, and no arguments at all.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"scan", "--bogus"}, std::vector<std::string>{"scan", "--timeout"},
        std::vector<std::string>{}}) {
    FscanRun run = runFscan(args, temp_.path());
    EXPECT_EQ(run.status, 1);
    // The parser's message has no line end or program prefix to rely on; this checks the finished
    // line as the user sees it.
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("fscan: ", 0), 0u) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
  // Help that was asked for goes to standard output with status 0, unlike the errors above, which
  // leave standard output empty.
  FscanRun help = runFscan({"scan", "--help"}, temp_.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--criteria"), std::string::npos);
}

}  // namespace
