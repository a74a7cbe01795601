// Queries answered end to end over a real temporary tree: the files reported must be exactly the
// files the test made, less what the query's lists and criteria leave out.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "cache/engine_fixture.h"
#include "platform/platform.h"

namespace {

// A file the test makes: its directory below the tree root ("" for the root) and its name.
struct TreeFile {
  // Parts are joined by single backslashes, with none at either end: SetUp splits the text at
  // them, and expected() adds the backslashes around it.
  std::u16string dir;
  std::u16string name;
  // Its length is the size the row must report, so an empty string is a file of size 0.
  std::string content;
};

// SetUp creates these files and expected() filters the same list, so a file added here is made and
// expected without further edits. The names cover a space, letters outside ASCII, an upper-case
// extension and a file of no bytes. A new entry must also fit the keep functions of the query
// cases.
const std::vector<TreeFile>& treeFiles() {
  static const std::vector<TreeFile> files = {
      {u"", u"a.txt", "alpha"},       {u"", u"b.log", "bravo!"},
      {u"", u"with space.txt", "s"},  {u"", u"\u00fcn\u00efc\u00f6d\u00e9.txt", "unicode"},
      {u"", u"SETUP.exe", "MZ"},      {u"sub", u"c.txt", "charlie"},
      {u"sub", u"d.log", ""},         {u"sub\\deep", u"e.txt", "echo echo"},
      {u"skip", u"f.txt", "foxtrot"}, {u"skip\\inner", u"g.txt", "golf"},
      {u"Upper", u"H.TXT", "HOTEL"},  {u"dir with space", u"i.txt", "india"},
  };
  return files;
}

class RealTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tree_.ok() && cacheRoot_.ok());
    for (const TreeFile& file : treeFiles()) {
      std::u16string dir;
      // Makes a directory after its parents, one level per round. For "sub\\deep" the first round
      // ends at 3 and makes "sub"; the second starts at 4, finds no backslash, takes the whole 8
      // characters, and at becomes 9, which ends the loop. The second condition skips files of the
      // root. The result of makeDir is not tested, since "sub" comes up for several files; the
      // write below fails if a directory is absent.
      for (size_t at = 0; at <= file.dir.size() && !file.dir.empty();) {
        size_t end = file.dir.find(u'\\', at);
        if (end == std::u16string::npos) end = file.dir.size();
        dir = file.dir.substr(0, end);
        tree_.makeDir(dir);
        at = end + 1;
      }
      ASSERT_TRUE(tree_.writeFile(file.dir.empty() ? file.name : file.dir + u"\\" + file.name, file.content));
    }
  }

  std::u16string root() const { return tree_.path(); }

  // The rows the test expects for the files that keep says to keep.
  std::set<std::string> expected(const std::function<bool(const TreeFile&)>& keep) const {
    std::set<std::string> rows;
    for (const TreeFile& file : treeFiles()) {
      if (!keep(file)) continue;
      FsResultRow row;
      row.directory = root() + u"\\" + (file.dir.empty() ? u"" : file.dir + u"\\");
      row.name = file.name;
      row.size = file.content.size();
      // The mode follows from the name alone. The comparison is case-sensitive, and SETUP.exe is
      // the one file of the list that it matches.
      bool exe = file.name.size() > 4 && (file.name.substr(file.name.size() - 4) == u".exe");
      row.mode = exe ? 0x23FE : 0x21B6;
      rows.insert(rowKey(row));
    }
    return rows;
  }

  TempDirectory tree_;
  TempDirectory cacheRoot_;
};

// True for dir itself and for what lies below it. The backslash added to the prefix keeps a
// sibling such as "skipped" from counting as below "skip", while "skip\\inner" matches in its
// first five characters. A directory shorter than the prefix simply compares unequal.
bool under(const TreeFile& file, const std::u16string& dir) {
  return file.dir == dir || file.dir.compare(0, dir.size() + 1, dir + u"\\") == 0;
}

// Folds the letters A to Z and no others, which is enough because the endings passed in are plain
// ASCII.
bool endsWith(const std::u16string& text, const std::u16string& end, bool caseSensitive) {
  // Without this test the unsigned subtraction below would wrap around for a text shorter than the
  // ending.
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char16_t a = text[text.size() - end.size() + i], b = end[i];
    if (!caseSensitive) {
      if (a >= u'A' && a <= u'Z') a = char16_t(a + 32);
      if (b >= u'A' && b <= u'Z') b = char16_t(b + 32);
    }
    if (a != b) return false;
  }
  return true;
}

TEST_F(RealTreeTest, ReportsExactlyTheFilesOfTheQuery) {
  const std::u16string r = root();
  const struct {
    const char* what;
    std::vector<std::u16string> includes;  // '|' in front: flat
    std::vector<std::u16string> excludes;
    const char16_t* criteria;
    bool caseSensitive;
    std::function<bool(const TreeFile&)> keep;
  } cases[] = {
      {"whole tree", {r}, {}, u"", false, [](const TreeFile&) { return true; }},
      {"flat root", {u"|" + r}, {}, u"", false, [](const TreeFile& f) { return f.dir.empty(); }},
      {"excluded subtree",
       {r},
       {r + u"\\skip"},
       u"",
       false,
       [](const TreeFile& f) { return !under(f, u"skip"); }},
      {"two roots, one flat",
       {r + u"\\sub", u"|" + r + u"\\Upper"},
       {},
       u"",
       false,
       [](const TreeFile& f) { return under(f, u"sub") || f.dir == u"Upper"; }},
      {"pattern list, any case",
       {r},
       {},
       u"[FILENAME]=={\"*.txt\"}",
       false,
       [](const TreeFile& f) { return endsWith(f.name, u".txt", false); }},
      {"pattern lists keep case in a case-sensitive query",
       {r},
       {},
       u"[FILENAME]=={\"*.txt\"}",
       true,
       [](const TreeFile& f) { return endsWith(f.name, u".txt", true); }},
      {"equality in a case-sensitive query",
       {r},
       {},
       u"[FILENAME]==\"h.txt\" || [FILENAME]==\"a.txt\"",
       true,
       [](const TreeFile& f) { return f.name == u"a.txt"; }},
      {"equality ignoring case",
       {r},
       {},
       u"[FILENAME]==\"h.txt\"",
       false,
       [](const TreeFile& f) { return f.name == u"H.TXT"; }},
      {"size and list",
       {r},
       {r + u"\\sub\\deep"},
       u"[SIZE]>4 && [FILENAME]=={\"*.txt\",\"*.log\"}",
       false,
       [](const TreeFile& f) {
         return f.content.size() > 4 && !under(f, u"sub\\deep") &&
                (endsWith(f.name, u".txt", false) || endsWith(f.name, u".log", false));
       }},
  };
  for (const auto& c : cases) {
    CacheHarness harness(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, harness.open()) << c.what;
    FsQuery query;
    for (const std::u16string& path : c.includes) {
      bool flat = path[0] == u'|';
      query.addInclude(flat ? path.substr(1).c_str() : path.c_str(), !flat);
    }
    for (const std::u16string& path : c.excludes) query.addExclude(path.c_str(), true);
    query.setCriteria(c.criteria);
    query.setCaseSensitive(c.caseSensitive);
    QueryAnswer answer = harness.run(query);
    EXPECT_EQ(CACHE_SUCCESS, answer.code) << c.what;
    EXPECT_EQ(expected(c.keep), answer.rows) << c.what;
    // The same query from a cache reopened by another process answers from the cache alone.
    harness.finish();
    CacheHarness again(cacheRoot_.path());
    ASSERT_EQ(CACHE_SUCCESS, again.open()) << c.what;
    QueryAnswer cached = again.run(query);
    EXPECT_EQ(CACHE_SUCCESS, cached.code) << c.what;
    EXPECT_EQ(expected(c.keep), cached.rows) << c.what;
    // A directory alone is listed by a walk of its own with every query, never from a tree.
    size_t flat = 0;
    for (const std::u16string& path : c.includes) flat += path[0] == u'|' ? 1 : 0;
    EXPECT_EQ(flat, countLines(cached.log, "IMPORTANT: File system access on")) << c.what;
  }
}

TEST_F(RealTreeTest, SecondIdenticalQueryGoesStraightToExtraction) {
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  FsQuery query = makeQuery({root()}, {root() + u"\\skip"});
  QueryAnswer first = harness.run(query);
  ASSERT_EQ(CACHE_SUCCESS, first.code);
  EXPECT_EQ(1u, countLines(first.log, "IMPORTANT: File system access on"));
  // Shows that the first run does log this marker, so that its absence from the second run means
  // something.
  EXPECT_LT(0u, countLines(first.log, "TCHECK2"));
  QueryAnswer second = harness.run(query);
  EXPECT_EQ(CACHE_SUCCESS, second.code);
  EXPECT_EQ(first.rows, second.rows);
  EXPECT_EQ(0u, countLines(second.log, "TCHECK2"));
  EXPECT_EQ(0u, countLines(second.log, "scanning ["));
  EXPECT_EQ(0u, countLines(second.log, "- scanning "));
}

TEST_F(RealTreeTest, HiddenAndForeignNamesSurvive) {
  ASSERT_TRUE(tree_.writeFile(u".dotfile", "dot"));
  CacheHarness harness(cacheRoot_.path());
  ASSERT_EQ(CACHE_SUCCESS, harness.open());
  std::u16string foreign;
  if (!platformIsWindows()) {
    // A name whose bytes are not UTF-8 travels as lone surrogates U+DC80..U+DCFF.
    std::string native;
    ASSERT_TRUE(systemPlatform().nativePath(root().c_str(), &native));
    FILE* file = std::fopen((native + "/bad\xff\xfe.bin").c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fputs("xyz", file);
    std::fclose(file);
    foreign = u"bad\xdcff\xdcfe.bin";
  }
  FsQuery query = makeQuery({u"|" + root()});
  FsResults results;
  ASSERT_EQ(CACHE_SUCCESS, harness.cache()->runQuery(results.object(), query.object(), 60000, 3600));
  bool sawDot = false, sawForeign = false;
  for (const FsResultRow& row : results.rows()) {
    if (row.name == u".dotfile") {
      sawDot = true;
      EXPECT_EQ(3u, row.size);
      EXPECT_TRUE(row.mode & 0x2000);
    }
    if (!foreign.empty() && row.name == foreign) {
      sawForeign = true;
      EXPECT_EQ(3u, row.size);
    }
  }
  EXPECT_TRUE(sawDot);
  EXPECT_EQ(!foreign.empty(), sawForeign);
}

TEST_F(RealTreeTest, ChecksumsAreStoredWhenTheHostAsks) {
  CacheHarness harness(cacheRoot_.path());
  harness.finish();
  FsHostOptions options;
  options.options = FS_OPTION_CHECKSUM_MD5;
  std::unique_ptr<FS_Cache> made;
  ASSERT_EQ(CACHE_SUCCESS, FS_Cache::make(providerSetup(cacheRoot_.path(), &options), &made));
  FS_Cache& cache = *made;
  ASSERT_EQ(CACHE_SUCCESS, cache.lock(1000));
  ASSERT_EQ(CACHE_SUCCESS, cache.create(1000, FS_CACHE_OPEN_ALWAYS));
  FsQuery query = makeQuery({u"|" + root()}, {}, u"[FILENAME]==\"a.txt\"");
  FsResults results;
  ASSERT_EQ(CACHE_SUCCESS, cache.runQuery(results.object(), query.object(), 60000, 3600));
  ASSERT_EQ(1u, results.rows().size());
  // MD5 and CRC-32 of "alpha".
  EXPECT_EQ(u"2c1743a391305fbf367df8e4f069f9f9", results.rows()[0].md5);
  EXPECT_EQ(0xD0E0396Au, results.rows()[0].crc32);
  cache.close();
  cache.unlock();
}

}  // namespace
