// The command line: defaults, every option reaching the options, and one-line errors that name
// the argument at fault.
#include "command_line.h"

#include <gtest/gtest.h>

namespace {

ParseOutcome parse(std::vector<std::string> args, ScanOptions* options, std::string* message) {
  args.insert(args.begin(), "fscan");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, message);
}

TEST(CommandLine, ScanDefaultsNeedNoOption) {
  ScanOptions o;
  std::string message;
  ASSERT_EQ(parse({"scan"}, &o, &message), ParseOutcome::Run) << message;
  EXPECT_EQ(o.command, FscanCommand::Scan);
  EXPECT_TRUE(o.includes.empty());
  EXPECT_EQ(o.timeoutMs, DEFAULT_TIMEOUT_MS);
  EXPECT_EQ(o.maxAgeSeconds, DEFAULT_MAX_AGE_SECONDS);
  EXPECT_EQ(o.format, OutputFormat::Table);
  EXPECT_EQ(o.cpuShare, 100u);
  EXPECT_EQ(o.threads, 0u);  // the provider's own default
  EXPECT_FALSE(o.rebuild);
  EXPECT_FALSE(o.caseSensitive || o.checksums || o.windowsPaths || o.quiet);
}

TEST(CommandLine, EveryScanOptionArrives) {
  ScanOptions o;
  std::string message;
  ASSERT_EQ(parse({"scan",         "--include", "/a",           "--flat",     "/b",
                   "--include=/c", "--exclude", "/a/x",         "--criteria", "[SIZE]>1",
                   "--fs-include", "ext4",      "--fs-exclude", "tmpfs",      "--case-sensitive",
                   "--max-age",    "5",         "--timeout",    "7",          "--checksums",
                   "--config",     "f.ini",     "--cache-dir",  "/cache",     "--windows-paths",
                   "--format",     "jsonl",     "--cpu-share",  "30",         "--provider",
                   "p.so",         "-q",        "--threads",    "6",          "--rebuild"},
                  &o, &message),
            ParseOutcome::Run)
      << message;
  ASSERT_EQ(o.includes.size(), 3u);
  EXPECT_EQ(o.includes[0].text, "/a");
  EXPECT_TRUE(o.includes[0].recursive);
  EXPECT_EQ(o.includes[1].text, "/c");
  EXPECT_EQ(o.includes[2].text, "/b");
  EXPECT_FALSE(o.includes[2].recursive);
  ASSERT_EQ(o.excludes.size(), 1u);
  EXPECT_EQ(o.excludes[0].text, "/a/x");
  EXPECT_EQ(o.criteria, "[SIZE]>1");
  EXPECT_EQ(o.fileSystemIncludes, std::vector<std::string>{"ext4"});
  EXPECT_EQ(o.fileSystemExcludes, std::vector<std::string>{"tmpfs"});
  EXPECT_TRUE(o.caseSensitive && o.checksums && o.windowsPaths && o.quiet);
  EXPECT_EQ(o.maxAgeSeconds, 5u);
  EXPECT_EQ(o.timeoutMs, 7u);
  EXPECT_EQ(o.configFile, "f.ini");
  EXPECT_EQ(o.cacheDir, "/cache");
  EXPECT_EQ(o.format, OutputFormat::JsonLines);
  EXPECT_EQ(o.cpuShare, 30u);
  EXPECT_EQ(o.providerLibrary, "p.so");
  EXPECT_EQ(o.threads, 6u);
  EXPECT_TRUE(o.rebuild);
}

TEST(CommandLine, ResetAndShutdownTakeTheCacheOptions) {
  ScanOptions o;
  std::string message;
  ASSERT_EQ(parse({"reset", "--cache-dir", "/c"}, &o, &message), ParseOutcome::Run) << message;
  EXPECT_EQ(o.command, FscanCommand::Reset);
  EXPECT_EQ(o.cacheDir, "/c");
  ASSERT_EQ(parse({"shutdown"}, &o, &message), ParseOutcome::Run) << message;
  EXPECT_EQ(o.command, FscanCommand::Shutdown);
}

struct BadCase {
  std::vector<std::string> args;
  std::string named;  // what the message must name
};

TEST(CommandLine, BadArgumentsGiveOneLineNamingThem) {
  const BadCase cases[] = {
      {{"scan", "--bogus"}, "--bogus"},
      {{"scan", "--include"}, "--include"},
      {{"scan", "--timeout"}, "--timeout"},
      {{"scan", "--timeout", "soon"}, "--timeout"},
      {{"scan", "--timeout", "-1"}, "--timeout"},
      {{"scan", "--max-age", "99999999999"}, "--max-age"},
      {{"scan", "--format", "xml"}, "--format"},
      {{"scan", "--cpu-share", "0"}, "--cpu-share"},
      {{"scan", "--threads", "0"}, "--threads"},
      {{"scan", "--threads", "65"}, "--threads"},
      {{"scan", "--threads", "many"}, "--threads"},
      {{"scan", "--include", "/a", "stray"}, "stray"},
      {{"find"}, "find"},
      {{}, "command"},
      {{"reset", "--criteria", "x"}, "--criteria"},
  };
  for (const BadCase& c : cases) {
    ScanOptions o;
    std::string message;
    EXPECT_EQ(parse(c.args, &o, &message), ParseOutcome::Error) << c.named;
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

TEST(CommandLine, HelpDocumentsEveryOption) {
  ScanOptions o;
  std::string message;
  ASSERT_EQ(parse({"scan", "--help"}, &o, &message), ParseOutcome::Help);
  for (const char* option :
       {"--include", "--flat", "--exclude", "--criteria", "--fs-include", "--fs-exclude", "--case-sensitive",
        "--max-age", "--timeout", "--checksums", "--config", "--cache-dir", "--windows-paths", "--format",
        "--cpu-share", "--provider", "--quiet", "--threads", "--rebuild"})
    EXPECT_NE(message.find(option), std::string::npos) << option;
  EXPECT_NE(message.find("Usage: fscan scan"), std::string::npos) << message;
  ASSERT_EQ(parse({"reset", "--help"}, &o, &message), ParseOutcome::Help);
  EXPECT_NE(message.find("Usage: fscan reset"), std::string::npos) << message;
  ASSERT_EQ(parse({"--help"}, &o, &message), ParseOutcome::Help);
  for (const char* command : {"scan", "reset", "shutdown"})
    EXPECT_NE(message.find(command), std::string::npos);
}

}  // namespace
