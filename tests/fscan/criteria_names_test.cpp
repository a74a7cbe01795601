// Criteria that name files as a user types the names: natively a name may hold a character that
// a Windows name refuses (the provider carries it in the private-use range), and fscan maps the
// criteria's string literals the same way, keeping * and ? as wildcards. For names that Windows
// can hold, both builds give the same answers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fscan/csv_reader.h"
#include "fscan/fscan_process.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

struct Name {
  std::u16string windowsForm;  // as the seam names it (refused characters as U+F000 + c)
  std::string typed;           // as a user types it, and as fscan prints it
  bool windows;                // made on the windows build too: Windows can hold it (and the
                               // test's arguments carry it alike in both builds' code pages)
};

const Name NAME_CASES[] = {
    {u"plain.txt", "plain.txt", true},
    {u"two words.md", "two words.md", true},
    {u"caf\u00e9.txt", "caf\xc3\xa9.txt", false},
    {u"col\uF03Aon", "col:on", false},
    {u"back\uF05Cslash", "back\\slash", false},
    {u"tab\uF009name", "tab\tname", false},
    {u"quo\uF022te", "quo\"te", false},
    {u"lt\uF03Cgt\uF03E", "lt<gt>", false},
    {u"pi\uF07Cpe", "pi|pe", false},
    {u"star\uF02Aname", "star*name", false},
};

TEST(CriteriaNames, StringLiteralsNameFilesAsTheyAreTyped) {
  TempDirectory temp;
  ASSERT_TRUE(temp.ok());
  ASSERT_TRUE(temp.makeDir(u"tree"));
  bool windows = platformIsWindows();
  for (const Name& name : NAME_CASES) {
    if (windows && !name.windows) continue;
    ASSERT_TRUE(temp.writeFile(u"tree\\" + name.windowsForm, "x")) << name.typed;
  }
  struct Case {
    std::string criteria;
    std::set<std::string> selected;  // of every name; on Windows those it can hold
  } cases[] = {
      {"[FILENAME]==\"plain.txt\"", {"plain.txt"}},
      {"[FILENAME]==\"PLAIN.TXT\"", {"plain.txt"}},
      {"[FILENAME]==\"caf\xc3\xa9.txt\"", {"caf\xc3\xa9.txt"}},
      {"[FILENAME]==\"col:on\"", {"col:on"}},
      {"[FILENAME]==\"back\\slash\"", {"back\\slash"}},
      {"[FILENAME]==\"tab\tname\"", {"tab\tname"}},
      {"[FILENAME]==\"lt<gt>\"", {"lt<gt>"}},
      {"[FILENAME]=={\"col:on\",\"pi|pe\",\"two words.md\"}", {"col:on", "pi|pe", "two words.md"}},
      {"[FILENAME]!=\"col:on\" && [FILENAME]==\"*o*\"", {"two words.md", "quo\"te"}},
      // * and ? stay wildcards: they match any character, a refused one too.
      {"[FILENAME]==\"co?:on\"", {"col:on"}},
      {"[FILENAME]==\"quo?te\"", {"quo\"te"}},
      {"[FILENAME]==\"star*name\"", {"star*name"}},
      {"[FILENAME]==\"*:*\"", {"col:on"}},
      {"[FILENAME]=={\"*|*\",\"*<*\"}", {"pi|pe", "lt<gt>"}},
      // Literals that are no names are left as they are.
      {"[MD5]==\"0\" && [FILENAME]==\"p*\"", {"plain.txt", "pi|pe"}},
      {"[SHORTFILENAME]==\"col:on\"", {}},
  };
  std::string tree = machinePath(temp.join(u"tree"));
  std::string cache = machinePath(temp.join(u"cache"));
  for (const Case& c : cases) {
    FscanRun run = runFscan({"scan", "--include", tree, "--cache-dir", cache, "--format", "csv", "--quiet",
                             "--criteria", c.criteria},
                            temp.path());
    EXPECT_EQ(run.status, 0) << c.criteria << ": " << run.err;
    std::vector<std::vector<std::string>> records;
    ASSERT_TRUE(readCsv(run.out, &records)) << run.out;
    std::set<std::string> selected;
    for (size_t i = 1; i < records.size(); ++i) selected.insert(records[i][1]);
    std::set<std::string> expected;
    for (const std::string& name : c.selected) {
      for (const Name& known : NAME_CASES)
        if (known.typed == name && (!windows || known.windows)) expected.insert(name);
    }
    EXPECT_EQ(expected, selected) << c.criteria;
  }
}

}  // namespace
