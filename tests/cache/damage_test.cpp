// Damaged cache files: every file kind of a cache directory, cut to half, zero-filled or replaced
// by random bytes between two processes. The next query answers exactly the files on disk (the
// damage found and the cache rebuilt) or fails, and the query of the process after it answers
// exactly; it never reports a file that is not on disk nor leaves out one that is.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "cache/engine_fixture.h"
#include "platform/platform.h"

namespace {

// The cache's paths use backslashes, so the platform converts the path before fopen sees it.
// Binary mode keeps the bytes as they are, with no newline translation. On false, bytes still
// holds what it held before, because it is cleared only once the file is open.
bool readAll(const std::u16string& path, std::string* bytes) {
  std::string native;
  if (!systemPlatform().nativePath(path.c_str(), &native)) return false;
  FILE* file = std::fopen(native.c_str(), "rb");
  if (!file) return false;
  char buffer[4096];
  bytes->clear();
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes->append(buffer, n);
  std::fclose(file);
  return true;
}

bool writeAll(const std::u16string& path, const std::string& bytes) {
  std::string native;
  if (!systemPlatform().nativePath(path.c_str(), &native)) return false;
  FILE* file = std::fopen(native.c_str(), "wb");
  if (!file) return false;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The close stands first in the condition so that it runs even after a short write. Its result
  // counts too, since buffered bytes may reach the file only then.
  return std::fclose(file) == 0 && written;
}

// Failure messages show the damage as its number: 0 for Half, 1 for Zeros, 2 for Random.
enum class Damage { Half, Zeros, Random };

// Half rounds down, so 5 bytes become 2. The other two kinds keep the length, so a check of the
// file size alone cannot notice them.
std::string damaged(const std::string& bytes, Damage damage, unsigned seed) {
  switch (damage) {
    case Damage::Half:
      return bytes.substr(0, bytes.size() / 2);
    case Damage::Zeros:
      return std::string(bytes.size(), '\0');
    case Damage::Random: {
      // The generator is seeded by the caller, so the same seed and length give the same bytes on
      // each run.
      std::mt19937 random(seed);
      std::string out(bytes.size(), '\0');
      for (char& c : out) c = char(random());
      return out;
    }
  }
  return bytes;
}

class DamageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.ok());
    // 4 directories, each with 12 files of its own and 12 in inner, make 96 files. Names f0, f3,
    // f6 and f9 end in .dll, the others in .txt. Equal names differ in size by place: f5.txt has
    // 15 bytes in dir0 and 5 in dir0\inner, so a row given to the wrong directory also shows a
    // wrong size.
    for (int d = 0; d < 4; ++d) {
      std::u16string dir = u"dir" + std::u16string(1, char16_t(u'0' + d));
      ASSERT_TRUE(tree_.makeDir(dir));
      ASSERT_TRUE(tree_.makeDir(dir + u"\\inner"));
      for (int f = 0; f < 12; ++f) {
        std::string name = "f" + std::to_string(f) + (f % 3 ? ".txt" : ".dll");
        std::u16string wide(name.begin(), name.end());
        ASSERT_TRUE(tree_.writeFile(dir + u"\\" + wide, std::string(size_t(f * 3), 'd')));
        ASSERT_TRUE(tree_.writeFile(dir + u"\\inner\\" + wide, std::string(size_t(f), 'i')));
      }
    }
  }

  // The exclude takes the 12 files of dir3\inner away from the 96, which leaves the 84 rows both
  // tests expect.
  FsQuery query() { return makeQuery({tree_.path()}, {tree_.path() + u"\\dir3\\inner"}); }

  TempDirectory tree_;
};

TEST_F(DamageTest, EveryFileKindDamagedEveryWay) {
  std::set<std::string> fresh;
  {
    // The reference rows come from a cache directory of their own, which is never damaged.
    TempDirectory cache;
    CacheHarness harness(cache.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    FsQuery q = query();
    QueryAnswer answer = harness.run(q);
    ASSERT_EQ(CACHE_SUCCESS, answer.code);
    fresh = answer.rows;
    ASSERT_EQ(84u, fresh.size());
  }
  const char16_t* kinds[] = {u"fsc_fil.dat",
                             u"fsc_fil.pxx",
                             u"fsc_dir.dat",
                             u"fsc_dir.pxx",
                             u"fsc_fil_idx.dat",
                             u"fsc_dir_idx.dat",
                             u"fsc_fil_PATHID.idx",
                             u"fsc_fil_FILENAME.idx",
                             u"fsc_dir_ID.idx",
                             u"fsc_dir_PATHNAME.idx",
                             u"fsc_dir_PARENTID.idx",
                             u"fsc_dir.counter",
                             u"fsc_dir.report",
                             u"ex_hash",
                             u"pr_hash"};
  unsigned seed = 1;
  for (const char16_t* kind : kinds) {
    for (Damage damage : {Damage::Half, Damage::Zeros, Damage::Random}) {
      std::string what = narrow(kind) + " damage " + std::to_string(int(damage));
      TempDirectory cache;
      {
        // The harness ends with this block, and its destructor closes the cache before the files
        // are read and overwritten below.
        CacheHarness harness(cache.path());
        ASSERT_EQ(CACHE_SUCCESS, harness.open()) << what;
        FsQuery q = query();
        ASSERT_EQ(CACHE_SUCCESS, harness.run(q).code) << what;
      }
      std::string bytes;
      ASSERT_TRUE(readAll(cache.join(kind), &bytes)) << what;
      // The seed rises in each round, whatever the damage, so no two random rounds share one.
      ASSERT_TRUE(writeAll(cache.join(kind), damaged(bytes, damage, seed++))) << what;
      {
        CacheHarness harness(cache.path());
        int32_t opened = harness.open();
        FsQuery q = query();
        // A refused open is an accepted outcome here: it becomes an answer with that code and no
        // rows, and goes through the same checks as a failed query.
        QueryAnswer answer = opened == CACHE_SUCCESS ? harness.run(q) : QueryAnswer{opened, {}, "", {}};
        if (answer.code == CACHE_SUCCESS) {
          EXPECT_EQ(fresh, answer.rows) << what;
          // A correct answer ends the round; the further open below is needed only after a
          // failure.
          continue;
        }
        // A failure reports nothing that is not on disk.
        for (const std::string& row : answer.rows) EXPECT_EQ(1u, fresh.count(row)) << what << " " << row;
      }
      // The failed harness is already destroyed, so this one opens the same directory as the next
      // process would and must recover fully.
      CacheHarness after(cache.path());
      ASSERT_EQ(CACHE_SUCCESS, after.open()) << what;
      FsQuery q = query();
      QueryAnswer answer = after.run(q);
      EXPECT_EQ(CACHE_SUCCESS, answer.code) << what;
      EXPECT_EQ(fresh, answer.rows) << what;
    }
  }
}

// The update marker of a process that stopped while it used the cache: the next open discards
// the cache, whatever the marker holds.
TEST_F(DamageTest, AnUpdateMarkerOfAnyContentDiscardsTheCache) {
  for (const std::string& content : {std::string(), std::string("x"), std::string(100, '\0')}) {
    TempDirectory cache;
    {
      CacheHarness harness(cache.path());
      ASSERT_EQ(CACHE_SUCCESS, harness.open());
      FsQuery q = query();
      ASSERT_EQ(CACHE_SUCCESS, harness.run(q).code);
    }
    // The marker is written after the first harness has closed the cache, so what the next open
    // finds is a complete cache plus the marker.
    ASSERT_TRUE(writeAll(cache.join(u"fsc_dir.cuflag"), content));
    CacheHarness harness(cache.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open());
    // Checked before the query runs, because the query fills the cache again.
    EXPECT_EQ(0u, harness.cache()->directoriesIndex());
    FsQuery q = query();
    QueryAnswer answer = harness.run(q);
    EXPECT_EQ(CACHE_SUCCESS, answer.code);
    EXPECT_EQ(84u, answer.rows.size());
    // The row count alone could also come from the old tables; this log line shows that the files
    // were scanned again, and just once.
    EXPECT_EQ(1u, countLines(answer.log, "IMPORTANT: (OK) File system access on"));
  }
}

}  // namespace
