// The cache over a volume that folds case (the in-memory machine's, on both builds): a folder
// asked in any spelling, beyond A to Z too, is the one folder of the tree, stored and reported
// as its listing spells it, and a later query in yet another spelling is answered from it.
#include <gtest/gtest.h>

#include "cache/engine_fixture.h"
#include "platform/platform.h"
#include "support/memory_machine.h"
#include "support/scoped_platform.h"

namespace {

const char16_t* const LATIN1 = u"C:\\T\\\u00e4rger";                                       // ärger
const char16_t* const GREEK = u"C:\\T\\\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac";  // Ελληνικά
const char16_t* const CYRILLIC = u"C:\\T\\\u041f\u0440\u0438\u0432\u0435\u0442";           // Привет

class FoldingVolumeTest : public ::testing::Test {
 protected:
  FoldingVolumeTest() : scoped_(machine_) {
    machine_.addDrive(u"C:", FS_DRIVE_FIXED, u"NTFS");
    machine_.passThrough(cacheRoot_.path());
    machine_.addFile((std::u16string(LATIN1) + u"\\\u00c4rger.TXT").c_str(), 1);
    machine_.addFile((std::u16string(GREEK) + u"\\a.txt").c_str(), 2);
    machine_.addFile((std::u16string(CYRILLIC) + u"\\b.txt").c_str(), 3);
    machine_.addFile(u"C:\\T\\Plain\\c.txt", 4);
  }

  static std::string row(const std::u16string& directory, const std::u16string& name, uint64_t size) {
    return narrow(directory + u"\\") + "|" + narrow(name) + "|" + std::to_string(size) + "|21b6";
  }
  std::set<std::string> latin1() const { return {row(LATIN1, u"\u00c4rger.TXT", 1)}; }
  std::set<std::string> greek() const { return {row(GREEK, u"a.txt", 2)}; }
  std::set<std::string> cyrillic() const { return {row(CYRILLIC, u"b.txt", 3)}; }
  std::set<std::string> plain() const { return {row(u"C:\\T\\Plain", u"c.txt", 4)}; }
  std::set<std::string> whole() const {
    std::set<std::string> all = latin1();
    for (const auto& part : {greek(), cyrillic(), plain()}) all.insert(part.begin(), part.end());
    return all;
  }

  TempDirectory cacheRoot_;
  MemoryMachine machine_;

 private:
  ScopedPlatform scoped_;
};

// Each folder asked first in a spelling of its own, then in another: the first builds it (a
// folder asked alone is built as a root of its own), the second is answered from that tree; the
// whole tree keeps its four files, spelled as the disk spells them.
TEST_F(FoldingVolumeTest, AFolderInAnyCaseIsOneFolderSpelledAsItsListing) {
  struct Case {
    const char* what;
    std::u16string first, then;
    std::set<std::string> rows;
  };
  const Case cases[] = {
      {"ASCII", u"c:\\t\\PLAIN", u"C:\\T\\plain", plain()},
      {"Latin-1", u"C:\\T\\\u00c4RGER", u"C:\\t\\\u00c4rGeR", latin1()},
      {"Greek", u"C:\\T\\\u0395\u039b\u039b\u0397\u039d\u0399\u039a\u0386",
       u"C:\\T\\\u03b5\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", greek()},
      {"Cyrillic", u"C:\\T\\\u041f\u0420\u0418\u0412\u0415\u0422",
       u"C:\\T\\\u043f\u0440\u0438\u0432\u0435\u0442", cyrillic()},
  };
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  for (const Case& c : cases) {
    FsQuery first = makeQuery({c.first});
    QueryAnswer built = harness.run(first);
    EXPECT_EQ(CACHE_SUCCESS, built.code) << c.what;
    EXPECT_EQ(c.rows, built.rows) << c.what;
    FsQuery then = makeQuery({c.then});
    QueryAnswer cached = harness.run(then);
    EXPECT_EQ(c.rows, cached.rows) << c.what;
    EXPECT_EQ(0u, countLines(cached.log, "File system access on")) << c.what;
    EXPECT_EQ(1u, countLines(cached.log, "retrieving data from cache")) << c.what;
  }
  for (const char16_t* tree : {u"C:\\T", u"c:\\t", u"C:\\t"}) {
    FsQuery query = makeQuery({tree});
    EXPECT_EQ(whole(), harness.run(query).rows) << narrow(tree);
  }
}

}  // namespace
