// fscan over a real POSIX tree that the scan cannot wholly see: a directory whose listing fails
// part-way (a bind mount of a /proc directory whose reading fails, in a private mount namespace;
// needs root), an unreadable directory (for a process that is not root), and a path past 259
// units. Every other file is reported, fscan names what it could not see in one warning per
// kind, also when the answer comes from the cache, and exits 1 after printing everything.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "fscan/csv_reader.h"
#include "fscan/fscan_process.h"
#include "platform/child_process.h"
#include "platform/platform.h"
#include "support/posix_other_user.h"
#include "support/temp_directory.h"

namespace {

bool makeFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fputs("x", file);
  return std::fclose(file) == 0;
}

class PartialAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(temp_.ok());
    root_ = machinePath(temp_.path());
    tree_ = root_ + "/tree";
    // Every process may read the tree, whoever made the temporary folder.
    ASSERT_EQ(0, chmod(root_.c_str(), 0755));
    for (const char* dir : {"", "/sub", "/z", "/broken", "/locked"})
      ASSERT_EQ(0, mkdir((tree_ + dir).c_str(), 0755)) << dir;
    for (const char* file : {"/a.txt", "/sub/b.txt", "/z/after.txt", "/locked/inside.txt"}) {
      ASSERT_TRUE(makeFile(tree_ + file)) << file;
      expected_.insert(tree_ + file);
    }
    // Directories of 60 units down to past the limit (259 units in the provider's form):
    // the first whose path passes it is left out with everything below it.
    std::u16string windows = temp_.join(u"tree\\long");
    std::string native = tree_ + "/long";
    ASSERT_EQ(0, mkdir(native.c_str(), 0755));
    while (windows.size() < 300) {
      std::string name(60, char('a' + (windows.size() % 26)));
      windows += u"\\" + std::u16string(name.begin(), name.end());
      native += "/" + name;
      ASSERT_EQ(0, mkdir(native.c_str(), 0755));
      if (longSample_.empty() && windows.size() >= 258) {
        // A path of 258 or 259 units is entered but leaves no room for its entries.
        longSample_ = windows.size() >= 260 ? native : native + "/*";
      }
      if (longSample_.empty()) {
        ASSERT_TRUE(makeFile(native + "/in.txt"));
        expected_.insert(native + "/in.txt");
      }
    }
    ASSERT_TRUE(makeFile(native + "/deepest.txt"));
    // The cache folder is its user's alone, as the provider requires of it.
    cache_ = root_ + "/cache";
    ASSERT_EQ(0, mkdir(cache_.c_str(), 0700));
  }

  void TearDown() override {
    if (!tree_.empty()) chmod((tree_ + "/locked").c_str(), 0755);  // so the tree can be removed
  }

  // Runs argv (a wrapper and its arguments, or nothing) followed by fscan scan over include.
  FscanRun run(std::vector<std::string> wrapper, const std::string& include, const std::string& cache) {
    static int counter = 0;
    std::string base = root_ + "/run" + std::to_string(++counter);
    std::vector<std::string> argv = wrapper;
    for (const std::string& arg :
         {fscanExecutable(), std::string("scan"), std::string("--include"), include,
          std::string("--cache-dir"), cache, std::string("--format"), std::string("csv")})
      argv.push_back(arg);
    FscanRun result;
    result.status = waitChildProcess(startChildProcess(argv, base + ".out", base + ".err"));
    result.out = readWholeFile(base + ".out");
    result.err = readWholeFile(base + ".err");
    return result;
  }

  static std::set<std::string> reported(const FscanRun& run) {
    std::vector<std::vector<std::string>> records;
    std::set<std::string> paths;
    if (!readCsv(run.out, &records)) return {"<not CSV>"};
    for (size_t i = 1; i < records.size(); ++i) paths.insert(records[i][0]);
    return paths;
  }

  static size_t linesWith(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (const std::string& l : linesOf(text)) count += l == line ? 1 : 0;
    return count;
  }

  TempDirectory temp_;
  std::string root_, tree_, cache_, longSample_;
  std::set<std::string> expected_;
};

const char* const LONG_WARNING = "fscan: warning: 1 path longer than 259 characters was left out: ";

TEST_F(PartialAnswer, ADirectoryWhoseListingFailsPartWayLeavesOutOnlyItsOwnEntries) {
  if (getuid() != 0) GTEST_SKIP() << "a private mount namespace with a bind mount needs root";
  // /proc/1/map_files lists "." and ".." and then fails (EACCES) unless the reader may trace
  // process 1 with CAP_SYS_ADMIN: the listing fails in mid-directory.
  std::string broken = tree_ + "/broken";
  std::vector<std::string> wrapper = {
      "/usr/bin/unshare",
      "-m",
      "--propagation",
      "private",
      "/bin/sh",
      "-c",
      "mount --bind /proc/1/map_files \"$0\" && ls -a \"$0\" >/dev/null 2>&1; "
      "[ $? -ne 0 ] || exit 77; exec \"$@\"",
      broken};
  FscanRun first = run(wrapper, tree_, cache_);
  if (first.status == 77 || first.err.find("mount") != std::string::npos)
    GTEST_SKIP() << "no bind mount of a failing /proc directory here: " << first.err;
  EXPECT_EQ(1, first.status) << first.err;
  EXPECT_EQ(expected_, reported(first)) << first.err;
  EXPECT_EQ(1u, linesWith(first.err, "fscan: warning: 1 directory could not be listed: " + broken))
      << first.err;
  EXPECT_EQ(1u, linesWith(first.err, LONG_WARNING + longSample_)) << first.err;
  EXPECT_NE(first.err.find("reported from a scan"), std::string::npos) << first.err;
  // The tree is built again by the next process, which is told again.
  FscanRun second = run(wrapper, tree_, cache_);
  EXPECT_EQ(1, second.status) << second.err;
  EXPECT_EQ(expected_, reported(second)) << second.err;
  EXPECT_EQ(1u, linesWith(second.err, "fscan: warning: 1 directory could not be listed: " + broken))
      << second.err;
}

TEST_F(PartialAnswer, AnUnreadableDirectoryIsNamed) {
  ASSERT_EQ(0, chmod((tree_ + "/locked").c_str(), 0));
  std::vector<std::string> wrapper;
  std::string cache = cache_;
  if (getuid() == 0) {
    // Root reads every directory: the scan runs as nobody, with a cache folder of its own.
    struct passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no account 'nobody' to run the scan as";
    wrapper = {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv(1) to run the scan as nobody";
    cache = root_ + "/cache-nobody";
    ASSERT_EQ(0, mkdir(cache.c_str(), 0700));
    ASSERT_EQ(0, chown(cache.c_str(), nobody->pw_uid, nobody->pw_gid));
  }
  std::set<std::string> readable = expected_;
  readable.erase(tree_ + "/locked/inside.txt");
  FscanRun first = run(wrapper, tree_, cache);
  EXPECT_EQ(1, first.status) << first.err;
  EXPECT_EQ(readable, reported(first)) << first.err;
  EXPECT_EQ(1u, linesWith(first.err, "fscan: warning: 1 directory could not be listed: " + tree_ + "/locked"))
      << first.err;
  EXPECT_EQ(1u, linesWith(first.err, LONG_WARNING + longSample_)) << first.err;
}

TEST_F(PartialAnswer, PathsPastTheLimitAreNamedAlsoFromTheCache) {
  std::string longRoot = tree_ + "/long";
  std::set<std::string> below;
  for (const std::string& path : expected_)
    if (path.compare(0, longRoot.size() + 1, longRoot + "/") == 0) below.insert(path);
  for (const char* source : {"reported from a scan", "reported from the cache"}) {
    FscanRun answer = run({}, longRoot, cache_);
    EXPECT_EQ(1, answer.status) << source << ": " << answer.err;
    EXPECT_EQ(below, reported(answer)) << source;
    EXPECT_EQ(1u, linesWith(answer.err, LONG_WARNING + longSample_)) << source << ": " << answer.err;
    EXPECT_EQ(answer.err.find("could not be listed"), std::string::npos) << answer.err;
    EXPECT_NE(answer.err.find(source), std::string::npos) << answer.err;
  }
  // An include past the limit is named for it, not taken for a missing directory.
  std::string tooLong = longSample_.substr(0, longSample_.find("/*")) + "/" + std::string(60, 'q');
  FscanRun include = run({}, tooLong, cache_);
  EXPECT_EQ(1, include.status) << include.err;
  EXPECT_NE(include.err.find("'" + tooLong + "' is longer than 259 characters"), std::string::npos)
      << include.err;
  EXPECT_EQ(include.err.find("not an existing directory"), std::string::npos) << include.err;
}

// After a scan that could not list a folder, status shows the one tree that was asked for with
// everything the scan read below it, and says that it is not complete; the subfolders the build
// did read were shown as trees of their own. Root runs it as an id no account holds, which the
// folder's mode 000 keeps out.
TEST(StatusAfterAPartialAnswer, ShowsTheTreeAskedForWithItsOwnCounts) {
  if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  std::string root = machinePath(temp.path());
  ASSERT_EQ(0, chmod(root.c_str(), 0755));
  std::string tree = root + "/tree", cache = root + "/cache";
  for (const char* dir : {"", "/sub", "/sub/deep", "/locked"})
    ASSERT_EQ(0, mkdir((tree + dir).c_str(), 0755));
  for (const char* file : {"/a.txt", "/sub/b.txt", "/sub/deep/c.txt", "/locked/inside.txt"})
    ASSERT_TRUE(makeFile(tree + file)) << file;
  ASSERT_EQ(0, chmod((tree + "/locked").c_str(), 0));
  ASSERT_EQ(0, mkdir(cache.c_str(), 0700));
  std::vector<std::string> wrapper;
  if (getuid() == 0) {
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv(1) to run fscan as another id";
    std::string id = std::to_string(spareUid(5));
    wrapper = {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id,
               "--clear-groups",   "/usr/bin/env",  "USER=spare" + id};
    ASSERT_TRUE(giveTo(cache, spareUid(5)));
  }
  auto fscan = [&](std::vector<std::string> args) {
    static int counter = 0;
    std::string base = root + "/status" + std::to_string(++counter);
    std::vector<std::string> argv = wrapper;
    argv.push_back(fscanExecutable());
    argv.insert(argv.end(), args.begin(), args.end());
    FscanRun run;
    run.status = waitChildProcess(startChildProcess(argv, base + ".out", base + ".err"));
    run.out = readWholeFile(base + ".out");
    run.err = readWholeFile(base + ".err");
    return run;
  };
  FscanRun scan = fscan({"scan", tree, "--cache-dir", cache});
  chmod((tree + "/locked").c_str(), 0755);  // so the tree can be removed
  ASSERT_EQ(1, scan.status) << scan.err;
  ASSERT_EQ(3u, linesOf(scan.out).size()) << scan.out;
  ASSERT_NE(scan.err.find("1 directory could not be listed: " + tree + "/locked"), std::string::npos)
      << scan.err;

  FscanRun json = fscan({"status", "--cache-dir", cache, "--format", "json"});
  ASSERT_EQ(0, json.status) << json.err;
  nlohmann::json document = nlohmann::json::parse(json.out, nullptr, false);
  ASSERT_TRUE(document.is_object()) << json.out;
  const nlohmann::json& trees = document["caches"][0]["trees"];
  ASSERT_EQ(1u, trees.size()) << json.out;
  EXPECT_EQ(trees[0]["path"], tree);
  EXPECT_EQ(trees[0]["files"], 3);        // as many as the scan reported
  EXPECT_EQ(trees[0]["directories"], 3);  // sub, sub/deep and locked below the root, as a scan counts
  EXPECT_EQ(trees[0]["unlisted_directories"], 1);
  EXPECT_EQ(trees[0]["complete"], false);
  EXPECT_TRUE(trees[0]["age_seconds"].is_null());
  FscanRun text = fscan({"status", "--cache-dir", cache});
  ASSERT_EQ(0, text.status) << text.err;
  EXPECT_NE(text.out.find("  trees: 1 (3 files, 3 directories)\n"), std::string::npos) << text.out;
  EXPECT_NE(
      text.out.find("    " + tree +
                    "  3 files, 3 directories, not complete (the next scan builds it again), 1 directory "
                    "not listed\n"),
      std::string::npos)
      << text.out;
}

}  // namespace
