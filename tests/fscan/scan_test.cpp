// fscan over the real provider as a user runs it: a real temporary tree, each output format read
// back and compared with the tree, the cache serving the second run, criteria, exclusions, the
// non-UTF-8 name, checksums, reset, and the errors a user meets.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "fscan/csv_reader.h"
#include "fscan/fscan_process.h"
#include "fscan/scan_tree.h"
#include "path_text.h"
#include "platform/child_process.h"
#include "platform/platform.h"

namespace {

using FileSizes = std::map<std::string, uint64_t>;

// The files of the table format: SIZE right-aligned, PATH from its header's column to the end.
FileSizes fromTable(const std::string& out) {
  FileSizes files;
  std::vector<std::string> lines = linesOf(out);
  if (lines.empty()) return files;
  size_t column = lines[0].find("PATH");
  for (size_t i = 1; i < lines.size() && column != std::string::npos; ++i)
    files[lines[i].substr(column)] = std::stoull(lines[i].substr(0, lines[0].find("SIZE") + 4));
  return files;
}

FileSizes fromCsv(const std::string& out) {
  FileSizes files;
  std::vector<std::vector<std::string>> records;
  if (!readCsv(out, &records)) return {{"<not RFC 4180>", 0}};
  for (size_t i = 1; i < records.size(); ++i) files[records[i][0]] = std::stoull(records[i][2]);
  return files;
}

// The exact bytes of a JSON text member (restored from its hex form when there is one).
std::string jsonBytes(const nlohmann::json& object, const std::string& key) {
  if (!object.contains(key + "_bytes")) return object[key].get<std::string>();
  std::string hex = object[key + "_bytes"].get<std::string>(), bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

FileSizes fromJsonObjects(const std::vector<nlohmann::json>& objects) {
  FileSizes files;
  for (const nlohmann::json& object : objects)
    files[jsonBytes(object, "path")] = object["size"].get<uint64_t>();
  return files;
}

FileSizes fromJson(const std::string& out) {
  nlohmann::json document = nlohmann::json::parse(out, nullptr, false);
  if (!document.is_array()) return {{"<not a JSON array>", 0}};
  return fromJsonObjects(std::vector<nlohmann::json>(document.begin(), document.end()));
}

FileSizes fromJsonLines(const std::string& out) {
  std::vector<nlohmann::json> objects;
  for (const std::string& line : linesOf(out)) objects.push_back(nlohmann::json::parse(line, nullptr, false));
  return fromJsonObjects(objects);
}

class RealProviderScan : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!realProviderBuilt()) GTEST_SKIP() << "the provider library is not part of this build";
    ASSERT_TRUE(tree_.ok());
  }

  FscanRun fscan(std::vector<std::string> args) {
    args.insert(args.end(), {"--cache-dir", tree_.cacheDir()});
    return runFscan(args, temp_.path());
  }

  FscanRun scan(std::vector<std::string> extra) {
    std::vector<std::string> args = {"scan", "--include", tree_.root()};
    args.insert(args.end(), extra.begin(), extra.end());
    return fscan(args);
  }

  TempDirectory temp_;
  ScanTree tree_{temp_, !platformIsWindows()};
};

struct FormatCase {
  const char* name;
  FileSizes (*read)(const std::string&);
};

TEST_F(RealProviderScan, EveryFormatReportsTheWholeTree) {
  const FormatCase cases[] = {
      {"table", fromTable}, {"csv", fromCsv}, {"json", fromJson}, {"jsonl", fromJsonLines}};
  for (const FormatCase& c : cases) {
    FscanRun run = scan({"--format", c.name});
    ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
    EXPECT_EQ(c.read(run.out), tree_.files()) << c.name << ":\n" << run.out;
  }
}

TEST_F(RealProviderScan, TheSecondRunIsAnsweredFromTheCache) {
  FscanRun first = scan({"--format", "csv"});
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_NE(first.err.find("reported from a scan of " + std::to_string(tree_.files().size()) + " files"),
            std::string::npos)
      << first.err;
  FscanRun second = scan({"--format", "csv"});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.err.find("reported from the cache"), std::string::npos) << second.err;
  EXPECT_EQ(fromCsv(second.out), fromCsv(first.out));
  // A maximum age of 0 seconds trusts no cached tree that is older than now.
  FscanRun stale = scan({"--max-age", "0", "--format", "csv"});
  ASSERT_EQ(stale.status, 0) << stale.err;
  EXPECT_EQ(fromCsv(stale.out), tree_.files());
}

// The configuration fscan gives the provider carries --threads; each count builds the whole tree.
TEST_F(RealProviderScan, EveryThreadCountBuildsTheWholeTree) {
  for (const char* threads : {"1", "2", "8"}) {
    FscanRun run = scan({"--threads", threads, "--max-age", "0", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << threads << ": " << run.err;
    EXPECT_EQ(fromCsv(run.out), tree_.files()) << threads;
  }
}

TEST_F(RealProviderScan, CriteriaWithAPatternListSelectFiles) {
  FscanRun run = scan({"--format", "csv", "--criteria", "[FILENAME]=={\"*.txt\",\"*.MD\"}"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fromCsv(run.out), tree_.filesEndingWith({".txt", ".md"}));
  run = scan({"--format", "csv", "--criteria", "[SIZE]>=5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(fromCsv(run.out),
            tree_.filesEndingWith({"comma, name.txt", "d.bin", "b.md", "cr\xc3\xa8me.txt"}));
}

TEST_F(RealProviderScan, BadCriteriaPrintTheParsersDiagnosticAndFail) {
  for (const char* criteria : {"[FILENAME]==", "[SIZE]>>3", "([SIZE]>1"}) {
    FscanRun run = scan({"--criteria", criteria});
    EXPECT_EQ(run.status, 1) << criteria;
    EXPECT_NE(run.err.find("fscan: bad criteria: Syntax"), std::string::npos) << criteria << ": " << run.err;
    // Refused before the provider ran: nothing printed, no tree walked, no cache left behind.
    EXPECT_EQ(run.out, "") << criteria;
    EXPECT_EQ(run.err.find("scan of"), std::string::npos) << criteria << ": " << run.err;
  }
  FscanRun good = scan({"--format", "csv"});
  ASSERT_EQ(good.status, 0) << good.err;
  EXPECT_NE(good.err.find("reported from a scan of"), std::string::npos) << good.err;
}

TEST_F(RealProviderScan, CriteriaThatFailOnSomeValuesOnlyAreAWarning) {
  // The divisor is 0 for a record without a name, which no file of the tree is; every file is
  // selected, from a scan and from the cache alike.
  for (int run = 0; run < 2; ++run) {
    FscanRun answer = scan({"--format", "csv", "--criteria", "100/([FILENAME]!=\"\")==100"});
    ASSERT_EQ(answer.status, 0) << answer.err;
    EXPECT_EQ(fromCsv(answer.out), tree_.files()) << run;
  }
  // A file of 0 bytes cannot be evaluated by a division by its size: it is left out, with a
  // warning.
  FscanRun sized = scan({"--format", "csv", "--criteria", "100/[SIZE]<=20"});
  ASSERT_EQ(sized.status, 0) << sized.err;
  EXPECT_EQ(fromCsv(sized.out),
            tree_.filesEndingWith({"comma, name.txt", "d.bin", "b.md", "cr\xc3\xa8me.txt"}));
  EXPECT_NE(sized.err.find("warning: the criteria could not be evaluated for every file: "),
            std::string::npos)
      << sized.err;
}

TEST_F(RealProviderScan, FlatAndExcludedPathsLeaveFilesOut) {
  FscanRun flat = fscan({"scan", "--flat", tree_.root(), "--format", "csv"});
  ASSERT_EQ(flat.status, 0) << flat.err;
  FileSizes top;
  for (const auto& file : tree_.files())
    if (file.first.find("sub") == std::string::npos) top.insert(file);
  EXPECT_EQ(fromCsv(flat.out), top);
  FscanRun excluded = scan({"--exclude", tree_.pathOf(u"sub\\deep"), "--format", "csv"});
  ASSERT_EQ(excluded.status, 0) << excluded.err;
  FileSizes notDeep;
  for (const auto& file : tree_.files())
    if (file.first.find("deep") == std::string::npos) notDeep.insert(file);
  EXPECT_EQ(fromCsv(excluded.out), notDeep);
}

TEST_F(RealProviderScan, ANameThatIsNotUtf8SurvivesEveryFormat) {
  if (platformIsWindows()) GTEST_SKIP() << "names on Windows are UTF-16";
  std::string odd = tree_.pathOf(ODD_NAME);
  ASSERT_NE(odd.find('\xff'), std::string::npos);
  FscanRun table = scan({"--format", "table"});
  EXPECT_EQ(fromTable(table.out).count(odd), 1u) << table.out;
  FscanRun csv = scan({"--format", "csv"});
  EXPECT_EQ(fromCsv(csv.out).count(odd), 1u);
  FscanRun json = scan({"--format", "jsonl"});
  bool found = false;
  for (const std::string& line : linesOf(json.out)) {
    nlohmann::json object = nlohmann::json::parse(line);
    if (!object.contains("path_bytes")) continue;
    EXPECT_EQ(object["path_bytes"].get<std::string>(), hexBytes(odd));
    EXPECT_EQ(jsonBytes(object, "name"),
              "odd\xff"
              "name.txt");
    found = true;
  }
  EXPECT_TRUE(found) << json.out;
}

TEST_F(RealProviderScan, WindowsPathsPrintTheProvidersForm) {
  FscanRun run = scan({"--windows-paths", "--format", "csv"});
  ASSERT_EQ(run.status, 0) << run.err;
  FileSizes files = fromCsv(run.out);
  ASSERT_EQ(files.size(), tree_.files().size());
  for (const auto& file : files) EXPECT_EQ(file.first.substr(1, 2), ":\\") << file.first;
}

TEST_F(RealProviderScan, ChecksumsAreThoseOfTheFiles) {
  FscanRun run = scan({"--checksums", "--format", "jsonl", "--criteria", "[FILENAME]==\"a.txt\""});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> lines = linesOf(run.out);
  ASSERT_EQ(lines.size(), 1u) << run.out;
  nlohmann::json object = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(object["md5"].get<std::string>(), "900150983cd24fb0d6963f7d28e17f72");  // MD5("abc")
  EXPECT_EQ(object["crc32"].get<uint32_t>(), 0x352441C2u);                          // CRC-32("abc")
  EXPECT_EQ(object["q32"].get<uint32_t>(), 0x352441C2u);  // the first 1024 bytes are the whole file
  // The plain cache keeps no checksums and is not confused with the checksum cache.
  FscanRun plain = scan({"--format", "jsonl", "--criteria", "[FILENAME]==\"a.txt\""});
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_FALSE(nlohmann::json::parse(linesOf(plain.out).at(0)).contains("md5"));
}

// A time-out past the signed 32-bit range is the longest budget, not one already spent; a
// time-out of 0 answers busy with nothing on the standard output.
TEST_F(RealProviderScan, TimeoutsAreBudgetsOfTheirWholeRange) {
  struct Case {
    const char* timeout;
    int status;
    bool rows;
  } cases[] = {
      {"0", 2, false},         {"2147483647", 0, true}, {"2147483648", 0, true},
      {"4294967295", 0, true}, {"0", 2, false},  // also over a complete cache
  };
  for (const Case& c : cases) {
    FscanRun run = scan({"--timeout", c.timeout, "--format", "csv"});
    EXPECT_EQ(run.status, c.status) << c.timeout << ": " << run.err;
    if (c.rows) {
      EXPECT_EQ(fromCsv(run.out), tree_.files()) << c.timeout;
    } else {
      EXPECT_EQ(run.out, "") << c.timeout;
      EXPECT_NE(run.err.find("fscan: busy: the time-out of 0 ms ran out"), std::string::npos) << run.err;
    }
  }
}

// Output that cannot be written is a failure that says the system's reason, in every format.
TEST_F(RealProviderScan, OutputThatCannotBeWrittenSaysWhy) {
  if (platformIsWindows()) GTEST_SKIP() << "no full device under Wine";
  std::string err = machinePath(temp_.join(u"full.err"));
  for (const char* format : {"table", "csv", "json", "jsonl"}) {
    std::vector<std::string> args = {"scan",           "--include", tree_.root(), "--cache-dir",
                                     tree_.cacheDir(), "--format",  format};
    EXPECT_EQ(1, waitChildProcess(startFscan(args, "/dev/full", err))) << format;
    std::string message = readWholeFile(err);
    EXPECT_NE(message.find("fscan: cannot write the output: No space left on device\n"), std::string::npos)
        << format << ": " << message;
    EXPECT_EQ(message.find("reported from"), std::string::npos) << format << ": " << message;
  }
}

// A cache the provider cannot open (its directories table replaced by a directory): the
// failure is said with the provider's own reason.
TEST_F(RealProviderScan, AFailureSaysTheProvidersReason) {
  FscanRun built = scan({"--count"});
  ASSERT_EQ(built.status, 0) << built.err;
  std::u16string user;
  ASSERT_TRUE(systemPlatform().currentUserName(&user));
  std::u16string table = temp_.join(u"cache\\__" + user + u"\\fsc_dir.dat");
  ASSERT_EQ(systemPlatform().removeFile(table.c_str()), 0);
  ASSERT_TRUE(temp_.makeDir(table.substr(temp_.path().size() + 1)));
  FscanRun failed = scan({"--count"});
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.out, "");
  EXPECT_NE(failed.err.find("could not answer the query (answer 1): FS_Cache::"), std::string::npos)
      << failed.err;
  EXPECT_EQ(failed.err.find("~FS_RemoteCacheProvider"), std::string::npos)
      << "what closing logs is no reason: " << failed.err;
}

TEST_F(RealProviderScan, ResetDiscardsTheCache) {
  ASSERT_EQ(scan({}).status, 0);
  FscanRun reset = fscan({"reset"});
  EXPECT_EQ(reset.status, 0) << reset.err;
  EXPECT_NE(reset.err.find("discarded"), std::string::npos) << reset.err;
  FscanRun again = scan({"--format", "csv"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("reported from a scan"), std::string::npos) << again.err;
  EXPECT_EQ(fromCsv(again.out), tree_.files());
  EXPECT_EQ(fscan({"shutdown"}).status, 0);
}

}  // namespace
