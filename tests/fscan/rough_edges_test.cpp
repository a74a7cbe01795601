// What a user meets at fscan's edges, run as a user runs it: refused numbers and values said in
// words, help without the parser's notation, -V, bad criteria that say where they failed, and
// the cache folder named in the machine's own form.
#include <gtest/gtest.h>

#include "base/version.h"
#include "fscan/fscan_process.h"
#include "platform/platform.h"
#include "support/temp_directory.h"

namespace {

class RoughEdges : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.ok());
    ASSERT_TRUE(temp_.writeFile(u"fake.ini", "[fake]\nanswer=0\n"));
  }

  // fscan with args, then the fake provider's options for a command of a cache.
  FscanRun run(std::vector<std::string> args, bool provider = false) {
    if (provider)
      args.insert(args.end(),
                  {"--provider", fakeProviderLibrary(), "--config", machinePath(temp_.join(u"fake.ini")),
                   "--cache-dir", machinePath(temp_.join(u"cache"))});
    return runFscan(args, temp_.path());
  }

  TempDirectory temp_;
};

// Each refusal is one line in words, naming the option, with the value as typed and the bound
// it passed: no number of the parser's own (a double's range, a type's limits in other words).
TEST_F(RoughEdges, RefusedValuesAreSaidInWords) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  } cases[] = {
      {{"scan", "--limit", "0"}, "fscan: --limit: 0 is too small (the least is 1)"},
      {{"scan", "--limit", "18446744073709551616"},
       "fscan: --limit: 18446744073709551616 is too large (the most is 18446744073709551615)"},
      {{"scan", "--timeout", "4294967296"},
       "fscan: --timeout: 4294967296 is too large (the most is 4294967295)"},
      {{"scan", "--max-age", "00099999999999"},
       "fscan: --max-age: 99999999999 is too large (the most is 4294967295)"},
      {{"scan", "--cpu-share", "0"}, "fscan: --cpu-share: 0 is too small (the least is 1)"},
      {{"scan", "--threads", "65"}, "fscan: --threads: 65 is too large (the most is 64)"},
      {{"scan", "--max-age", "0x10"}, "fscan: --max-age: '0x10' is not a whole number (decimal digits only)"},
      {{"status", "--timeout", "-1"}, "fscan: --timeout: '-1' is not a whole number (decimal digits only)"},
      {{"scan", "--limit"}, "fscan: --limit needs a value (N)"},
      {{"scan", "--min-size", "9999999999T"},
       "fscan: --min-size: '9999999999T' is too large (a file has at most 9223372036854775807 bytes)"},
      {{"scan", "--max-size", "10X"}, "fscan: --max-size: '10X' is no size (such as 4096, 10k, 5M, 2G)"},
      {{"scan", "--format", "xml"}, "fscan: --format: 'xml' is not one of table, paths, csv, json, jsonl"},
      {{"status", "--format", "csv"}, "fscan: --format: 'csv' is not one of text, json"},
      {{},
       "fscan: no command given (commands: scan, status, update, forget, reset, shutdown, completions; "
       "fscan --help says more)"},
  };
  for (const Case& c : cases) {
    FscanRun refused = run(c.args);
    std::string label = c.args.empty() ? "(no arguments)" : c.args[0] + " " + c.args[1];
    EXPECT_EQ(refused.status, 1) << label;
    EXPECT_EQ(linesOf(refused.err), std::vector<std::string>{c.line}) << label;
    EXPECT_EQ(refused.out, "") << label;
  }
}

// Every help text reads without the parser: an option is followed by its value's name alone, a
// default is said in words, and no line is wider than a terminal of 80 columns.
TEST_F(RoughEdges, HelpTextsShowNoParserNotation) {
  const char* const notation[] = {"Excludes:", "Needs:",   ":{",         "POSITIVE",     "=86400", "=60000",
                                  " ...",      "REQUIRED", "SUBCOMMAND", "Positionals:", "TEXT:"};
  for (std::vector<std::string> args : {std::vector<std::string>{"--help"},
                                        {"scan", "--help"},
                                        {"status", "--help"},
                                        {"reset", "--help"},
                                        {"shutdown", "--help"},
                                        {"completions", "--help"}}) {
    FscanRun help = run(args);
    std::string label = args[0];
    ASSERT_EQ(help.status, 0) << label << ": " << help.err;
    for (const char* text : notation)
      EXPECT_EQ(help.out.find(text), std::string::npos) << label << ": " << text;
    for (const std::string& line : linesOf(help.out)) EXPECT_LE(line.size(), 80u) << label << ": " << line;
  }
  FscanRun scan = run({"scan", "--help"});
  for (const char* shown : {"  --limit N ", "  --format FORMAT ", "  PATH... ", "(default 86400)",
                            "(default 60000)", "only (not with"})
    EXPECT_NE(scan.out.find(shown), std::string::npos) << shown << "\n" << scan.out;
}

TEST_F(RoughEdges, VersionHasItsShortFlag) {
  for (const char* flag : {"-V", "--version"}) {
    FscanRun version = run({flag});
    EXPECT_EQ(version.status, 0) << flag << ": " << version.err;
    EXPECT_EQ(linesOf(version.out), std::vector<std::string>{"fscan " + std::string(fsVersionText())})
        << flag;
  }
}

// The parser's diagnostic keeps its text and is followed by where in the typed criteria it
// failed: the character (counted from 1, a character of several bytes once) and the text from
// there; a failure of operand types belongs to no one place and names none.
TEST_F(RoughEdges, BadCriteriaSayWhereTheyFailed) {
  struct Case {
    const char* criteria;
    const char* line;
  } cases[] = {
      {"[SIZE]>>3", "SyntaxAnalyzer::factor - unexpected sequence! (at character 8: \">3\")"},
      {"[SIZE] > 3   @", "SyntaxAnalyzer::parse - expected operator. (at character 14: \"@\")"},
      {"([SIZE] > 3", "SyntaxAnalyzer::factor - expected ')' (at the end of the text)"},
      {"[NOSUCH]==1",
       "SyntaxAnalyzer::factor - variable specified not found! (at character 1: \"[NOSUCH]==1\")"},
      {"\"\xC3\xA9\" == [FILENAME] ) && 1",
       "SyntaxAnalyzer::parse - expected operator. (at character 19: \") && 1\")"},
      {"[SIZE] > 1 [FILENAME] == \"abcdefghijklmnopqrstuvwxyz\"",
       "SyntaxAnalyzer::parse - expected operator. (at character 12: \"[FILENAME] == \"abcdefghi...\")"},
      {"[SIZE] > \"x\"", "SyntaxAnalyzer::relation - relation operands of different types!"},
  };
  for (const Case& c : cases) {
    // The test's child gets its command line in the ANSI code page on Windows, where the two
    // bytes of a UTF-8 character are two characters: the UTF-8 case is the native build's.
    if (platformIsWindows() && std::string(c.criteria).find('\xC3') != std::string::npos) continue;
    FscanRun refused = run({"scan", "--criteria", c.criteria, "--include", machinePath(temp_.path())}, true);
    EXPECT_EQ(refused.status, 1) << c.criteria;
    EXPECT_EQ(linesOf(refused.err), std::vector<std::string>{"fscan: bad criteria: " + std::string(c.line)})
        << c.criteria;
    EXPECT_EQ(refused.out, "") << c.criteria;
  }
}

// Messages name the cache folder as fscan prints every path: in the machine's own form (on the
// native build /tmp/..., never C:\tmp\...), the provider's form only with --windows-paths.
TEST_F(RoughEdges, MessagesNameTheCacheFolderInTheMachinesForm) {
  std::string native = machinePath(temp_.join(u"cache"));
  FscanRun reset = run({"reset"}, true);
  EXPECT_EQ(reset.status, 0) << reset.err;
  EXPECT_EQ(linesOf(reset.err), std::vector<std::string>{"fscan: cache below '" + native + "' discarded"});
  ASSERT_TRUE(temp_.writeFile(u"fake.ini", "[fake]\ncreate=null\n"));
  FscanRun unmade = run({"scan", "--include", machinePath(temp_.path())}, true);
  EXPECT_EQ(unmade.status, 1);
  EXPECT_EQ(linesOf(unmade.err),
            std::vector<std::string>{"fscan: the provider could not place its cache below '" + native + "'"});
  std::string windowsForm;
  for (char16_t unit : temp_.join(u"cache")) windowsForm.push_back(char(unit));  // ASCII temporary paths
  FscanRun asked = run({"scan", "--windows-paths", "--include", machinePath(temp_.path())}, true);
  EXPECT_EQ(
      linesOf(asked.err),
      std::vector<std::string>{"fscan: the provider could not place its cache below '" + windowsForm + "'"});
}

}  // namespace
