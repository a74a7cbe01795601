// One folder is one folder: fscan over the real provider on this machine's own volume, where the
// native build's names compare exactly. Folders whose names differ only in case keep their own
// files, from the first scan and from the cache, an exclusion takes the folder it names and not
// its case twin, and --case-sensitive holds for --name and --ext on both builds.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fscan/fscan_process.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

class PathIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(temp_.ok());
    ASSERT_TRUE(temp_.makeDir(u"cache"));
  }

  // A file at relative (below the temporary folder) with the folders above it.
  bool addFile(const std::u16string& relative) {
    for (size_t at = relative.find(u'\\'); at != std::u16string::npos; at = relative.find(u'\\', at + 1))
      temp_.makeDir(relative.substr(0, at));
    return temp_.writeFile(relative, "x");
  }

  // fscan scan over the folders given (below the temporary folder) with extra arguments.
  FscanRun scan(const std::vector<std::u16string>& folders, std::vector<std::string> extra) {
    std::vector<std::string> args = {"scan"};
    for (const std::u16string& folder : folders) args.push_back(machinePath(temp_.join(folder)));
    args.insert(args.end(), extra.begin(), extra.end());
    args.insert(args.end(), {"--cache-dir", machinePath(temp_.join(u"cache"))});
    return runFscan(args, temp_.path());
  }

  // The printed paths of a --format paths run, below the temporary folder, '\' separated.
  std::set<std::u16string> paths(const FscanRun& run) {
    std::set<std::u16string> found;
    std::string prefix = machinePath(temp_.path());
    for (const std::string& line : linesOf(run.out)) {
      std::u16string wide;
      std::string tail = line.compare(0, prefix.size(), prefix) == 0 ? line.substr(prefix.size() + 1) : line;
      for (char c : tail) wide += c == '/' ? u'\\' : char16_t(static_cast<unsigned char>(c));
      found.insert(wide);
    }
    return found;
  }

  TempDirectory temp_;
};

// t\a and t\A are two folders natively: neither takes the other's files, whichever is asked
// first and whether the answer is built or comes from the cache.
TEST_F(PathIdentity, CaseTwinsKeepTheirOwnFiles) {
  if (platformIsWindows()) GTEST_SKIP() << "Windows volumes hold no case twins";
  for (const char16_t* file : {u"t\\a\\x1", u"t\\a\\x2", u"t\\A\\y1"}) ASSERT_TRUE(addFile(file));
  const std::set<std::u16string> all = {u"t\\a\\x1", u"t\\a\\x2", u"t\\A\\y1"};
  struct Case {
    const char* what;
    std::u16string folder;
    std::set<std::u16string> expected;
  };
  const Case cases[] = {
      {"the whole tree, built", u"t", all},
      {"the upper twin, from the cache", u"t\\A", {u"t\\A\\y1"}},
      {"the lower twin, from the cache", u"t\\a", {u"t\\a\\x1", u"t\\a\\x2"}},
      {"the whole tree again, from the cache", u"t", all},
  };
  for (const Case& c : cases) {
    FscanRun run = scan({c.folder}, {"--format", "paths"});
    ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
    EXPECT_EQ(paths(run), c.expected) << c.what << ":\n" << run.out;
    FscanRun count = scan({c.folder}, {"--count"});
    EXPECT_EQ(linesOf(count.out), std::vector<std::string>{std::to_string(c.expected.size())}) << c.what;
  }
  // A twin asked first builds its own tree, not its sibling's.
  ASSERT_TRUE(addFile(u"u\\B\\z1"));
  ASSERT_TRUE(addFile(u"u\\b\\z2"));
  EXPECT_EQ(paths(scan({u"u\\B"}, {"--format", "paths"})), std::set<std::u16string>{u"u\\B\\z1"});
  EXPECT_EQ(paths(scan({u"u\\b"}, {"--format", "paths"})), std::set<std::u16string>{u"u\\b\\z2"});
  EXPECT_EQ(paths(scan({u"u"}, {"--format", "paths"})), (std::set<std::u16string>{u"u\\B\\z1", u"u\\b\\z2"}));
}

// --exclude P\sys leaves P\Sys in the answer, with and without --case-sensitive (which is the
// filters' flag: paths are the same as the volume has them).
TEST_F(PathIdentity, AnExclusionTakesTheFolderItNamesNotItsCaseTwin) {
  if (platformIsWindows()) GTEST_SKIP() << "Windows volumes hold no case twins";
  for (const char16_t* file : {u"P\\sys\\s1", u"P\\Sys\\S1", u"P\\top"}) ASSERT_TRUE(addFile(file));
  std::string excluded = machinePath(temp_.join(u"P\\sys"));
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{}, std::vector<std::string>{"--case-sensitive"}}) {
    std::vector<std::string> extra = {"--format", "paths", "--exclude", excluded};
    extra.insert(extra.end(), flags.begin(), flags.end());
    FscanRun run = scan({u"P"}, extra);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(paths(run), (std::set<std::u16string>{u"P\\Sys\\S1", u"P\\top"})) << flags.size() << run.out;
  }
}

// --name and --ext compare without case unless --case-sensitive is given.
TEST_F(PathIdentity, NameAndExtensionFollowTheCaseFlag) {
  for (const char16_t* file : {u"C\\low.conf", u"C\\HIGH.CONF", u"C\\Mixed.Conf", u"C\\other.txt"})
    ASSERT_TRUE(addFile(file));
  const std::set<std::u16string> conf = {u"C\\low.conf", u"C\\HIGH.CONF", u"C\\Mixed.Conf"};
  struct Case {
    std::vector<std::string> filter;
    std::set<std::u16string> expected;
  };
  const Case cases[] = {
      {{"--name", "*.CONF"}, conf},
      {{"--name", "*.CONF", "--case-sensitive"}, {u"C\\HIGH.CONF"}},
      {{"--ext", "conf"}, conf},
      {{"--ext", "conf", "--case-sensitive"}, {u"C\\low.conf"}},
      {{"--ext", "Conf", "--ext", "CONF", "--case-sensitive"}, {u"C\\HIGH.CONF", u"C\\Mixed.Conf"}},
      {{"--name", "low.CONF", "--case-sensitive"}, {}},
      {{"--name", "LOW.conf"}, {u"C\\low.conf"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> extra = {"--format", "paths"};
    extra.insert(extra.end(), c.filter.begin(), c.filter.end());
    FscanRun run = scan({u"C"}, extra);
    std::string what;
    for (const std::string& part : c.filter) what += part + " ";
    ASSERT_EQ(run.status, 0) << what << run.err;
    EXPECT_EQ(paths(run), c.expected) << what << "\n" << run.out;
  }
}

}  // namespace
