// The command line of fscan, declared with CLI11: every option with its help text.
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <map>

namespace {

const char* const SCAN_FOOTER =
    "PATH is the machine's own form (/home/a, or relative to the current directory) or the\n"
    "provider's Windows form (C:\\home\\a, $local::?:\\Temp, %CSIDL_WINDOWS%); * and ? are\n"
    "wildcards. Without --include or --flat the current directory is scanned.\n"
    "\n"
    "CRITERIA filters files by their fields [FILENAME], [SHORTFILENAME], [SIZE], [ATTR], [MD5],\n"
    "[CRC32], [Q32]; for example\n"
    "  --criteria '[FILENAME]=={\"*.txt\",\"*.md\"} && [SIZE]>1000'\n"
    "\n"
    "Exit status: 0 success, 1 failure (bad arguments, bad criteria, the query failed) or an\n"
    "incomplete answer (all that could be read was printed; warnings say what could not),\n"
    "2 busy (another process holds the cache, or the time-out ran out: try again).";

const char* const CACHE_FOOTER =
    "The cache is kept below --cache-dir (default: $XDG_CACHE_HOME/fscan or ~/.cache/fscan;\n"
    "on Windows the user's local application data folder\\fscan), in a folder per user.";

// Options that every command takes: where the cache is and which provider keeps it.
void addCacheOptions(CLI::App* command, ScanOptions* o) {
  command->add_option("--cache-dir", o->cacheDir, "Directory that holds the cache (per user below it)")
      ->type_name("DIR");
  command
      ->add_option("--config", o->configFile,
                   "Provider configuration, INI ([fscanner.provider_remote_cache] home, globalCache)")
      ->type_name("FILE");
  command
      ->add_option("--provider", o->providerLibrary,
                   "Provider library to load instead of the one installed beside fscan")
      ->type_name("FILE");
}

// The options of "fscan scan".
void addScanOptions(CLI::App* scan, ScanOptions* o, std::vector<std::string>* includes,
                    std::vector<std::string>* flats, std::vector<std::string>* excludes,
                    std::string* format) {
  scan->add_option("--include", *includes, "Directory tree to list (repeatable)")
      ->type_name("PATH")
      ->allow_extra_args(false);
  scan->add_option("--flat", *flats, "Directory to list without its subdirectories (repeatable)")
      ->type_name("PATH")
      ->allow_extra_args(false);
  scan->add_option("--exclude", *excludes, "Directory tree to leave out (repeatable)")
      ->type_name("PATH")
      ->allow_extra_args(false);
  scan->add_option("--criteria", o->criteria, "Expression a file must satisfy (default: every file)")
      ->type_name("TEXT");
  scan->add_option("--fs-include", o->fileSystemIncludes,
                   "Only drives of this file system, such as ext4 or NTFS (repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false);
  scan->add_option("--fs-exclude", o->fileSystemExcludes, "Leave out drives of this file system (repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false);
  scan->add_flag("--case-sensitive", o->caseSensitive, "Compare names and paths with regard to case");
  scan->add_option("--max-age", o->maxAgeSeconds, "Rebuild a cached tree older than this")
      ->type_name("SECONDS")
      ->capture_default_str();
  scan->add_option("--timeout", o->timeoutMs, "Time allowed for waiting on the cache and for the scan")
      ->type_name("MS")
      ->capture_default_str();
  scan->add_flag("--checksums", o->checksums,
                 "Report MD5, CRC-32 and Q32 of every file (kept in a cache of their own)");
  scan->add_option("--cpu-share", o->cpuShare, "Percent of one processor the scan may use")
      ->check(CLI::Range(1, 100))
      ->type_name("PERCENT")
      ->capture_default_str();
  scan->add_flag("--rebuild", o->rebuild,
                 "Build a tree older than --max-age again in full instead of refreshing it in place");
  scan->add_option("--threads", o->threads, "Threads that list directories while a tree is built (1: one)")
      ->check(CLI::Range(1, 64))
      ->type_name("N");
  scan->add_flag("--windows-paths", o->windowsPaths, "Print paths in the provider's Windows form (C:\\a\\b)");
  scan->add_option("--format", *format, "Output: table for a person, csv (RFC 4180), json, jsonl")
      ->check(CLI::IsMember({"table", "csv", "json", "jsonl"}))
      ->type_name("FORMAT")
      ->capture_default_str();
  scan->add_flag("-q,--quiet", o->quiet, "No progress and no closing summary on stderr");
}

void appendPaths(const std::vector<std::string>& texts, bool recursive, std::vector<PathArgument>* out) {
  for (const std::string& text : texts) out->push_back(PathArgument{text, recursive});
}

OutputFormat formatNamed(const std::string& name) {
  static const std::map<std::string, OutputFormat> formats = {{"table", OutputFormat::Table},
                                                              {"csv", OutputFormat::Csv},
                                                              {"json", OutputFormat::Json},
                                                              {"jsonl", OutputFormat::JsonLines}};
  auto found = formats.find(name);
  return found != formats.end() ? found->second : OutputFormat::Table;
}

// A first argument that is neither an option nor a command is named in the error, which CLI11
// would only report as a missing command.
bool unknownCommand(int argc, const char* const* argv, std::string* message) {
  if (argc < 2 || argv[1][0] == '-') return false;
  std::string word = argv[1];
  if (word == "scan" || word == "reset" || word == "shutdown") return false;
  *message = "unknown command '" + word + "' (commands: scan, reset, shutdown)";
  return true;
}

}  // namespace

ParseOutcome parseCommandLine(int argc, const char* const* argv, ScanOptions* options, std::string* message) {
  ScanOptions parsed;
  std::vector<std::string> includes, flats, excludes;
  std::string format = "table";

  CLI::App app{
      "fscan - lists the files of directory trees from a persistent cache, "
      "built on first use and kept up to date by age."};
  app.name("fscan");
  app.require_subcommand(1);
  app.footer("Run 'fscan COMMAND --help' for the options of a command.");
  CLI::App* scan = app.add_subcommand("scan", "List the files under the given paths that match the criteria");
  CLI::App* reset = app.add_subcommand("reset", "Discard the cache (it is built again by the next scan)");
  CLI::App* shutdown = app.add_subcommand("shutdown", "Discard the cache, as a host does when it stops");
  addScanOptions(scan, &parsed, &includes, &flats, &excludes, &format);
  scan->footer(SCAN_FOOTER);
  for (CLI::App* command : {scan, reset, shutdown}) addCacheOptions(command, &parsed);
  reset->footer(CACHE_FOOTER);
  shutdown->footer(CACHE_FOOTER);

  if (unknownCommand(argc, argv, message)) return ParseOutcome::Error;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    *message = app.help();
    for (CLI::App* command : {scan, reset, shutdown}) {
      if (!command->parsed()) continue;
      // A command's own help names it alone in its usage line: name the program too.
      std::string name = command->get_name();
      *message = command->help();
      size_t usage = message->find("Usage: " + name);
      if (usage != std::string::npos) message->insert(usage + 7, "fscan ");
    }
    return ParseOutcome::Help;
  } catch (const CLI::ParseError& error) {
    *message = error.what();
    return ParseOutcome::Error;
  }
  parsed.command = reset->parsed() ? FscanCommand::Reset
                                   : (shutdown->parsed() ? FscanCommand::Shutdown : FscanCommand::Scan);
  appendPaths(includes, true, &parsed.includes);
  appendPaths(flats, false, &parsed.includes);
  appendPaths(excludes, true, &parsed.excludes);
  parsed.format = formatNamed(format);
  *options = parsed;
  return ParseOutcome::Run;
}
