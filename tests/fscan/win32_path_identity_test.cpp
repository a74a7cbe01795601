// One folder is one folder on Windows: a query may spell a folder in any case, beyond A to Z too
// (Latin-1, Greek, Cyrillic), and the answer is that folder's, counted once and printed as the
// disk spells it, from the first scan and from the cache; --name and --exclude fold the same
// letters. fscan is started with a wide command line, so that letters outside the ANSI code page
// reach it whole.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fscan/fscan_process.h"
#include "fscan/win32_wide_process.h"
#include "support/temp_directory.h"

namespace {

// The tree: four files in folders named with letters of four scripts.
const char16_t* const FOLDER_LATIN1 = u"\u00e4rger";                                       // ärger
const char16_t* const FOLDER_GREEK = u"\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac";  // Ελληνικά
const char16_t* const FOLDER_CYRILLIC = u"\u041f\u0440\u0438\u0432\u0435\u0442";           // Привет
const char16_t* const FILES[] = {u"T\\\u00e4rger\\\u00c4rger.TXT",
                                 u"T\\\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac\\a.txt",
                                 u"T\\\u041f\u0440\u0438\u0432\u0435\u0442\\b.txt", u"T\\Plain\\c.txt"};

class WindowsPathIdentity : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(temp_.ok());
    for (const char16_t* folder : {u"T", FOLDER_LATIN1, FOLDER_GREEK, FOLDER_CYRILLIC, u"Plain"})
      ASSERT_TRUE(temp_.makeDir(folder == std::u16string(u"T") ? u"T" : u"T\\" + std::u16string(folder)));
    for (const char16_t* file : FILES) ASSERT_TRUE(writeWide(temp_.join(file), "x"));
  }

  // fscan scan of folder (below the temporary folder, in the spelling given) with extra
  // arguments: its printed lines, sorted (the exit status must be 0).
  std::vector<std::string> scan(const std::u16string& folder, std::vector<std::u16string> extra) {
    std::vector<std::wstring> args = {L"scan", wideOf(temp_.join(folder)), L"--cache-dir",
                                      wideOf(temp_.join(u"cache"))};
    for (const std::u16string& arg : extra) args.push_back(wideOf(arg));
    int status = runWide(args, wideOf(temp_.join(u"run.out")), wideOf(temp_.join(u"run.err")));
    said_ = readWholeFile(utf8(temp_.join(u"run.err")));
    EXPECT_EQ(status, 0) << said_;
    std::vector<std::string> lines = linesOf(readWholeFile(utf8(temp_.join(u"run.out"))));
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  std::string printed(const char16_t* relative) { return utf8(temp_.join(relative)); }

  TempDirectory temp_;
  std::string said_;  // what the last scan wrote to its standard error
};

// Each folder asked in other spellings, one after the other: one file each, printed as the disk
// spells it, from the cache once the folder was built as a root of its own in the disk's
// spelling (no other spelling builds it again); the tree keeps its four files, each printed once,
// whatever was asked before.
TEST_F(WindowsPathIdentity, AFolderSpelledInAnotherCaseIsThatFolder) {
  struct Case {
    const char* what;
    std::u16string spelling;
    const char16_t* file;
  };
  const Case cases[] = {
      {"ASCII upper", u"T\\PLAIN", FILES[3]},
      {"ASCII lower", u"t\\plain", FILES[3]},
      {"Latin-1 upper", u"T\\\u00c4RGER", FILES[0]},
      {"Latin-1 mixed", u"t\\\u00c4rGeR", FILES[0]},
      {"Greek upper", u"T\\\u0395\u039b\u039b\u0397\u039d\u0399\u039a\u0386", FILES[1]},
      {"Greek lower", u"T\\\u03b5\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac", FILES[1]},
      {"Cyrillic upper", u"T\\\u041f\u0420\u0418\u0412\u0415\u0422", FILES[2]},
      {"Cyrillic lower", u"T\\\u043f\u0440\u0438\u0432\u0435\u0442", FILES[2]},
  };
  std::vector<std::string> whole;
  for (const char16_t* file : FILES) whole.push_back(printed(file));
  std::sort(whole.begin(), whole.end());
  EXPECT_EQ(scan(u"T", {}), whole);
  for (const char16_t* folder : {u"T\\Plain", FOLDER_LATIN1, FOLDER_GREEK, FOLDER_CYRILLIC}) {
    std::u16string path = folder[0] == u'T' ? std::u16string(folder) : u"T\\" + std::u16string(folder);
    EXPECT_EQ(scan(path, {u"--count"}), std::vector<std::string>{"1"});
  }
  for (const Case& c : cases) {
    EXPECT_EQ(scan(c.spelling, {}), std::vector<std::string>{printed(c.file)}) << c.what;
    EXPECT_NE(said_.find("reported from the cache"), std::string::npos) << c.what << ": " << said_;
    EXPECT_EQ(scan(c.spelling, {u"--count"}), std::vector<std::string>{"1"}) << c.what;
    EXPECT_EQ(scan(u"T", {u"--count"}), std::vector<std::string>{"4"}) << c.what;
    EXPECT_EQ(scan(u"T", {}), whole) << c.what;
  }
  // The tree itself asked in another case: the same four, as the disk spells them.
  EXPECT_EQ(scan(u"t", {}), whole);
}

// --name and --exclude fold the letters beyond A to Z as the folders' names do.
TEST_F(WindowsPathIdentity, NameAndExcludeFoldBeyondAToZ) {
  struct Case {
    const char* what;
    std::vector<std::u16string> extra;
    std::vector<const char16_t*> files;
  };
  const Case cases[] = {
      {"--name in Latin-1 lower case", {u"--name", u"\u00e4rger.txt"}, {FILES[0]}},
      {"--name --case-sensitive keeps case", {u"--name", u"\u00e4rger.txt", u"--case-sensitive"}, {}},
      {"--exclude in Latin-1 upper case",
       {u"--exclude", u"", u"--name", u"*"},
       {FILES[1], FILES[2], FILES[3]}},
      {"--exclude in Greek upper case",
       {u"--exclude", u"", u"--ext", u"TXT"},
       {FILES[0], FILES[2], FILES[3]}},
  };
  const std::u16string excluded[] = {u"", u"", temp_.join(u"T\\\u00c4RGER"),
                                     temp_.join(u"T\\\u0395\u039b\u039b\u0397\u039d\u0399\u039a\u0386")};
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const Case& c = cases[i];
    std::vector<std::u16string> extra = c.extra;
    for (std::u16string& part : extra)
      if (part.empty()) part = excluded[i];
    std::vector<std::string> expected;
    for (const char16_t* file : c.files) expected.push_back(printed(file));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(scan(u"T", extra), expected) << c.what;
  }
}

}  // namespace
