// The survey of a cache built over the in-memory machine: exactly the trees that queries asked
// for, each with the directories and files below it, whatever failed below them; a root asked
// for inside another tree is a tree of its own and counted in both; a cache whose walk reports
// are lost still shows its stamped trees. The cache's files live in a real temporary directory
// that the machine passes through.
#include "survey/cache_survey.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cache/engine_fixture.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

// What the survey says of one tree, comparable as a whole.
struct Tree {
  std::u16string path;
  uint64_t files, directories;
  bool complete, nested;
  uint32_t unlisted;
  bool operator==(const Tree& o) const {
    return path == o.path && files == o.files && directories == o.directories && complete == o.complete &&
           nested == o.nested && unlisted == o.unlisted;
  }
};

std::ostream& operator<<(std::ostream& out, const Tree& t) {
  return out << narrow(t.path) << ": " << t.files << " files, " << t.directories << " directories"
             << (t.complete ? "" : ", not complete") << (t.nested ? ", nested" : "") << ", " << t.unlisted
             << " not listed";
}

struct Case {
  const char* label;
  std::function<void(MemoryMachine&)> script;  // listing faults
  std::vector<std::vector<std::u16string>> queries;
  bool loseReports;  // fsc_dir.report is removed after the queries
  std::vector<Tree> trees;
};

// C:\data holds a.txt, sub\b.txt, sub\deep\c.txt and z\e.txt; C:\other holds d.txt.
TEST(CacheSurvey, ShowsTheTreesAskedForEachWithWhatLiesBelowIt) {
  const Case cases[] = {
      {"a tree read whole", nullptr, {{u"C:\\data"}}, false, {{u"C:\\data", 4, 3, true, false, 0}}},
      // The tree that could not be read whole had its subfolders shown as trees of their own.
      {"a subfolder that cannot be listed",
       [](MemoryMachine& m) { m.denyListing(u"C:\\data\\sub", 5); },
       {{u"C:\\data"}},
       false,
       {{u"C:\\data", 2, 2, false, false, 1}}},
      {"a listing that breaks off part-way",
       [](MemoryMachine& m) { m.failListingAfter(u"C:\\data\\z", 2, 5); },
       {{u"C:\\data"}},
       false,
       {{u"C:\\data", 3, 3, false, false, 1}}},
      {"two trees side by side",
       nullptr,
       {{u"C:\\data", u"C:\\other"}},
       false,
       {{u"C:\\data", 4, 3, true, false, 0}, {u"C:\\other", 1, 0, true, false, 0}}},
      {"a root asked for inside a tree",
       nullptr,
       {{u"C:\\data"}, {u"C:\\data\\sub"}},
       false,
       {{u"C:\\data", 4, 3, true, false, 0}, {u"C:\\data\\sub", 2, 1, true, true, 0}}},
      {"a root asked for inside a tree that could not be read whole",
       [](MemoryMachine& m) { m.denyListing(u"C:\\data\\z", 5); },
       {{u"C:\\data"}, {u"C:\\data\\sub"}},
       false,
       {{u"C:\\data", 3, 3, false, false, 1}, {u"C:\\data\\sub", 2, 1, true, true, 0}}},
      {"walk reports lost", nullptr, {{u"C:\\data"}}, true, {{u"C:\\data", 4, 3, true, false, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempDirectory cacheRoot;
    MemoryMachine machine;
    machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine.passThrough(cacheRoot.path());
    machine.addFile(u"C:\\data\\a.txt", 10);
    machine.addFile(u"C:\\data\\sub\\b.txt", 20);
    machine.addFile(u"C:\\data\\sub\\deep\\c.txt", 30);
    machine.addFile(u"C:\\data\\z\\e.txt", 50);
    machine.addFile(u"C:\\other\\d.txt", 40);
    ScopedPlatform scoped(machine);
    if (c.script) c.script(machine);
    {
      CacheHarness harness(cacheRoot.path());
      ASSERT_EQ(CACHE_SUCCESS, harness.open());
      for (const std::vector<std::u16string>& includes : c.queries) {
        FsQuery query;
        for (const std::u16string& include : includes) query.addInclude(include.c_str());
        query.setCriteria(u"");
        ASSERT_EQ(CACHE_SUCCESS, harness.run(query).code);
      }
    }
    if (c.loseReports) {
      ASSERT_EQ(0, machine.removeFile((cacheRoot.path() + u"\\fsc_dir.report").c_str()));
    }
    CacheSurvey survey = surveyCache(cacheRoot.path().c_str(), u"fsc_dir", u"fsc_fil", 1000);
    ASSERT_EQ(survey.state, CacheState::Ready) << survey.reason;
    std::vector<Tree> trees;
    for (const CachedTree& t : survey.trees)
      trees.push_back(Tree{t.path, t.files, t.directories, t.builtAt != 0, t.nested, t.unlistedDirectories});
    EXPECT_EQ(trees, c.trees);
  }
}

// What a process killed during a build leaves: the update marker, a counter written before the
// build's rows (or none) and tables cut where the kill found them. That is an interrupted cache
// (the next query builds it again), never a damaged one.
TEST(CacheSurvey, WhatAKilledBuildLeavesIsInterrupted) {
  struct Left {
    const char* label;
    const char16_t* file;  // made, cut or removed after the marker is put back
    std::function<std::string(const std::string&)> content;  // null: removed
  };
  const Left cases[] = {
      {"the counter behind the rows", u"fsc_dir.counter",
       [](const std::string&) { return std::string(4, '\0'); }},
      {"no counter yet", u"fsc_dir.counter", nullptr},
      {"a position file cut inside an entry", u"fsc_fil.pxx",
       [](const std::string& old) { return old.substr(0, old.size() - 3); }},
      {"a data file cut in its records", u"fsc_dir.dat",
       [](const std::string& old) { return old.substr(0, old.size() - 5); }},
  };
  for (const Left& c : cases) {
    SCOPED_TRACE(c.label);
    TempDirectory cacheRoot;
    MemoryMachine machine;
    machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine.passThrough(cacheRoot.path());
    machine.addFile(u"C:\\data\\a.txt", 10);
    machine.addFile(u"C:\\data\\sub\\b.txt", 20);
    ScopedPlatform scoped(machine);
    {
      CacheHarness harness(cacheRoot.path());
      ASSERT_EQ(CACHE_SUCCESS, harness.open());
      FsQuery query;
      query.addInclude(u"C:\\data");
      query.setCriteria(u"");
      ASSERT_EQ(CACHE_SUCCESS, harness.run(query).code);
    }
    ASSERT_TRUE(cacheRoot.writeFile(u"fsc_dir.cuflag", ""));
    std::u16string path = cacheRoot.join(c.file);
    if (c.content) {
      std::string old;
      FILE* file = systemPlatform().openPrivateRead(path.c_str());
      ASSERT_NE(file, nullptr);
      for (int byte; (byte = std::fgetc(file)) != EOF;) old += char(byte);
      std::fclose(file);
      ASSERT_TRUE(cacheRoot.writeFile(c.file, c.content(old)));
    } else {
      ASSERT_EQ(0, machine.removeFile(path.c_str()));
    }
    CacheSurvey survey = surveyCache(cacheRoot.path().c_str(), u"fsc_dir", u"fsc_fil", 1000);
    EXPECT_EQ(survey.state, CacheState::Interrupted) << survey.reason;
  }
}

}  // namespace
