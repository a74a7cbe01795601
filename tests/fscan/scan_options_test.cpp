// fscan's everyday options over the real provider as a user runs them: paths as arguments, the
// simple filters alone and combined (with each other and with --criteria), the paths format and
// -0 read back, --count and --limit, each output compared with what the tree holds.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "fscan/fscan_process.h"
#include "fscan/scan_tree.h"
#include "platform/child_process.h"
#include "platform/platform.h"

namespace {

using FileSizes = std::map<std::string, uint64_t>;
using Keep = std::function<bool(const std::string& path, uint64_t size)>;

// Drops the sizes for outputs that print paths alone. The map's keys are unique, so the set has as
// many members as the tree has files.
std::set<std::string> pathsOf(const FileSizes& files) {
  std::set<std::string> paths;
  for (const auto& file : files) paths.insert(file.first);
  return paths;
}

// The length is tested first because the subtraction is unsigned: a text shorter than the suffix
// would wrap to a huge position and make compare throw. Letter case counts here.
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The file name of a printed path.
std::string nameOf(const std::string& path) {
  // The separator follows the form in which fscan prints paths on this machine; a path without one
  // is returned whole.
  size_t slash = path.find_last_of(platformIsWindows() ? "\\" : "/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Text as this build's child processes are given it: natively UTF-8, on Windows the ANSI code
// page's (the tests start fscan with narrow arguments, as machinePath gives paths).
std::string machineText(const std::u16string& text) {
  std::string narrow;
  // A failed conversion yields a readable marker, which then shows in the label of the failing
  // case instead of a half-converted argument.
  return systemPlatform().toNarrow(text.c_str(), &narrow) ? narrow : "<no narrow form>";
}

// The NUL-terminated records of -0; a last record without its NUL is kept with a mark.
std::vector<std::string> recordsOf(const std::string& out) {
  // Each NUL closes a record, so "a\0b\0" gives "a" and "b" with no empty record at the end, and
  // empty output gives none. Two NULs in a row would give an empty record, which matches no path
  // of the tree.
  std::vector<std::string> records;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\0', start);
    if (end == std::string::npos) {
      // The mark makes the record differ from the real path, so a comparison with the tree fails
      // when the final NUL is absent.
      records.push_back("<no NUL after> " + out.substr(start));
      break;
    }
    records.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return records;
}

// Each test gets its own temporary directory, tree and cache folder from a fresh fixture. Runs
// within one test share that cache folder, so a later run may be answered from what an earlier one
// left there.
class EverydayScan : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip or a failed assertion in SetUp keeps the test body from running, so the tests can
    // take the provider and the tree for granted.
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(tree_.ok());
  }

  FscanRun fscan(std::vector<std::string> args) {
    // The common options go after the caller's. With -q the summary is kept off the error output;
    // a test that reads the summary has to call runFscan itself, as LimitNeverPrintsMore does.
    args.insert(args.end(), {"--cache-dir", tree_.cacheDir(), "-q"});
    return runFscan(args, temp_.path());
  }

  // "fscan scan" with args, the tree's root as its last argument (a path argument).
  FscanRun scanTree(std::vector<std::string> args) {
    // The root follows args directly, so args must not end in an option still waiting for its
    // value: that option could take the root as the value.
    args.insert(args.begin(), "scan");
    args.push_back(tree_.root());
    return fscan(args);
  }

  // Computes the answer from the tree's own list of files, without asking fscan, so that a filter
  // is checked against an independent statement of what it should select.
  std::set<std::string> expected(const Keep& keep) const {
    std::set<std::string> paths;
    for (const auto& file : tree_.files())
      if (keep(file.first, file.second)) paths.insert(file.first);
    return paths;
  }

  // Must stay declared before tree_, which is constructed from it: members are built in the order
  // of declaration and destroyed in reverse.
  TempDirectory temp_;
  ScanTree tree_{temp_, !platformIsWindows()};
};

// The same selection stated twice: as options for fscan and as a predicate over the printed path
// and the size in bytes. Both have to be changed together.
struct FilterCase {
  std::vector<std::string> args;
  Keep keep;
};

// Standard output is a file here: without --format the output is one path per line.
TEST_F(EverydayScan, EachFilterAloneAndCombinedSelectsWhatTheTreeHolds) {
  // Repeated values of one option widen the selection, while different options narrow it: "--ext
  // md --ext bin" keeps both kinds, "--ext md --max-size 1" only the .md files of at most one
  // byte. "TXT" is expected to select the .txt files, so letter case does not matter to --ext.
  const FilterCase cases[] = {
      {{}, [](const std::string&, uint64_t) { return true; }},
      {{"--ext", "txt"}, [](const std::string& p, uint64_t) { return endsWith(p, ".txt"); }},
      {{"--ext", ".md"}, [](const std::string& p, uint64_t) { return endsWith(p, ".md"); }},
      {{"--ext", "md", "--ext", "bin"},
       [](const std::string& p, uint64_t) { return endsWith(p, ".md") || endsWith(p, ".bin"); }},
      {{"--ext", "TXT"}, [](const std::string& p, uint64_t) { return endsWith(p, ".txt"); }},
      {{"--name", "*.md"}, [](const std::string& p, uint64_t) { return endsWith(p, ".md"); }},
      {{"--name", "a.*", "--name", "?.bin"},
       [](const std::string& p, uint64_t) { return nameOf(p) == "a.txt" || nameOf(p) == "d.bin"; }},
      {{"--name", "comma, name.txt"},
       [](const std::string& p, uint64_t) { return nameOf(p) == "comma, name.txt"; }},
      {{"--name", machineText(u"caf\u00e9*")},
       [](const std::string& p, uint64_t) { return nameOf(p).rfind("caf", 0) == 0; }},
      {{"--name", "nothing-like-it"}, [](const std::string&, uint64_t) { return false; }},
      {{"--min-size", "8"}, [](const std::string&, uint64_t s) { return s >= 8; }},
      {{"--max-size", "3"}, [](const std::string&, uint64_t s) { return s <= 3; }},
      {{"--min-size", "3", "--max-size", "5"},
       [](const std::string&, uint64_t s) { return s >= 3 && s <= 5; }},
      // k is 1024 bytes: the file of 1000 bytes is below 1k and within 1k.
      {{"--min-size", "1k"}, [](const std::string&, uint64_t s) { return s >= 1024; }},
      {{"--max-size", "1K"}, [](const std::string&, uint64_t s) { return s <= 1024; }},
      {{"--min-size", "0"}, [](const std::string&, uint64_t) { return true; }},
      {{"--ext", "md", "--max-size", "1"},
       [](const std::string& p, uint64_t s) { return endsWith(p, ".md") && s <= 1; }},
      {{"--ext", "txt", "--name", "a*"}, [](const std::string& p, uint64_t) { return nameOf(p) == "a.txt"; }},
      {{"--ext", "txt", "--criteria", "[SIZE]>4"},
       [](const std::string& p, uint64_t s) { return endsWith(p, ".txt") && s > 4; }},
      // --criteria's own "or" stays inside it: the filters are joined to it as a whole.
      {{"--criteria", "[SIZE]==0 || [SIZE]==1000", "--ext", "bin"},
       [](const std::string& p, uint64_t s) { return endsWith(p, ".bin") && (s == 0 || s == 1000); }},
  };
  for (const FilterCase& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    FscanRun run = scanTree(c.args);
    // Holds for the pattern that matches no file as well: an empty result is a success, with
    // status 0 and nothing printed.
    ASSERT_EQ(run.status, 0) << label << run.err;
    std::vector<std::string> lines = linesOf(run.out);
    std::set<std::string> printed(lines.begin(), lines.end());
    // The set swallows repeated lines, so only the difference between its size and the number of
    // lines reveals a duplicate.
    EXPECT_EQ(printed.size(), lines.size()) << label << ": a path printed twice";
    EXPECT_EQ(printed, expected(c.keep)) << label << ":\n" << run.out;
  }
}

TEST_F(EverydayScan, PathArgumentsAreTheTreesListed) {
  std::string sub = tree_.pathOf(u"sub"), deep = tree_.pathOf(u"sub\\deep");
  // Builds a predicate that holds its own copy of dir. Searching backwards from position 0 can
  // match at the start only, which makes it a prefix test. It does not look for a separator after
  // dir, so the tree must hold no sibling whose name merely begins with the same letters.
  auto below = [](const std::string& dir) {
    return [dir](const std::string& p, uint64_t) { return p.rfind(dir, 0) == 0; };
  };
  // Calls fscan directly because scanTree would add the root, and the whole tree would be listed.
  FscanRun one = fscan({"scan", deep});
  ASSERT_EQ(one.status, 0) << one.err;
  std::vector<std::string> lines = linesOf(one.out);
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected(below(deep)));

  // Two trees, one inside the other: each file once.
  FscanRun two = fscan({"scan", sub, deep});
  ASSERT_EQ(two.status, 0) << two.err;
  lines = linesOf(two.out);
  // The number of lines is compared apart from the set: a file below deep printed once for each of
  // the two trees would vanish in the set but not in this count.
  EXPECT_EQ(lines.size(), expected(below(sub)).size()) << two.out;
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected(below(sub)));

  // A path argument and --include together; --exclude still applies.
  FscanRun mixed = fscan({"scan", "--include", deep, tree_.pathOf(u"empty"), "--ext", "md"});
  ASSERT_EQ(mixed.status, 0) << mixed.err;
  lines = linesOf(mixed.out);
  // Only the .md files below deep are expected, so the second path may contribute no .md file of
  // its own.
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()), expected([&](const std::string& p, uint64_t) {
              return p.rfind(deep, 0) == 0 && endsWith(p, ".md");
            }));
  FscanRun excluded = fscan({"scan", tree_.root(), "--exclude", sub});
  ASSERT_EQ(excluded.status, 0) << excluded.err;
  lines = linesOf(excluded.out);
  // The prefix test turned round: what does not start with the excluded directory must remain, and
  // nothing else.
  EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()),
            expected([&](const std::string& p, uint64_t) { return p.rfind(sub, 0) != 0; }));
}

TEST_F(EverydayScan, TheFormatsAreChosenByTheOptions) {
  // --format table on a file is the table still; --format paths is what the default gave.
  FscanRun table = scanTree({"--format", "table"});
  ASSERT_EQ(table.status, 0) << table.err;
  // Stops the test before the header line is read by index, which needs at least one line.
  ASSERT_FALSE(linesOf(table.out).empty());
  EXPECT_NE(linesOf(table.out)[0].find("PATH"), std::string::npos) << table.out;
  FscanRun paths = scanTree({"--format", "paths"});
  FscanRun byDefault = scanTree({});
  ASSERT_EQ(paths.status, 0) << paths.err;
  // Compared byte for byte, so the two runs must also agree on the order of the paths, not just on
  // which ones they print.
  EXPECT_EQ(paths.out, byDefault.out);
  // No colour on a file, even when asked for by auto; always gives it to the paths format only.
  EXPECT_EQ(paths.out.find('\x1b'), std::string::npos);
  FscanRun coloured = scanTree({"--color", "always"});
  ASSERT_EQ(coloured.status, 0) << coloured.err;
  EXPECT_NE(coloured.out.find("\x1b["), std::string::npos) << coloured.out;
  // Colour is demanded outright in each run, so its absence comes from the format and not from the
  // output being a file. -0 is an option and no value of --format, hence its own branch.
  for (const char* format : {"csv", "json", "jsonl", "-0"}) {
    FscanRun run = std::string(format) == "-0" ? scanTree({"--color", "always", "-0"})
                                               : scanTree({"--color", "always", "--format", format});
    ASSERT_EQ(run.status, 0) << format << ": " << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << format << ": " << run.out;
  }
}

TEST_F(EverydayScan, ColourDimsTheDirectoryAndLeavesTheNamePlain) {
  FscanRun run = scanTree({"--color", "always", "--ext", "bin"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string path = tree_.pathOf(u"sub\\deep\\d.bin");
  // 5 is the length of "d.bin", so the directory part keeps its trailing separator.
  std::string directory = path.substr(0, path.size() - 5);
  // The escapes around the directory part, the name after them as it is.
  ASSERT_EQ(linesOf(run.out).size(), 1u) << run.out;
  std::string line = linesOf(run.out)[0];
  EXPECT_TRUE(endsWith(line, "d.bin")) << line;
  // Finding the directory in one piece shows that no escape is placed inside it.
  EXPECT_NE(line.find(directory), std::string::npos) << line;
  std::string plain;
  // Removes the escapes: at an ESC the inner loop runs on to the closing 'm' and the outer
  // increment steps over it. "\x1b[2m/t/\x1b[0md.bin" becomes "/t/d.bin". An 'm' in the path
  // itself is kept, since it is met outside an escape.
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\x1b') {
      plain.push_back(line[i]);
      continue;
    }
    while (i < line.size() && line[i] != 'm') ++i;
  }
  EXPECT_EQ(plain, path);
  FscanRun never = scanTree({"--color", "never", "--ext", "bin"});
  EXPECT_EQ(never.out.find('\x1b'), std::string::npos);
}

TEST_F(EverydayScan, Print0IsReadBackWhole) {
  FscanRun run = scanTree({"-0"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> records = recordsOf(run.out);
  EXPECT_EQ(std::set<std::string>(records.begin(), records.end()), pathsOf(tree_.files()));
  // As with lines, a path recorded twice shows only in the count.
  EXPECT_EQ(records.size(), tree_.files().size());
  // NUL takes the place of the line end and is not added to it. This holds as long as no name in
  // the tree contains a newline.
  EXPECT_EQ(run.out.find('\n'), std::string::npos);
  FscanRun longName = scanTree({"--print0", "--format", "paths", "--ext", "md"});
  ASSERT_EQ(longName.status, 0) << longName.err;
  records = recordsOf(longName.out);
  EXPECT_EQ(std::set<std::string>(records.begin(), records.end()),
            expected([](const std::string& p, uint64_t) { return endsWith(p, ".md"); }));
}

// xargs -0 hands every path to stat as one argument: each names the file of its size.
TEST_F(EverydayScan, Print0FeedsXargs) {
  if (platformIsWindows()) GTEST_SKIP() << "no xargs under Wine";
  FscanRun run = scanTree({"-0"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Stem of the two files that receive the child's standard output and error.
  std::string base = machinePath(temp_.path()) + "/xargs";
  std::string list = machinePath(temp_.path()) + "/list0";
  FILE* file = std::fopen(list.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(run.out.data(), 1, run.out.size(), file), run.out.size());
  // Closing flushes the buffered bytes; the child started next would otherwise read a list that
  // may be cut short.
  std::fclose(file);
  // With sh -c the first argument after the command text becomes $0, so the list's path reaches
  // the shell as data, and the quotes keep it one word. Only the list is redirected; the paths in
  // it never pass through the shell's word splitting.
  int status = waitChildProcess(startChildProcess(
      {"/bin/sh", "-c", "xargs -0 stat -c '%s %n' < \"$0\"", list}, base + ".out", base + ".err"));
  // xargs exits with a non-zero status when a stat fails, so one path that was split or altered is
  // enough to stop here.
  ASSERT_EQ(status, 0) << readWholeFile(base + ".err");
  FileSizes stated;
  for (const std::string& line : linesOf(readWholeFile(base + ".out"))) {
    // The size comes first and has no space, so the first space is the boundary and later ones
    // belong to the name: "12 /t/comma, name.txt" gives 12 and "/t/comma, name.txt".
    size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    stated[line.substr(space + 1)] = std::stoull(line.substr(0, space));
  }
  EXPECT_EQ(stated, tree_.files());
}

TEST_F(EverydayScan, CountEqualsTheLinesOfThePaths) {
  // The last filter matches nothing, which makes --count print "0" and a newline rather than leave
  // the output empty.
  for (std::vector<std::string> filter : std::vector<std::vector<std::string>>{
           {}, {"--ext", "txt"}, {"--min-size", "5"}, {"--name", "nothing-like-it"}}) {
    std::vector<std::string> counted = filter, listed = filter;
    counted.push_back("--count");
    listed.insert(listed.end(), {"--format", "paths"});
    FscanRun count = scanTree(counted), paths = scanTree(listed);
    ASSERT_EQ(count.status, 0) << count.err;
    ASSERT_EQ(paths.status, 0) << paths.err;
    EXPECT_EQ(count.out, std::to_string(linesOf(paths.out).size()) + "\n");
  }
  // Ties the count to the tree itself; above, two outputs wrong in the same way would still agree.
  EXPECT_EQ(scanTree({"--count"}).out, std::to_string(tree_.files().size()) + "\n");
}

TEST_F(EverydayScan, LimitNeverPrintsMore) {
  size_t total = tree_.files().size();
  // Covers limits below the number of files, equal to it and beyond it; at total + 5 the output
  // simply ends with the last file.
  for (uint64_t limit : {uint64_t(1), uint64_t(3), uint64_t(total), uint64_t(total + 5)}) {
    FscanRun run = scanTree({"--limit", std::to_string(limit)});
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> lines = linesOf(run.out);
    EXPECT_EQ(lines.size(), std::min<size_t>(limit, total)) << limit;
    // Which files are printed under a limit is left open; they only have to belong to the tree.
    for (const std::string& line : lines) EXPECT_EQ(tree_.files().count(line), 1u) << line;
    FscanRun nul = scanTree({"-0", "--limit", std::to_string(limit)});
    EXPECT_EQ(recordsOf(nul.out).size(), std::min<size_t>(limit, total)) << limit;
    FscanRun csv = scanTree({"--format", "csv", "--limit", std::to_string(limit)});
    // The limit counts files and not lines, so a limit of 3 gives four lines of CSV when the tree
    // has that many files.
    EXPECT_EQ(linesOf(csv.out).size(), std::min<size_t>(limit, total) + 1) << csv.out;  // the header
  }
  // The summary says what was left out.
  FscanRun told =
      runFscan({"scan", tree_.root(), "--limit", "1", "--cache-dir", tree_.cacheDir()}, temp_.path());
  EXPECT_NE(told.err.find("1 printed (--limit)"), std::string::npos) << told.err;
}

// The options and a fragment of the expected message; a fragment leaves the rest of the wording
// free to change.
struct RefusedCase {
  std::vector<std::string> args;
  const char* says;
};

TEST_F(EverydayScan, BadOptionsAreRefusedWithTheirReason) {
  const RefusedCase cases[] = {
      {{"--min-size", "ten"}, "is no size"},
      {{"--min-size", "10x"}, "is no size"},
      {{"--min-size", "-1"}, "is no size"},
      {{"--max-size", "99999999999999999999"}, "is too large (a file has at most"},
      {{"--max-size", "9999999999T"}, "is too large (a file has at most"},
      {{"--min-size", "5", "--max-size", "4"}, "larger than --max-size"},
      {{"--ext", ""}, "--ext needs an extension"},
      {{"--ext", "*.txt"}, "without wildcards"},
      {{"--name", "a\"b"}, "double quote"},
      {{"--limit", "0"}, "--limit"},
      {{"--limit", "many"}, "--limit"},
      {{"--count", "--format", "csv"}, "--count"},
      {{"--count", "-0"}, "--count"},
      {{"-0", "--format", "json"}, "-0 goes with --format paths only"},
      {{"--color", "sometimes"}, "--color"},
      {{"--format", "xml"}, "--format"},
      {{"--criteria", "[SIZE]>"}, "bad criteria"},
  };
  for (const RefusedCase& c : cases) {
    FscanRun run = scanTree(c.args);
    // Guards the second argument, so that a case with a single option can be added without reading
    // past the end.
    std::string label = c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : "");
    EXPECT_EQ(run.status, 1) << label;
    // A refusal must leave the standard output empty, so that a program reading it never takes
    // part of a result for an answer.
    EXPECT_EQ(run.out, "") << label;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << label << ": " << run.err;
  }
}

}  // namespace
