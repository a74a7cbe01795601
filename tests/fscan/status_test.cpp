// "fscan status" as a user runs it: over no cache, a built one, an interrupted one, damaged
// ones and one that another process is building; its JSON parsed, and the cache folder the same
// before and after it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "fscan/fscan_process.h"
#include "fscan/scan_tree.h"
#include "platform/child_process.h"
#include "platform/mutex.h"
#include "platform/platform.h"

namespace {

// What a listing of a folder shows of each entry: its size and last write.
using FolderShape = std::map<std::u16string, std::pair<uint64_t, uint64_t>>;

// Every entry but the two dot names goes into the map, so equal shapes mean the same names, sizes
// and write times. A folder that cannot be listed gives an empty map, just as one without entries
// does.
FolderShape shapeOf(const std::u16string& folder) {
  FolderShape shape;
  Platform& platform = systemPlatform();
  FsFindData data;
  FsFindHandle* handle = nullptr;
  if (platform.findFirst((folder + u"\\*").c_str(), &data, &handle).status != FsFindStatus::Ok) return shape;
  do {
    std::u16string name = data.name;
    // The dot entries stand for the folder and its parent. Counting them would spoil the sums that
    // are compared with bytes_on_disk and files_on_disk.
    if (name != u"." && name != u"..") shape[name] = {data.size, data.lastWriteTime};
  } while (platform.findNext(handle, &data).status == FsFindStatus::Ok);
  // Reached only after findFirst succeeded, so there is a handle to close; the early return above
  // has none.
  platform.findClose(handle);
  return shape;
}

bool exists(const std::u16string& path) {
  FsFileStatus status;
  return systemPlatform().fileStatus(path.c_str(), &status);
}

class Status : public ::testing::Test {
 protected:
  // A skip or a failed assertion here keeps the test's body from running, so each test may rely on
  // the tree and on folder_. For a user named ann, folder_ is cache\__ann below the temp
  // directory.
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(tree_.ok());
    std::u16string user;
    ASSERT_TRUE(systemPlatform().currentUserName(&user));
    folder_ = temp_.join(u"cache\\__" + user);
  }

  FscanRun status(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"status", "--cache-dir", tree_.cacheDir(), "--format", "json"};
    args.insert(args.end(), extra.begin(), extra.end());
    return runFscan(args, temp_.path());
  }

  // The JSON of a run, parsed; the plain cache's object in *plain.
  static bool parsed(const FscanRun& run, nlohmann::json* plain) {
    // The false makes a parse error come back as a value that is no object instead of an
    // exception, so the caller can print the output that failed to parse.
    nlohmann::json document = nlohmann::json::parse(run.out, nullptr, false);
    if (!document.is_object() || !document["caches"].is_array()) return false;
    // Without a "plain" entry *plain keeps what it held, so a fresh null value makes the function
    // return false.
    for (const nlohmann::json& cache : document["caches"])
      if (cache["kind"] == "plain") *plain = cache;
    return plain->is_object();
  }

  // A failed assertion ends only this helper; the calling test goes on and fails at its own
  // checks.
  void build() {
    FscanRun run =
        runFscan({"scan", tree_.root(), "--cache-dir", tree_.cacheDir(), "-q", "--count"}, temp_.path());
    ASSERT_EQ(run.status, 0) << run.err;
  }

  // The directories the scan's summary says it scanned ("... in N directories"); -1 when the
  // summary does not say.
  static int64_t scannedDirectories(const std::string& err) {
    // For "in 3 directories" end is 4, the space after the number, and start is 2, the space
    // before it, so the substring is "3". The second search takes the singular, "1 directory".
    size_t end = err.find(" directories");
    if (end == std::string::npos) end = err.find(" directory");
    // The search starts one before end, since from end itself it would find that same space. With
    // no match it starts at 0, and the next line returns -1.
    size_t start = err.rfind(' ', end == std::string::npos ? 0 : end - 1);
    if (end == std::string::npos || start == std::string::npos) return -1;
    return std::stoll(err.substr(start + 1, end - start - 1));
  }

  // temp_ must stay declared before tree_: members are built in this order, and tree_ makes its
  // files below temp_ and keeps a reference to it.
  TempDirectory temp_;
  ScanTree tree_{temp_, !platformIsWindows()};
  std::u16string folder_;
};

// A cache that does not exist yet is a normal state with exit status 0, not a failure.
TEST_F(Status, NoCacheYetCreatesNothing) {
  FscanRun run = status();
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json plain;
  ASSERT_TRUE(parsed(run, &plain)) << run.out;
  EXPECT_EQ(plain["state"], "missing");
  EXPECT_TRUE(plain["trees"].empty());
  EXPECT_EQ(plain["bytes_on_disk"], 0);
  EXPECT_FALSE(exists(temp_.join(u"cache"))) << "status made the cache directory";
  FscanRun text = runFscan({"status", "--cache-dir", tree_.cacheDir()}, temp_.path());
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("none yet"), std::string::npos) << text.out;
}

TEST_F(Status, ABuiltCacheShowsItsTreesAndIsLeftAsItWas) {
  FscanRun scanned =
      runFscan({"scan", tree_.root(), "--cache-dir", tree_.cacheDir(), "--count"}, temp_.path());
  ASSERT_EQ(scanned.status, 0) << scanned.err;
  // Taken between the scan and the status run, so any difference found later comes from status. It
  // must not be empty, or two failed listings would compare as equal.
  FolderShape before = shapeOf(folder_);
  ASSERT_FALSE(before.empty());
  FscanRun run = status();
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(shapeOf(folder_), before) << "status changed the cache folder";
  nlohmann::json plain;
  ASSERT_TRUE(parsed(run, &plain)) << run.out;
  EXPECT_EQ(plain["state"], "ready");
  EXPECT_EQ(plain["folder"], machinePath(folder_));
  // The expected totals come from the test's own listing, not from anything fscan printed.
  uint64_t bytes = 0;
  for (const auto& entry : before) bytes += entry.second.first;
  EXPECT_EQ(plain["bytes_on_disk"].get<uint64_t>(), bytes);
  EXPECT_EQ(plain["files_on_disk"].get<uint64_t>(), before.size());
  ASSERT_EQ(plain["trees"].size(), 1u) << run.out;
  const nlohmann::json& tree = plain["trees"][0];
  EXPECT_EQ(tree["path"], tree_.root());
  EXPECT_EQ(tree["files"].get<uint64_t>(), tree_.files().size());
  // sub, sub\deep and empty below the root, as the scan counted them.
  EXPECT_EQ(tree["directories"].get<uint64_t>(), 3u);
  // The same count from a second source: the number the building scan printed in its summary.
  EXPECT_EQ(tree["directories"].get<int64_t>(), scannedDirectories(scanned.err)) << scanned.err;
  // A wide range, so that a slow machine does not fail the test; it still catches a negative age
  // or one counted from a wrong start.
  EXPECT_LT(tree["age_seconds"].get<int64_t>(), 600);
  EXPECT_GE(tree["age_seconds"].get<int64_t>(), 0);

  // A second tree is a second entry; the text form names both.
  ASSERT_TRUE(temp_.makeDir(u"other") && temp_.writeFile(u"other\\one.txt", "1"));
  std::string other = machinePath(temp_.join(u"other"));
  FscanRun second = runFscan({"scan", other, "--cache-dir", tree_.cacheDir(), "-q"}, temp_.path());
  ASSERT_EQ(second.status, 0) << second.err;
  run = status();
  ASSERT_TRUE(parsed(run, &plain)) << run.out;
  ASSERT_EQ(plain["trees"].size(), 2u) << run.out;
  // By path: "other" before "tree".
  EXPECT_EQ(plain["trees"][0]["path"], other);
  EXPECT_EQ(plain["trees"][0]["files"], 1);
  EXPECT_EQ(plain["trees"][1]["path"], tree_.root());
  FscanRun text = runFscan({"status", "--cache-dir", tree_.cacheDir()}, temp_.path());
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("state: ready"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("trees: 2"), std::string::npos) << text.out;
  EXPECT_NE(
      text.out.find(tree_.root() + "  " + std::to_string(tree_.files().size()) + " files, 3 directories"),
      std::string::npos)
      << text.out;
}

TEST_F(Status, AnInterruptedCacheIsSaidSoAndRebuiltByTheNextScan) {
  build();
  // The update marker stays behind when a process stops with the cache open.
  ASSERT_TRUE(temp_.writeFile(folder_.substr(temp_.path().size() + 1) + u"\\fsc_dir.cuflag", ""));
  FscanRun run = status();
  ASSERT_EQ(run.status, 0) << run.err;
  nlohmann::json plain;
  ASSERT_TRUE(parsed(run, &plain)) << run.out;
  EXPECT_EQ(plain["state"], "interrupted");
  // Status only reports the marker. It must still be there for the scan below to meet the cache as
  // interrupted.
  EXPECT_TRUE(exists(folder_ + u"\\fsc_dir.cuflag")) << "status removed the marker";
  FscanRun scan = runFscan({"scan", tree_.root(), "--cache-dir", tree_.cacheDir(), "--count"}, temp_.path());
  ASSERT_EQ(scan.status, 0) << scan.err;
  EXPECT_EQ(scan.out, std::to_string(tree_.files().size()) + "\n");
  EXPECT_EQ(status().out.find("interrupted"), std::string::npos);
}

// One way to spoil one cache file. The function is a plain pointer, so the lambdas in the table
// cannot capture anything.
struct Damage {
  const char16_t* file;
  // The new content made from the old; null removes the file.
  std::string (*damage)(const std::string&);
};

// The rows cut files short, overwrite them or remove one. Two of them keep the file's size and
// change only its bytes, so sizes alone would not show that damage.
TEST_F(Status, ADamagedCacheIsOneClearLineAndLeftAlone) {
  const Damage damages[] = {
      {u"fsc_dir.dat", [](const std::string&) { return std::string(); }},
      {u"fsc_dir.dat", [](const std::string& s) { return s.substr(0, 7); }},
      {u"fsc_fil.dat", [](const std::string& s) { return s.substr(0, s.size() / 2); }},
      {u"fsc_fil.dat", [](const std::string& s) { return std::string(s.size(), '\0'); }},
      {u"fsc_dir.pxx", [](const std::string& s) { return s.substr(0, s.size() - 3); }},
      {u"fsc_fil.pxx", [](const std::string& s) { return std::string(s.size(), '\xff'); }},
      {u"fsc_dir.counter", [](const std::string&) { return std::string("\xff\xff\xff\xff"); }},
      {u"fsc_dir.counter", nullptr},
  };
  // writeFile takes a path below the temp directory, so the temp path and the separator after it
  // are cut off, leaving cache\__ann for a user ann.
  std::u16string relative = folder_.substr(temp_.path().size() + 1);
  for (const Damage& d : damages) {
    // Each round starts from a whole cache, so a row's result does not depend on the damage of the
    // row before.
    build();
    std::u16string path = folder_ + u"\\" + d.file;
    std::string old = readWholeFile(machinePath(path));
    if (d.damage != nullptr)
      ASSERT_TRUE(temp_.writeFile(relative + u"\\" + d.file, d.damage(old)));
    else
      ASSERT_EQ(systemPlatform().removeFile(path.c_str()), 0);
    // Taken after the damage, so the comparison below shows that status neither repairs nor
    // removes anything.
    FolderShape before = shapeOf(folder_);
    FscanRun run = status();
    std::string label = machinePath(path) + (d.damage != nullptr ? " damaged" : " removed");
    // Damage gives exit status 1, unlike a missing or interrupted cache, yet the JSON is still
    // printed whole and names the reason.
    EXPECT_EQ(run.status, 1) << label << ": " << run.err;
    nlohmann::json plain;
    ASSERT_TRUE(parsed(run, &plain)) << label << ": " << run.out;
    EXPECT_EQ(plain["state"], "damaged") << label;
    EXPECT_FALSE(plain["reason"].get<std::string>().empty()) << label;
    EXPECT_EQ(shapeOf(folder_), before) << label << ": status changed the folder";
    FscanRun text = runFscan({"status", "--cache-dir", tree_.cacheDir()}, temp_.path());
    EXPECT_EQ(text.status, 1) << label;
    EXPECT_NE(text.out.find("state: damaged: "), std::string::npos) << label << ": " << text.out;
    // The next scan throws the damaged cache away and answers whole.
    FscanRun scan =
        runFscan({"scan", tree_.root(), "--cache-dir", tree_.cacheDir(), "--count"}, temp_.path());
    EXPECT_EQ(scan.out, std::to_string(tree_.files().size()) + "\n") << label << ": " << scan.err;
  }
}

// While another process builds the cache, status waits no longer than its time-out and says the
// cache is in use.
TEST(StatusWhileBuilding, SaysInUseWithinItsTimeout) {
  if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  // 30 directories of 60 files, 1800 in all, so that the build lasts long enough for status to run
  // during it.
  ASSERT_TRUE(makeWideTree(temp, u"tree", 30, 60));
  std::string root = machinePath(temp.join(u"tree")), cache = machinePath(temp.join(u"cache"));
  std::u16string user;
  ASSERT_TRUE(systemPlatform().currentUserName(&user));
  std::u16string folder = temp.join(u"cache\\__" + user);
  // The test has to open the very mutex the builder takes, so it forms the name from the folder:
  // C:\T\cache\__ann becomes C__T_cache___ann_c_mutex. Under another name the probe below would
  // never see the builder.
  std::u16string lockName = folder;
  for (char16_t& unit : lockName)
    if (unit == u'\\' || unit == u':') unit = u'_';
  std::unique_ptr<AbstractMutex> lock(createMutex((lockName + u"_c_mutex").c_str(), folder.c_str()));
  ASSERT_TRUE(lock);
  // A probe that does not wait: a time-out means that someone else holds the lock. When the probe
  // gets the lock itself it gives it back at once, so as not to hold up the builder.
  auto heldByAnother = [&] {
    int32_t waited = lock->wait(0);
    if (waited == SYNC_WAIT_OK) lock->release();
    return waited == SYNC_WAIT_TIMEOUT;
  };

  FsChildProcess* builder =
      startFscan({"scan", root, "--cache-dir", cache, "--count", "--cpu-share", "1"},
                 machinePath(temp.join(u"builder.out")), machinePath(temp.join(u"builder.err")));
  ASSERT_NE(builder, nullptr);
  // The builder needs time to start and reach the lock, so it is probed about every 20 ms, for 60
  // seconds at most.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!heldByAnother() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  bool held = heldByAnother();
  // Status runs only when the lock was seen held; otherwise an empty result stands in and the
  // first assertion below reports why. The 300 is in milliseconds, the 0.3 of the time check
  // further down.
  FscanRun run =
      held ? runFscan({"status", "--cache-dir", cache, "--format", "json", "--timeout", "300"}, temp.path())
           : FscanRun();
  // Asked before anything else, since the lock held both before and after the run shows that
  // status met a build in progress.
  bool stillHeld = heldByAnother();
  // The builder is waited for before the assertions, because a failed one returns from the test
  // and would leave the process running in the temp directory.
  int built = waitChildProcess(builder);

  ASSERT_TRUE(held) << "the builder never took the lock";
  EXPECT_TRUE(stillHeld) << "the build ended before status was done";
  EXPECT_EQ(run.status, 0) << run.err;
  nlohmann::json document = nlohmann::json::parse(run.out, nullptr, false);
  ASSERT_TRUE(document.is_object()) << run.out;
  EXPECT_EQ(document["caches"][0]["state"], "in-use") << run.out;
  EXPECT_LT(run.seconds, 0.3 + 20.0) << "no wait past the time-out (and a process's start)";
  EXPECT_EQ(built, 0);
  // The builder still counts all 1800 files, so a status run in the middle did not disturb it.
  EXPECT_EQ(readWholeFile(machinePath(temp.join(u"builder.out"))), std::to_string(30 * 60) + "\n");
}

}  // namespace
