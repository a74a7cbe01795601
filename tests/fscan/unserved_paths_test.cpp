// fscan over the real provider for the paths it does not serve: each is named in a warning and
// the exit status is 1, never "0 files" in silence; a missing include leaves nothing cached, so
// that the run after it is made lists it; a directory alone is listed without the tree below it;
// an exclude that begins with a wildcard leaves its directories out wherever they lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fscan/fscan_process.h"
#include "fscan/scan_tree.h"
#include "platform/platform.h"

namespace {

// The Windows form of an ASCII path as the bytes of an argument.
std::string ascii(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) bytes.push_back(char(unit));
  return bytes;
}

class UnservedPathsScan : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(tree_.ok());
  }

  // fscan scan with args, one path per line unless args count.
  FscanRun scan(std::vector<std::string> args) {
    bool count = std::find(args.begin(), args.end(), "--count") != args.end();
    args.insert(args.begin(), "scan");
    args.insert(args.end(), {"--cache-dir", tree_.cacheDir()});
    if (!count) args.insert(args.end(), {"--format", "paths"});
    return runFscan(args, temp_.path());
  }

  TempDirectory temp_;
  ScanTree tree_{temp_, false};
};

TEST_F(UnservedPathsScan, AMissingIncludeFailsAndIsListedOnceItExists) {
  std::string later = machinePath(temp_.join(u"later"));
  FscanRun missing = scan({"--include", later});
  EXPECT_EQ(1, missing.status) << missing.err;
  EXPECT_NE(missing.err.find("warning: '" + later + "' is not an existing directory"), std::string::npos)
      << missing.err;
  EXPECT_EQ("", missing.out);
  ASSERT_TRUE(temp_.makeDir(u"later") && temp_.writeFile(u"later\\f1", "1"));
  FscanRun made = scan({"--include", later});
  EXPECT_EQ(0, made.status) << made.err;
  EXPECT_EQ(std::vector<std::string>{machinePath(temp_.join(u"later\\f1"))}, linesOf(made.out)) << made.err;
  EXPECT_EQ(made.err.find("warning"), std::string::npos) << made.err;
}

TEST_F(UnservedPathsScan, PathsNothingServesAreNamedAndFail) {
  const std::string root = ascii(temp_.join(u"tree"));
  const struct {
    const char* label;
    std::string include;
    int status;
    std::string warning;  // empty: none
  } cases[] = {
      {"the device form", "\\\\.\\" + root, 1,
       "'\\\\.\\" + root + "' is a device or volume path, not a path of a drive; left out"},
      {"a share in the long-path form", "\\\\?\\UNC\\server\\share", 1,
       "'\\\\?\\UNC\\server\\share' is a device or volume path"},
      {"the long-path form of a local path", "\\\\?\\" + root, 0, ""},
      {"a drive no drive map holds", "Q:\\x", 1, "'Q:\\x' lies on no drive of the query's media types"},
  };
  for (const auto& c : cases) {
    FscanRun run = scan({"--include", c.include});
    EXPECT_EQ(c.status, run.status) << c.label << ": " << run.err;
    if (c.warning.empty()) {
      EXPECT_EQ(run.err.find("warning"), std::string::npos) << c.label << ": " << run.err;
      EXPECT_EQ(tree_.files().size(), linesOf(run.out).size()) << c.label << ": " << run.out;
    } else {
      EXPECT_NE(run.err.find("fscan: warning: " + c.warning), std::string::npos)
          << c.label << ": " << run.err;
    }
  }
}

// The directory alone: its own files, nothing below it read into a tree (no build summary: no
// "scan of N files"), and a file made meanwhile is listed at once.
TEST_F(UnservedPathsScan, AFlatDirectoryIsListedWithoutTheTreeBelowIt) {
  for (int pass = 0; pass < 2; ++pass) {
    FscanRun flat = scan({"--count", "--flat", tree_.root()});
    EXPECT_EQ(0, flat.status) << flat.err;
    EXPECT_EQ(pass == 0 ? "4\n" : "5\n", flat.out) << flat.err;
    EXPECT_NE(flat.err.find("reported from a scan, just built, in"), std::string::npos) << flat.err;
    ASSERT_TRUE(temp_.writeFile(u"tree\\new.txt", "n"));
  }
}

// An exclude that begins with a wildcard leaves out its directories at any depth, wherever the
// current directory is (the tests' is not above the tree).
TEST_F(UnservedPathsScan, AnExcludeBeginningWithAWildcardLeavesItsDirectoriesOut) {
  for (const char* exclude : {"*/deep", "*/sub"}) {
    FscanRun run = scan({"--include", tree_.root(), "--exclude", exclude});
    EXPECT_EQ(0, run.status) << exclude << ": " << run.err;
    std::string sub = machinePath(temp_.join(u"tree\\sub\\"));
    std::string deep = machinePath(temp_.join(u"tree\\sub\\deep\\"));
    const std::string& left = std::string(exclude) == "*/deep" ? deep : sub;
    size_t kept = 0;
    for (const std::string& line : linesOf(run.out)) {
      EXPECT_NE(0u, line.rfind(left, 0)) << exclude << ": " << line;
      ++kept;
    }
    EXPECT_EQ(std::string(exclude) == "*/deep" ? 5u : 4u, kept) << exclude << ": " << run.out;
  }
}

}  // namespace
