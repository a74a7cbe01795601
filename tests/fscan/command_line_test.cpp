// The command line: defaults, every option reaching the options, and one-line errors that name
// the argument at fault.
#include "command_line.h"

#include <gtest/gtest.h>

#include "base/version.h"

namespace {

// Runs parseCommandLine as a program start would: "fscan" goes in front as argv[0], so callers
// list only what follows it. The pointers in argv borrow from the strings in args, so the
// insertion has to come before they are collected; a later one could move the strings and leave
// the pointers dangling. An empty args still gives an argc of 1.
ParseOutcome parse(std::vector<std::string> args, ScanOptions* options, std::string* message) {
  args.insert(args.begin(), "fscan");
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return parseCommandLine(static_cast<int>(argv.size()), argv.data(), options, message);
}

// Given the command alone, parsing succeeds with no tree to scan, so an empty include list is not
// an error at this stage.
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
  // One command line mixes the spellings a value can take: "--include /a" as two arguments,
  // "--include=/c" as one, and "-q" as the short form that sets quiet.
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
  // Trees are grouped by option, not kept in argument order: --flat /b stands between the two
  // --include options, yet it comes last, after /a and /c. The recursive flag is what tells a flat
  // tree from the others.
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
  // The options object still holds the reset from the parse above, so this also shows that the
  // command is replaced on a second parse.
  ASSERT_EQ(parse({"shutdown"}, &o, &message), ParseOutcome::Run) << message;
  EXPECT_EQ(o.command, FscanCommand::Shutdown);
}

// One refused command line. The arguments exclude the program name, which parse() adds.
struct BadCase {
  std::vector<std::string> args;
  std::string named;  // what the message must name
};

TEST(CommandLine, BadArgumentsGiveOneLineNamingThem) {
  // Covers unknown options, absent values, values that are no number or out of range, stray
  // arguments and an unknown command. With no arguments at all there is nothing to quote, so the
  // message has to contain the word "command". --criteria is refused after reset although scan
  // takes it. --threads 0 is refused too, even though 0 is what the field holds when the option is
  // not given.
  const BadCase cases[] = {
      {{"scan", "--bogus"}, "--bogus"},
      {{"scan", "--include"}, "--include"},
      {{"scan", "--timeout"}, "--timeout"},
      {{"scan", "--timeout", "soon"}, "--timeout"},
      {{"scan", "--timeout", "-1"}, "--timeout"},
      {{"scan", "--max-age", "99999999999"}, "--max-age"},
      {{"scan", "--format", "xml"}, "--format"},
      {{"scan", "--cpu-share", "0"}, "--cpu-share"},
      {{"reset", "stray"}, "stray"},
      {{"scan", "--threads", "0"}, "--threads"},
      {{"scan", "--threads", "65"}, "--threads"},
      {{"scan", "--threads", "many"}, "--threads"},
      {{"find"}, "find"},
      {{}, "command"},
      {{"reset", "--criteria", "x"}, "--criteria"},
  };
  for (const BadCase& c : cases) {
    ScanOptions o;
    std::string message;
    EXPECT_EQ(parse(c.args, &o, &message), ParseOutcome::Error) << c.named;
    // The name may stand anywhere in the message here; the numeric test below also requires it at
    // the start.
    EXPECT_NE(message.find(c.named), std::string::npos) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

// Every numeric option of every command, at the ends of its range and just past them: past them
// is refused with the option's name; a number is decimal whatever its leading zeros.
TEST(CommandLine, NumericOptionsPastTheirRangeAreRefusedWithTheirName) {
  // One numeric option with its value. The label below reads args[0] to args[2], so each entry
  // needs a command, an option and a value. For accepted entries named stays empty and is not
  // read.
  struct Case {
    std::vector<std::string> args;
    bool accepted;
    const char* named;
  } cases[] = {
      {{"scan", "--limit", "18446744073709551615"}, true, ""},
      {{"scan", "--limit", "18446744073709551616"}, false, "--limit"},
      {{"scan", "--limit", "99999999999999999999999"}, false, "--limit"},
      {{"scan", "--limit", "1"}, true, ""},
      {{"scan", "--limit", "0"}, false, "--limit"},
      {{"scan", "--timeout", "4294967295"}, true, ""},
      {{"scan", "--timeout", "4294967296"}, false, "--timeout"},
      {{"scan", "--timeout", "0"}, true, ""},
      {{"scan", "--timeout", "-0"}, false, "--timeout"},
      {{"status", "--timeout", "4294967295"}, true, ""},
      {{"status", "--timeout", "4294967296"}, false, "--timeout"},
      {{"scan", "--max-age", "4294967295"}, true, ""},
      {{"scan", "--max-age", "4294967296"}, false, "--max-age"},
      {{"scan", "--max-age", "0x10"}, false, "--max-age"},
      {{"scan", "--cpu-share", "100"}, true, ""},
      {{"scan", "--cpu-share", "101"}, false, "--cpu-share"},
      {{"scan", "--cpu-share", "0"}, false, "--cpu-share"},
      {{"scan", "--threads", "64"}, true, ""},
      {{"scan", "--threads", "65"}, false, "--threads"},
      {{"scan", "--threads", "18446744073709551617"}, false, "--threads"},
      {{"scan", "--min-size", "9223372036854775807"}, true, ""},
      {{"scan", "--min-size", "9223372036854775808"}, false, "--min-size"},
      {{"scan", "--max-size", "8388607T"}, true, ""},
      {{"scan", "--max-size", "8388608T"}, false, "--max-size"},
  };
  for (const Case& c : cases) {
    ScanOptions o;
    std::string message;
    std::string label = c.args[0] + " " + c.args[1] + " " + c.args[2];
    EXPECT_EQ(parse(c.args, &o, &message), c.accepted ? ParseOutcome::Run : ParseOutcome::Error) << label;
    if (!c.accepted) {
      // The message must begin with the option and a colon, such as "--limit:". Comparing one
      // character more than the name's length takes in the colon, so a longer option sharing the
      // same beginning would not pass.
      EXPECT_EQ(message.compare(0, std::string(c.named).size() + 1, std::string(c.named) + ":"), 0)
          << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
  ScanOptions o;
  std::string message;
  // Read as octal, "010" would give 8, and "0099" and "08" would not be numbers at all; the values
  // expected are 10, 99 and 8.
  ASSERT_EQ(parse({"scan", "--timeout", "010", "--max-age", "0099", "--limit", "08"}, &o, &message),
            ParseOutcome::Run)
      << message;
  EXPECT_EQ(o.timeoutMs, 10u);
  EXPECT_EQ(o.maxAgeSeconds, 99u);
  EXPECT_EQ(o.limit, 8u);
  // The largest 64-bit limit has to arrive unchanged, not merely be accepted.
  ASSERT_EQ(parse({"scan", "--limit", "18446744073709551615"}, &o, &message), ParseOutcome::Run);
  EXPECT_EQ(o.limit, UINT64_MAX);
}

TEST(CommandLine, EveryEverydayOptionArrives) {
  ScanOptions o;
  std::string message;
  // Repeated --name and --ext options add up in the order given, in either spelling, and the
  // extension ".md" keeps its dot. "-0" is the short form of --print0.
  ASSERT_EQ(parse({"scan",    "/a",  "--name",     "*.log",  "--ext",      "pdf",       "--name=x?",
                   "--ext",   ".md", "--min-size", "10k",    "--max-size", "2G",        "-0",
                   "--limit", "7",   "--color",    "always", "/b",         "--include", "/c"},
                  &o, &message),
            ParseOutcome::Run)
      << message;
  // --include's trees first, then the path arguments.
  ASSERT_EQ(o.includes.size(), 3u);
  EXPECT_EQ(o.includes[0].text, "/c");
  EXPECT_EQ(o.includes[1].text, "/a");
  EXPECT_EQ(o.includes[2].text, "/b");
  EXPECT_TRUE(o.includes[1].recursive && o.includes[2].recursive);
  EXPECT_EQ(o.names, (std::vector<std::string>{"*.log", "x?"}));
  EXPECT_EQ(o.extensions, (std::vector<std::string>{"pdf", ".md"}));
  EXPECT_TRUE(o.haveMinSize && o.haveMaxSize);
  // Size suffixes are powers of 1024: 10k is 10 * 1024 = 10240 bytes and 2G is 2 * 2^30 =
  // 2147483648 bytes.
  EXPECT_EQ(o.minSize, 10u * 1024);
  EXPECT_EQ(o.maxSize, 2ull << 30);
  EXPECT_TRUE(o.print0);
  // No --format was given: print0 alone selects the paths format.
  EXPECT_EQ(o.format, OutputFormat::Paths);
  EXPECT_EQ(o.limit, 7u);
  EXPECT_EQ(o.color, ColorChoice::Always);
  // A count and a chosen format exclude each other, even when the format is paths.
  ASSERT_EQ(parse({"scan", "--count", "--format", "paths"}, &o, &message), ParseOutcome::Error);
  ASSERT_EQ(parse({"scan", "--count"}, &o, &message), ParseOutcome::Run) << message;
  EXPECT_TRUE(o.count);
  EXPECT_FALSE(o.formatChosen);
  // The same options object held both sizes after the first parse, so a new parse must not carry
  // over what an earlier one set.
  EXPECT_FALSE(o.haveMinSize || o.haveMaxSize);
  ASSERT_EQ(parse({"status", "--format", "json"}, &o, &message), ParseOutcome::Run) << message;
  EXPECT_EQ(o.command, FscanCommand::Status);
  EXPECT_EQ(o.statusFormat, StatusFormat::Json);
  // status has a default time-out constant of its own, which applies when --timeout is not given.
  EXPECT_EQ(o.timeoutMs, DEFAULT_STATUS_TIMEOUT_MS);
  ASSERT_EQ(parse({"status", "--timeout", "5"}, &o, &message), ParseOutcome::Run) << message;
  EXPECT_EQ(o.timeoutMs, 5u);
}

TEST(CommandLine, VersionIsTheBuildsAndCompletionsAreScripts) {
  ScanOptions o;
  std::string message;
  // Help stands for any text to be printed instead of running a command, the version and the
  // completion scripts included. The text arrives in message and, unlike an error, ends with its
  // own newline.
  ASSERT_EQ(parse({"--version"}, &o, &message), ParseOutcome::Help);
  EXPECT_EQ(message, "fscan " + std::string(fsVersionText()) + "\n");
  for (const char* shell : {"bash", "zsh", "fish"}) {
    ASSERT_EQ(parse({"completions", shell}, &o, &message), ParseOutcome::Help) << shell;
    EXPECT_NE(message.find("print0"), std::string::npos) << shell;  // fish names it -l print0
    EXPECT_NE(message.find("status"), std::string::npos) << shell;
  }
  // An unknown shell and no shell at all are both errors, so neither falls back to a default
  // script.
  EXPECT_EQ(parse({"completions", "csh"}, &o, &message), ParseOutcome::Error);
  EXPECT_EQ(parse({"completions"}, &o, &message), ParseOutcome::Error);
}

TEST(CommandLine, HelpDocumentsEveryOption) {
  ScanOptions o;
  std::string message;
  ASSERT_EQ(parse({"scan", "--help"}, &o, &message), ParseOutcome::Help);
  // The list is kept by hand: a new scan option is checked against the help only once it is added
  // here.
  for (const char* option :
       {"--include",    "--flat",           "--exclude",       "--criteria", "--fs-include",
        "--fs-exclude", "--case-sensitive", "--max-age",       "--timeout",  "--checksums",
        "--config",     "--cache-dir",      "--windows-paths", "--format",   "--cpu-share",
        "--provider",   "--quiet",          "--name",          "--ext",      "--min-size",
        "--max-size",   "--print0",         "--count",         "--limit",    "--color",
        "--threads",    "--rebuild"})
    EXPECT_NE(message.find(option), std::string::npos) << option;
  EXPECT_NE(message.find("Usage: fscan scan"), std::string::npos) << message;
  ASSERT_EQ(parse({"reset", "--help"}, &o, &message), ParseOutcome::Help);
  EXPECT_NE(message.find("Usage: fscan reset"), std::string::npos) << message;
  // Without a command, --help gives the general text, which has to mention each of these commands.
  ASSERT_EQ(parse({"--help"}, &o, &message), ParseOutcome::Help);
  for (const char* command : {"scan", "status", "reset", "shutdown", "completions"})
    EXPECT_NE(message.find(command), std::string::npos);
}

}  // namespace
