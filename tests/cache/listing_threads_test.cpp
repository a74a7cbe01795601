// A build that lists ahead on helper threads stores exactly what a build on the query thread
// alone stores: every cache file byte for byte, over the in-memory machine (with sharing
// violations, listing failures, a junction, an exclusion and a directory larger than what is
// read ahead) and over a real tree.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "cache/engine_fixture.h"
#include "cache/row_writer.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"
#include "walk/listing_ahead.h"
#include "walk/scanned_dirs_log.h"

namespace {

// Every file of directory (real platform) but the scanned-directories log, by name.
std::map<std::string, std::string> storedFiles(const std::u16string& directory) {
  std::map<std::string, std::string> files;
  Platform& real = systemPlatform();
  std::u16string pattern = directory + u"\\*";
  FsFindData data;
  FsFindHandle* handle = nullptr;
  if (real.findFirst(pattern.c_str(), &data, &handle).status != FsFindStatus::Ok) return files;
  do {
    std::u16string name(data.name);
    if (data.attributes & FS_ATTR_DIRECTORY) continue;
    if (narrow(name) == SCANNED_DIRS_LOG_NAME) continue;
    std::string native;
    if (!real.nativePath((directory + u"\\" + name).c_str(), &native)) continue;
    std::ifstream in(native, std::ios::binary);
    files[narrow(name)] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } while (real.findNext(handle, &data).status == FsFindStatus::Ok);
  real.findClose(handle);
  return files;
}

// The log without the process's one-time WOW64 detection, which only its first query writes.
std::string withoutWow64Detection(const std::string& log) {
  std::string kept;
  size_t start = 0;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    end = end == std::string::npos ? log.size() : end + 1;
    std::string line = log.substr(start, end - start);
    if (line.find("::isWow64Process") == std::string::npos) kept += line;
    start = end;
  }
  return kept;
}

struct Built {
  std::map<std::string, std::string> files;
  std::set<std::string> rows;
  std::string log;
  int32_t code = 0;
};

// Builds query's roots into a fresh cache with threads listing threads, then closes the cache.
Built build(FsQuery& query, unsigned threads) {
  Built built;
  TempDirectory cacheRoot;
  EXPECT_TRUE(cacheRoot.ok());
  MemoryMachine* machine = dynamic_cast<MemoryMachine*>(&currentPlatform());
  if (machine != nullptr) machine->passThrough(cacheRoot.path());
  {
    CacheHarness harness(cacheRoot.path(), withThreads(threads));
    EXPECT_EQ(CACHE_SUCCESS, harness.open());
    QueryAnswer answer = harness.run(query, 3600, 600000);
    built.code = answer.code;
    built.rows = answer.rows;
    built.log = withoutWow64Detection(answer.log);
    harness.finish();
  }
  built.files = storedFiles(cacheRoot.path());
  EXPECT_FALSE(built.files.empty());
  return built;
}

void expectSameBuild(const Built& one, const Built& many, unsigned threads) {
  EXPECT_EQ(one.code, many.code) << threads << " threads";
  EXPECT_EQ(one.rows, many.rows) << threads << " threads";
  ASSERT_EQ(one.files.size(), many.files.size()) << threads << " threads";
  for (const auto& file : one.files) {
    auto other = many.files.find(file.first);
    ASSERT_TRUE(other != many.files.end()) << file.first;
    EXPECT_TRUE(file.second == other->second) << file.first << " differs with " << threads << " threads";
  }
}

std::u16string wide(const std::string& text) {
  return std::u16string(text.begin(), text.end());
}

// Three levels of six directories with three files each, under C:\tree.
void addBranchyTree(MemoryMachine& machine) {
  for (int a = 0; a < 6; ++a) {
    std::string da = "C:\\tree\\d" + std::to_string(a);
    for (int b = 0; b < 6; ++b) {
      std::string db = da + "\\s" + std::to_string(b);
      for (int c = 0; c < 6; ++c) {
        std::string dc = db + "\\t" + std::to_string(c);
        for (int f = 0; f < 3; ++f)
          machine.addFile(wide(dc + "\\f" + std::to_string(f) + ".txt").c_str(),
                          uint64_t(a * 1000 + b * 100 + c * 10 + f));
      }
      machine.addFile(wide(db + "\\mid.dat").c_str(), 7, FS_ATTR_ARCHIVE | FS_ATTR_READONLY, u"MID~1.DAT");
    }
    machine.addFile(wide(da + "\\top.exe").c_str(), 99);
  }
}

// A directory with more entries than a listing read ahead holds, subdirectories among its last.
void addLargeDirectory(MemoryMachine& machine) {
  size_t count = ListingAhead::MAX_ENTRIES + 50;
  for (size_t i = 0; i < count; ++i) {
    std::string name = "C:\\tree\\big\\file" + std::to_string(i) + ".bin";
    machine.addFile(wide(name).c_str(), i);
    if (i == 5 || i == count - 10) {
      std::string sub = "C:\\tree\\big\\sub" + std::to_string(i);
      machine.addFile(wide(sub + "\\inner.txt").c_str(), i);
      machine.addFile(wide(sub + "\\deeper\\x.txt").c_str(), i + 1);
    }
  }
}

class ListingThreadsMachineTest : public ::testing::TestWithParam<int> {};

// Each case scripts the machine's faults; the build with 1 thread is the reference.
TEST_P(ListingThreadsMachineTest, StoredFilesAreTheSameForAnyNumberOfThreads) {
  struct Case {
    const char* label;
    void (*script)(MemoryMachine&);
  } cases[] = {
      {"no faults", [](MemoryMachine&) {}},
      {"sharing violations waited out",
       [](MemoryMachine& m) {
         m.shareViolations(u"C:\\tree\\d1\\s2", 2);
         m.shareViolations(u"C:\\tree\\d4\\s5\\t1", 3);
       }},
      {"listing failures",
       [](MemoryMachine& m) {
         m.failListingAfter(u"C:\\tree\\d2\\s3", 4, 5);
         m.denyListing(u"C:\\tree\\d3\\s1\\t2", 5);
         m.denyListing(u"C:\\tree\\d0\\s0", 3, FsFindStatus::NotFound);
         m.shareViolations(u"C:\\tree\\d5\\s4", 40);
       }},
  };
  for (const Case& k : cases) {
    Built reference;
    for (unsigned threads : {1u, unsigned(GetParam())}) {
      MemoryMachine machine;
      machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
      addBranchyTree(machine);
      addLargeDirectory(machine);
      machine.addJunction(u"C:\\tree\\d4\\link", u"C:\\tree\\d1");
      k.script(machine);
      ScopedPlatform scoped(machine);
      FsQuery query = makeQuery({u"C:\\tree"}, {u"C:\\tree\\d5\\s0"});
      Built built = build(query, threads);
      EXPECT_EQ(0u, machine.openListings()) << k.label;
      if (threads == 1) {
        reference = built;
        EXPECT_GT(reference.rows.size(), ListingAhead::MAX_ENTRIES) << k.label;
      } else {
        SCOPED_TRACE(k.label);
        expectSameBuild(reference, built, threads);
        // The machine's clock moves only with the walk's own pauses: the messages, retries and
        // time-outs included, are the same line for line.
        EXPECT_EQ(reference.log, built.log);
      }
    }
  }
}

// More rows than the row writer holds handed over and not yet written, in directories of every
// size around its batches: the walk waits for the writer and the rows still come out in order.
TEST_P(ListingThreadsMachineTest, RowsBeyondWhatTheWriterHoldsAreStoredInOrder) {
  size_t rows = RowWriter::BATCH_ROWS * (RowWriter::BATCHES_AHEAD + 2);
  Built reference;
  for (unsigned threads : {1u, unsigned(GetParam())}) {
    MemoryMachine machine;
    machine.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    size_t added = 0;
    for (size_t d = 0; added < rows; ++d) {
      size_t files = d % 3 == 0 ? RowWriter::BATCH_ROWS + 1 : d * 37 % 500;
      for (size_t f = 0; f < files; ++f, ++added)
        machine.addFile(wide("C:\\many\\d" + std::to_string(d) + "\\f" + std::to_string(f)).c_str(), f);
    }
    ScopedPlatform scoped(machine);
    FsQuery query = makeQuery({u"C:\\many"});
    Built built = build(query, threads);
    if (threads == 1) {
      reference = built;
      EXPECT_EQ(added, reference.rows.size());
    } else {
      expectSameBuild(reference, built, threads);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, ListingThreadsMachineTest, ::testing::Values(2, 4, 8));

// A real tree listed by the real platform; the machine only holds the clock still, so that the
// scan times stored are the same in both builds.
TEST(ListingThreadsRealTest, StoredFilesAreTheSameForAnyNumberOfThreads) {
  TempDirectory tree;
  ASSERT_TRUE(tree.ok());
  // The root lies inside the directory passed through, so that its own entry is seen.
  ASSERT_TRUE(tree.makeDir(u"root"));
  std::u16string root = tree.join(u"root");
  for (int a = 0; a < 5; ++a) {
    std::u16string da = u"root\\d" + wide(std::to_string(a));
    ASSERT_TRUE(tree.makeDir(da));
    for (int b = 0; b < 5; ++b) {
      std::u16string db = da + u"\\s" + wide(std::to_string(b));
      ASSERT_TRUE(tree.makeDir(db));
      for (int f = 0; f < 4; ++f)
        ASSERT_TRUE(tree.writeFile(db + u"\\f" + wide(std::to_string(f)) + u".txt",
                                   std::string(size_t(a + b + f), 'x')));
    }
    ASSERT_TRUE(tree.writeFile(da + u"\\run.exe", "MZ"));
  }
  Built reference;
  for (unsigned threads : {1u, 3u, 8u}) {
    MemoryMachine machine;
    machine.addDrive(tree.path().substr(0, 2).c_str(), FS_DRIVE_FIXED, u"NTFS");
    machine.passThrough(tree.path());
    ScopedPlatform scoped(machine);
    FsQuery query = makeQuery({root}, {root + u"\\d2\\s1"});
    Built built = build(query, threads);
    if (threads == 1) {
      reference = built;
      EXPECT_EQ(5u * (5 * 4 + 1) - 4, reference.rows.size());
    } else {
      expectSameBuild(reference, built, threads);
    }
  }
}

}  // namespace
