// The command line of fscan, declared with CLI11: every command and option with its help text.
// The same declarations give the parser, the help, the man page (from --help-all) and, through
// commandDeclarations, the shell completions.
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <map>

#include "base/version.h"
#include "command_declarations.h"
#include "completion_script.h"
#include "filter_criteria.h"
#include "help_format.h"
#include "host/provider_keys.h"
#include "manual_text.h"
#include "number_text.h"
#include "size_text.h"

namespace {

// The line breaks are set by hand, and addScanOptions joins this text to SCAN_EXIT_STATUS with a
// blank line between them.
const char* const SCAN_FOOTER =
    "PATH is the machine's own form (/home/a, or relative to the current directory) or the\n"
    "provider's Windows form (C:\\home\\a, $local::?:\\Temp, %CSIDL_WINDOWS%); * and ? are\n"
    "wildcards. PATH arguments are trees to list, as --include; without any the current\n"
    "directory is listed.\n"
    "\n"
    "--name, --ext, --min-size and --max-size build criteria, joined with each other and with\n"
    "--criteria by \"and\"; a repeated --name or --ext matches any of its values. GLOB is\n"
    "matched against the whole file name (* and ? are wildcards); SIZE is a number of bytes,\n"
    "or of KiB, MiB, GiB or TiB with k, M, G or T after it (10k, 5M, 2G).\n"
    "\n"
    "CRITERIA filters files by their fields [FILENAME], [SHORTFILENAME], [SIZE], [ATTR], [MD5],\n"
    "[CRC32], [Q32]; for example:\n"
    "\n"
    "  --criteria '[FILENAME]=={\"*.txt\",\"*.md\"} && [SIZE]>1000'\n"
    "\n"
    "The output is a table on a terminal and one path per line otherwise (--format chooses).";

const char* const SCAN_EXIT_STATUS =
    "Exit status: 0 success, 1 failure (bad arguments, bad criteria, the query failed) or an\n"
    "incomplete answer (all that could be read was printed; warnings say what could not),\n"
    "2 busy (another process holds the cache, or the time-out ran out: try again).";

// Shared by reset and shutdown, so its wording has to hold for both commands.
const char* const CACHE_FOOTER =
    "The cache is kept below --cache-dir (default: $XDG_CACHE_HOME/fscan or ~/.cache/fscan;\n"
    "on Windows the user's local application data folder\\fscan), in a folder per user.\n"
    "\n"
    "Exit status: 0 the cache is discarded (or there was none), 1 it could not be (in use by\n"
    "another process, or a folder others could change).";

const char* const STATUS_FOOTER =
    "Says where the cache is, the trees it holds (files, directories, age), its size on disk\n"
    "and whether another process is using it or a use was interrupted; the same for the\n"
    "checksum cache. The cache is only read: nothing is created, changed or deleted. A cache\n"
    "that another process holds longer than --timeout is reported as in use.";

const char* const STATUS_EXIT_STATUS =
    "Exit status: 0 the state could be read, 1 it could not (a damaged or refused cache).";

const char* const UPDATE_FOOTER =
    "Builds each PATH's tree again now, whatever its age (without a PATH, every tree the cache\n"
    "holds), refreshing it in place unless --rebuild is given; prints no files, only the\n"
    "closing summary. A tree built in this very second is already up to date and is kept.\n"
    "\n"
    "Exit status: as scan's (0 done, 1 failure or an incomplete tree, 2 busy).";

const char* const FORGET_FOOTER =
    "Drops each PATH's tree from the cache (fscan status lists the trees): the next scan of it\n"
    "builds it again. A tree inside another keeps its rows, which are the other tree's too.\n"
    "\n"
    "Exit status: 0 dropped, 1 a PATH is no tree of the cache or it could not be dropped,\n"
    "2 busy (another process holds the cache).";

const char* const COMPLETIONS_FOOTER =
    "Each shell loads the script in its own way.\n"
    "  bash   source <(fscan completions bash), or save the script as\n"
    "         ~/.local/share/bash-completion/completions/fscan\n"
    "  zsh    fscan completions zsh > ~/.zfunc/_fscan (a folder in $fpath)\n"
    "  fish   fscan completions fish > ~/.config/fish/completions/fscan.fish";

// Each name here needs its entry in formatNamed, which turns a name it does not know into the
// table format.
const std::vector<std::string> SCAN_FORMATS = {"table", "paths", "csv", "json", "jsonl"};
// The first entry is also the initial value of statusFormat_; finish tests only for "json" and
// takes anything else as text.
const std::vector<std::string> STATUS_FORMATS = {"text", "json"};
const std::vector<std::string> COLOR_CHOICES = {"auto", "always", "never"};
const std::vector<std::string> SHELLS = {"bash", "zsh", "fish"};

// A validator that reads a size, for --min-size and --max-size.
CLI::Validator sizeValidator() {
  // CLI11 takes an empty string as acceptance and any other text as the refusal, so sizeProblem's
  // answer is passed straight on.
  return CLI::Validator([](std::string& text) { return sizeProblem(text); }, "");
}

// A validator of a whole decimal number from lowest to highest (the option's range, at most what
// its type holds), for every numeric option. It hands the number on as plain decimal digits:
// CLI11's own conversion would read a leading 0 as octal and 0x as hexadecimal, and takes a
// number past 64 bits for the largest one. Its refusal says in words what is wrong.
CLI::Validator wholeNumber(uint64_t lowest, uint64_t highest) {
  // The bounds are captured by value, because the validator lives on in its option long after this
  // call has returned.
  return CLI::Validator(
      [lowest, highest](std::string& text) {
        uint64_t value = 0;
        std::string problem = wholeNumberProblem(text, lowest, highest, &value);
        // The rewritten text reaches the option only when the validator is attached with
        // transform; check would drop the change. An input of 010 is therefore passed on as 10 and
        // read as ten, not as octal eight.
        if (problem.empty()) text = std::to_string(value);
        return problem;
      },
      "");
}

// A validator of one of choices, which it names when it refuses a value. Unlike CLI11's own it
// adds nothing to the option's value name, which the help and the completions show alone.
CLI::Validator choiceOf(const std::vector<std::string>& choices) {
  return CLI::Validator(
      [choices](std::string& text) {
        // The names are gathered while searching and serve only the refusal: "xml" for the status
        // format gives "'xml' is not one of text, json". The comparison regards case, so "JSON" is
        // refused as well.
        std::string named;
        for (const std::string& choice : choices) {
          if (choice == text) return std::string();
          named += (named.empty() ? "" : ", ") + choice;
        }
        return "'" + text + "' is not one of " + named;
      },
      "");
}

// The option's name is captured because --name and --ext share this validator and
// filterValueProblem needs to know which of them it is judging.
CLI::Validator filterValidator(const std::string& option) {
  return CLI::Validator([option](std::string& text) { return filterValueProblem(option, text); }, "");
}

// Everything fscan's command line is declared with, and what parsing fills in.
class FscanCommandLine {
 public:
  // Declares every command and option. The options are bound to this object's own fields, so the
  // object must stay where it is for as long as app_ is used.
  FscanCommandLine();

  // Fills *options only for the outcome Run. For Help and Error, *message holds the text instead.
  ParseOutcome parse(int argc, const char* const* argv, ScanOptions* options, std::string* message);
  std::vector<CommandDeclaration> declarations() const;

 private:
  void addPathOptions();
  void addFilterOptions();
  void addOutputOptions();
  void addScanOptions();
  void addStatusOptions();
  void addUpdateOptions();
  void addCacheOptions(CLI::App* command);
  // Declares an option whose value is one of choices (kept for the completions).
  CLI::Option* addChoice(CLI::App* command, const std::string& name, std::string* value,
                         const std::vector<std::string>& choices, const std::string& help);
  std::string commandHelp(CLI::App* command) const;
  bool finish(ScanOptions* options, std::string* message);
  CommandDeclaration declarationOf(const CLI::App* command) const;

  // Owns the commands and options that the pointers below and the keys of choices_ refer to.
  CLI::App app_;
  CLI::App* scan_ = nullptr;
  CLI::App* status_ = nullptr;
  CLI::App* update_ = nullptr;
  CLI::App* forget_ = nullptr;
  CLI::App* reset_ = nullptr;
  CLI::App* shutdown_ = nullptr;
  CLI::App* completions_ = nullptr;
  // Several commands bind their options to the same fields, such as timeoutMs for scan, status,
  // update and forget. That works because one parse accepts exactly one command.
  ScanOptions parsed_;
  // scan, update and forget all put their plain arguments into operands_. The four lists stay
  // apart until finish merges them into includes and excludes.
  std::vector<std::string> operands_, includes_, flats_, excludes_;
  // These stay as text until finish converts them. An empty size means that the option was not
  // given, which keeps it distinct from a size of 0.
  std::string format_ = "table", statusFormat_ = "text", color_ = "auto", shell_, minSize_, maxSize_;
  // Filled by addChoice and read by declarationOf, since the validators themselves do not give
  // their choices back.
  std::map<const CLI::Option*, std::vector<std::string>> choices_;
};

FscanCommandLine::FscanCommandLine()
    : app_(
          "fscan lists the files of directory trees from a persistent cache, built on first use and kept "
          "up to date by age.") {
  app_.name("fscan");
  // Set before the commands are added: each takes its parent's formatter.
  app_.formatter(std::make_shared<FscanHelpFormatter>());
  // A path argument such as /data is a path on every build, never an option in Windows style.
  app_.allow_windows_style_options(false);
  // Exactly one command is required, neither none nor two.
  app_.require_subcommand(1);
  app_.footer("Run 'fscan COMMAND --help' for the options of a command.");
  app_.set_version_flag("-V,--version", std::string("fscan ") + fsVersionText(),
                        "Print fscan's version and exit");
  // The manual (every command, the exit status, examples), from which the build makes the man
  // page; not listed in the help itself.
  app_.set_help_all_flag("--help-all", "")->group("");
  scan_ = app_.add_subcommand("scan", "List the files under the given paths that match the filters");
  status_ = app_.add_subcommand("status", "Say what the cache holds, without changing it");
  update_ = app_.add_subcommand("update", "Build the given trees (or every cached tree) again now");
  forget_ = app_.add_subcommand("forget", "Drop trees from the cache (the next scan builds them again)");
  reset_ = app_.add_subcommand("reset", "Discard the cache (it is built again by the next scan)");
  shutdown_ = app_.add_subcommand("shutdown", "Discard the cache, as a host does when it stops");
  completions_ = app_.add_subcommand("completions", "Print the completion script of a shell");
  // The empty filter asks CLI11 for all declared commands; the call without an argument would give
  // only those that were parsed. A command added after this loop would miss its group.
  for (CLI::App* command : app_.get_subcommands({})) command->group("Commands");
  addScanOptions();
  addStatusOptions();
  addUpdateOptions();
  // A path is required here, unlike for update, where an empty list stands for every cached tree.
  forget_->add_option("PATH", operands_, "Tree to drop, as fscan status names it")
      ->type_name("PATH")
      ->required();
  forget_->add_option("--timeout", parsed_.timeoutMs, "Time allowed for waiting on the cache")
      ->transform(wholeNumber(0, UINT32_MAX))
      ->type_name("MS")
      ->capture_default_str();
  forget_->footer(FORGET_FOOTER);
  // status is left out of this loop and gets only the cache options below, so it takes no
  // --provider.
  for (CLI::App* command : {scan_, update_, forget_, reset_, shutdown_}) {
    addCacheOptions(command);
    command
        ->add_option("--provider", parsed_.providerLibrary,
                     "Provider library to load instead of the one installed beside fscan")
        ->type_name("FILE");
  }
  addCacheOptions(status_);
  reset_->footer(CACHE_FOOTER);
  shutdown_->footer(CACHE_FOOTER);
  // The positional goes through addChoice too, so its choices reach the completions as
  // operandChoices.
  addChoice(completions_, "SHELL", &shell_, SHELLS, "bash, zsh or fish")->required()->type_name("SHELL");
  completions_->footer(COMPLETIONS_FOOTER);
}

CLI::Option* FscanCommandLine::addChoice(CLI::App* command, const std::string& name, std::string* value,
                                         const std::vector<std::string>& choices, const std::string& help) {
  // The validator is attached with check, which leaves the value as typed. The option writes into
  // *value, so value must point to something that outlives the parse.
  CLI::Option* option = command->add_option(name, *value, help)->check(choiceOf(choices));
  // Without this entry the option would still be checked, but the shell completions would offer no
  // values for it.
  choices_[option] = choices;
  return option;
}

// Options that every command of a cache takes: where the cache is.
void FscanCommandLine::addCacheOptions(CLI::App* command) {
  // Called once for each command that works on a cache; all of these options write to the same two
  // fields.
  command->add_option("--cache-dir", parsed_.cacheDir, "Directory that holds the cache (per user below it)")
      ->type_name("DIR");
  command
      ->add_option("--config", parsed_.configFile,
                   "Provider configuration, INI ([fscanner.provider_remote_cache] home, globalCache)")
      ->type_name("FILE");
}

void FscanCommandLine::addPathOptions() {
  scan_->add_option("PATH", operands_, "Directory tree to list (as --include)")->type_name("PATH");
  // An option backed by a list would otherwise take all plain words after it. With extra arguments
  // off, "--include /a /b" gives /a to --include and leaves /b to PATH.
  scan_->add_option("--include", includes_, "Directory tree to list (repeatable)")
      ->type_name("PATH")
      ->allow_extra_args(false);
  // Kept in a list of its own, because finish marks these paths as not recursive.
  scan_->add_option("--flat", flats_, "Directory to list without its subdirectories (repeatable)")
      ->type_name("PATH")
      ->allow_extra_args(false);
  scan_->add_option("--exclude", excludes_, "Directory tree to leave out (repeatable)")
      ->type_name("PATH")
      ->allow_extra_args(false);
}

void FscanCommandLine::addFilterOptions() {
  // One value for each use, so a PATH that follows the pattern is not taken for a second pattern.
  scan_->add_option("--name", parsed_.names, "File name pattern to match (repeatable: any of them)")
      ->type_name("GLOB")
      ->check(filterValidator("--name"))
      ->allow_extra_args(false);
  scan_->add_option("--ext", parsed_.extensions, "File name extension to match, such as pdf (repeatable)")
      ->type_name("EXT")
      ->check(filterValidator("--ext"))
      ->allow_extra_args(false);
  // The size is checked but not rewritten: finish parses the text again and quotes it as the user
  // typed it when the two limits contradict each other.
  scan_->add_option("--min-size", minSize_, "Only files of at least this size")
      ->check(sizeValidator())
      ->type_name("SIZE");
  scan_->add_option("--max-size", maxSize_, "Only files of at most this size")
      ->check(sizeValidator())
      ->type_name("SIZE");
  scan_->add_option("--criteria", parsed_.criteria, "Expression a file must satisfy (default: every file)")
      ->type_name("TEXT");
  scan_->add_flag("--case-sensitive", parsed_.caseSensitive,
                  "Compare file names (--name, --ext, --criteria) with regard to case");
}

void FscanCommandLine::addOutputOptions() {
  // The option is kept in a variable because --count has to name it as excluded.
  CLI::Option* format = addChoice(scan_, "--format", &format_, SCAN_FORMATS,
                                  "Output: table for a person, paths (one per line), csv (RFC 4180), json, "
                                  "jsonl (default: table on a terminal, else paths)")
                            ->type_name("FORMAT");
  CLI::Option* print0 =
      scan_->add_flag("-0,--print0", parsed_.print0, "Paths each followed by a NUL character (for xargs -0)");
  CLI::Option* count =
      scan_->add_flag("--count", parsed_.count, "Print the number of files only (not with --format or -0)");
  // CLI11 refuses --count together with either of these. -0 and --format do not exclude each other
  // here, since "-0 --format paths" is valid; finish checks that pair.
  count->excludes(format)->excludes(print0);
  // The range begins at 1, so "--limit 0" is refused rather than read as no files or no limit.
  scan_->add_option("--limit", parsed_.limit, "Print at most N files")
      ->transform(wholeNumber(1, UINT64_MAX))
      ->type_name("N");
  addChoice(scan_, "--color", &color_, COLOR_CHOICES,
            "Dim the directories of paths on a terminal: auto (unless NO_COLOR is set), always, never")
      ->type_name("WHEN");
  scan_->add_flag("--windows-paths", parsed_.windowsPaths,
                  "Print paths in the provider's Windows form (C:\\a\\b)");
  scan_->add_flag("-q,--quiet", parsed_.quiet, "No progress and no closing summary on stderr");
}

void FscanCommandLine::addScanOptions() {
  addPathOptions();
  addFilterOptions();
  scan_
      ->add_option("--fs-include", parsed_.fileSystemIncludes,
                   "Only drives of this file system, such as ext4 or NTFS (repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false);
  scan_
      ->add_option("--fs-exclude", parsed_.fileSystemExcludes,
                   "Leave out drives of this file system (repeatable)")
      ->type_name("NAME")
      ->allow_extra_args(false);
  // Zero is a valid age, and the upper bound keeps the number within 32 bits.
  scan_->add_option("--max-age", parsed_.maxAgeSeconds, "Rebuild a cached tree older than this")
      ->transform(wholeNumber(0, UINT32_MAX))
      ->type_name("SECONDS")
      ->capture_default_str();
  scan_->add_option("--timeout", parsed_.timeoutMs, "Time allowed for waiting on the cache and for the scan")
      ->transform(wholeNumber(0, UINT32_MAX))
      ->type_name("MS")
      ->capture_default_str();
  scan_->add_flag("--checksums", parsed_.checksums,
                  "Report MD5, CRC-32 and Q32 of every file (kept in a cache of their own)");
  // The bounds refuse both 0 and anything above 100.
  scan_->add_option("--cpu-share", parsed_.cpuShare, "Percent of one processor the scan may use")
      ->transform(wholeNumber(1, 100))
      ->type_name("PERCENT")
      ->capture_default_str();
  scan_->add_flag("--rebuild", parsed_.rebuild,
                  "Build a tree older than --max-age again in full instead of refreshing it in place");
  // No default is captured, so the help shows none for this option; the same holds for the option
  // of this name in update.
  scan_
      ->add_option("--threads", parsed_.threads,
                   "Threads that list directories while a tree is built and read the cache while it is "
                   "searched (1: one)")
      ->transform(wholeNumber(1, PROVIDER_THREADS_MAX))
      ->type_name("N");
  // Declared last, because the help lists options in the order of their declaration.
  addOutputOptions();
  scan_->footer(std::string(SCAN_FOOTER) + "\n\n" + SCAN_EXIT_STATUS);
}

void FscanCommandLine::addStatusOptions() {
  // Bound to statusFormat_ and not to format_, since the two commands differ in their choices and
  // in their default.
  addChoice(status_, "--format", &statusFormat_, STATUS_FORMATS, "Output: text for a person, or json")
      ->type_name("FORMAT");
  // The field is shared with the other commands and starts with their default, so capturing it
  // would show the wrong number here. The help text names the default itself, and finish applies
  // it when the option is absent.
  status_
      ->add_option("--timeout", parsed_.timeoutMs,
                   "Longest wait for a cache that another process holds (default 1000)")
      ->transform(wholeNumber(0, UINT32_MAX))
      ->type_name("MS");
  status_->footer(std::string(STATUS_FOOTER) + "\n\n" + STATUS_EXIT_STATUS);
}

void FscanCommandLine::addUpdateOptions() {
  // Not required: without a path, includes stays empty after finish.
  update_->add_option("PATH", operands_, "Directory tree to build again (default: every cached tree)")
      ->type_name("PATH");
  update_
      ->add_option("--timeout", parsed_.timeoutMs, "Time allowed for waiting on the cache and for the scan")
      ->transform(wholeNumber(0, UINT32_MAX))
      ->type_name("MS")
      ->capture_default_str();
  update_->add_flag("--rebuild", parsed_.rebuild,
                    "Build each tree again in full instead of refreshing it in place");
  update_
      ->add_option("--threads", parsed_.threads,
                   "Threads that list directories while a tree is built (1: one)")
      ->transform(wholeNumber(1, PROVIDER_THREADS_MAX))
      ->type_name("N");
  update_->add_flag("-q,--quiet", parsed_.quiet, "No progress and no closing summary on stderr");
  update_->footer(UPDATE_FOOTER);
}

// A command's own help names it alone in its usage line: the program is named too.
std::string FscanCommandLine::commandHelp(CLI::App* command) const {
  std::string text = command->help();
  // Searches for the usage line with the command's bare name, such as "Usage: scan".
  size_t usage = text.find("Usage: " + command->get_name());
  // "Usage: " is seven characters long, so the insertion falls right before the name: "Usage:
  // scan" becomes "Usage: fscan scan". If the line is not found, the help stays unchanged.
  if (usage != std::string::npos) text.insert(usage + 7, "fscan ");
  return text;
}

// Appends without clearing, so repeated calls on one list keep the order of the calls.
void appendPaths(const std::vector<std::string>& texts, bool recursive, std::vector<PathArgument>* out) {
  for (const std::string& text : texts) out->push_back(PathArgument{text, recursive});
}

OutputFormat formatNamed(const std::string& name) {
  static const std::map<std::string, OutputFormat> formats = {{"table", OutputFormat::Table},
                                                              {"paths", OutputFormat::Paths},
                                                              {"csv", OutputFormat::Csv},
                                                              {"json", OutputFormat::Json},
                                                              {"jsonl", OutputFormat::JsonLines}};
  auto found = formats.find(name);
  // The validator has already refused names outside SCAN_FORMATS, so the fallback matters only for
  // a name that is listed there but absent from this map.
  return found != formats.end() ? found->second : OutputFormat::Table;
}

// "auto" has no test of its own: it is what remains after the other two.
ColorChoice colorNamed(const std::string& name) {
  return name == "always" ? ColorChoice::Always : (name == "never" ? ColorChoice::Never : ColorChoice::Auto);
}

// Turns what CLI11 filled in into *options; false with *message for a combination it does not
// check itself.
bool FscanCommandLine::finish(ScanOptions* options, std::string* message) {
  // This is a reference to the member, and the paths below are appended to it, so finish may run
  // only once on an object; a second run would add them all again.
  ScanOptions& o = parsed_;
  // Only the command that was given reports itself as parsed. Scan is what remains at the end of
  // the chain, and completions does not get here because parse returns before calling finish.
  o.command = status_->parsed()   ? FscanCommand::Status
              : update_->parsed() ? FscanCommand::Update
              : forget_->parsed() ? FscanCommand::Forget
              : reset_->parsed()  ? FscanCommand::Reset
                                  : (shutdown_->parsed() ? FscanCommand::Shutdown : FscanCommand::Scan);
  // The order of the includes is fixed by kind and not by their place on the command line: first
  // --include, then the plain arguments, then --flat. "/b --include /a" therefore gives /a before
  // /b.
  appendPaths(includes_, true, &o.includes);
  appendPaths(operands_, true, &o.includes);
  appendPaths(flats_, false, &o.includes);
  appendPaths(excludes_, true, &o.excludes);
  // Asks scan alone, so a --format given to status does not count as a chosen output format.
  o.formatChosen = scan_->count("--format") > 0;
  o.format = formatNamed(format_);
  // "-0 --format csv" is refused here, while "-0" alone and "-0 --format paths" pass.
  if (o.print0 && o.formatChosen && o.format != OutputFormat::Paths) {
    *message = "-0 goes with --format paths only, not --format " + format_;
    return false;
  }
  // -0 alone would otherwise leave the initial "table" in place.
  if (o.print0) o.format = OutputFormat::Paths;
  o.color = colorNamed(color_);
  o.statusFormat = statusFormat_ == "json" ? StatusFormat::Json : StatusFormat::Text;
  // The occurrence is tested and not the value, so an explicit "--timeout 0" for status is kept.
  if (o.command == FscanCommand::Status && status_->count("--timeout") == 0)
    o.timeoutMs = DEFAULT_STATUS_TIMEOUT_MS;
  // An absent option skips the parsing. "--min-size 0" does set haveMinSize, with a minimum of 0.
  o.haveMinSize = !minSize_.empty() && parseSize(minSize_, &o.minSize);
  o.haveMaxSize = !maxSize_.empty() && parseSize(maxSize_, &o.maxSize);
  // Equal limits are allowed and select the files of exactly that size.
  if (o.haveMinSize && o.haveMaxSize && o.minSize > o.maxSize) {
    *message = "--min-size " + minSize_ + " is larger than --max-size " + maxSize_ + ": no file can match";
    return false;
  }
  *options = o;
  // *options has been written only at this point; the refusals above leave the caller's options as
  // they were.
  return true;
}

// CLI11's refusal in words: an option given without its value ("--limit: 1 required N
// missing") says which value it needs; every other refusal stays as CLI11 words it.
std::string plainParseError(const std::string& text) {
  // For "--limit: 1 required N missing" the colon is at 7 and " required " at 10, in a text of 29
  // characters.
  size_t colon = text.find(": ");
  size_t required = text.find(" required ");
  // The length is tested first, so that the subtraction cannot wrap around on a short text.
  bool missing = text.size() > 8 && text.compare(text.size() - 8, 8, " missing") == 0;
  if (colon == std::string::npos || required == std::string::npos || required < colon || !missing)
    return text;
  // Skips the 10 characters of " required " and leaves off the 8 of " missing". In the example
  // that is substr(20, 1), which is "N", and the result reads "--limit needs a value (N)".
  std::string value = text.substr(required + 10, text.size() - 8 - required - 10);
  return text.substr(0, colon) + " needs a value (" + value + ")";
}

// A first argument that is neither an option nor a command is named in the error, which CLI11
// would only report as a missing command.
bool unknownCommand(int argc, const char* const* argv, std::string* message) {
  // An option in first place is left to CLI11, so that --help and --version work without a
  // command. An empty first argument is not an option and is reported as the unknown command ''.
  if (argc < 2 || argv[1][0] == '-') return false;
  std::string word = argv[1];
  // Written by hand: a new command must be added here, or it would be refused before CLI11 sees
  // it. The messages and the lists in parse and declarations name the commands as well.
  for (const char* command : {"scan", "status", "update", "forget", "reset", "shutdown", "completions"})
    if (word == command) return false;
  *message =
      "unknown command '" + word + "' (commands: scan, status, update, forget, reset, shutdown, completions)";
  return true;
}

ParseOutcome FscanCommandLine::parse(int argc, const char* const* argv, ScanOptions* options,
                                     std::string* message) {
  // Comes before unknownCommand so that a bare call gets its own message and not CLI11's.
  if (argc < 2) {
    *message =
        "no command given (commands: scan, status, update, forget, reset, shutdown, completions; fscan "
        "--help says more)";
    return ParseOutcome::Error;
  }
  if (unknownCommand(argc, argv, message)) return ParseOutcome::Error;
  try {
    // CLI11 reports requests for help or the version as exceptions derived from ParseError, so
    // their handlers have to stand before the general one or they would end as errors.
    app_.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    *message = app_.help();
    // The program's help is the starting text and is replaced by the command's own when one was
    // parsed: "fscan scan --help" shows scan's options.
    for (CLI::App* command : {scan_, status_, update_, forget_, reset_, shutdown_, completions_})
      if (command->parsed()) *message = commandHelp(command);
    return ParseOutcome::Help;
  } catch (const CLI::CallForAllHelp&) {
    *message = manualText(app_);
    return ParseOutcome::Help;
  } catch (const CLI::CallForVersion& version) {
    *message = std::string(version.what()) + "\n";
    return ParseOutcome::Help;
  } catch (const CLI::ParseError& error) {
    *message = plainParseError(error.what());
    return ParseOutcome::Error;
  }
  // Needs no run of its own: the script is complete text, so it leaves through *message like the
  // help does.
  if (completions_->parsed()) {
    *message = completionScript(shell_, declarations());
    return ParseOutcome::Help;
  }
  // CLI11 has accepted the arguments at this point; finish can still refuse a combination of them.
  return finish(options, message) ? ParseOutcome::Run : ParseOutcome::Error;
}

CommandDeclaration FscanCommandLine::declarationOf(const CLI::App* command) const {
  CommandDeclaration declared;
  // The program itself is recognised by its address and gets the empty name that
  // CommandDeclaration sets for it.
  declared.name = command == &app_ ? std::string() : command->get_name();
  declared.help = command->get_description();
  for (const CLI::Option* option : command->get_options()) {
    if (option->get_group().empty()) continue;  // hidden
    // Looked up by the option's address, so options that share a name, such as the two --format
    // options, keep separate choices.
    auto choices = choices_.find(option);
    // An option without any dashed name is the command's operand. There is room for one operand
    // name, which suffices as no command here declares a second positional.
    if (!option->nonpositional()) {
      declared.operandName = option->get_name();
      if (choices != choices_.end()) declared.operandChoices = choices->second;
      continue;
    }
    OptionDeclaration o;
    // CLI11 stores names without their dashes, so they are put back: "q" becomes "-q" and "quiet"
    // becomes "--quiet".
    for (const std::string& name : option->get_snames()) o.names.push_back("-" + name);
    for (const std::string& name : option->get_lnames()) o.names.push_back("--" + name);
    // A type size of 0 marks a flag. Its value name stays empty, which tells the completions that
    // no value follows.
    if (option->get_type_size() != 0) o.valueName = option->get_type_name();
    if (choices != choices_.end()) o.choices = choices->second;
    o.help = option->get_description();
    declared.options.push_back(o);
  }
  return declared;
}

std::vector<CommandDeclaration> FscanCommandLine::declarations() const {
  // The address of app_ makes declarationOf treat this first entry as the program's own options.
  std::vector<CommandDeclaration> commands = {declarationOf(&app_)};
  for (const CLI::App* command : {scan_, status_, update_, forget_, reset_, shutdown_, completions_})
    commands.push_back(declarationOf(command));
  return commands;
}

}  // namespace

// A new object for each call, because parsing collects paths and values in its fields and a used
// one would carry them over.
ParseOutcome parseCommandLine(int argc, const char* const* argv, ScanOptions* options, std::string* message) {
  FscanCommandLine commandLine;
  return commandLine.parse(argc, argv, options, message);
}

// Only the constructor is needed: the declarations can be read without any parsing.
std::vector<CommandDeclaration> commandDeclarations() {
  FscanCommandLine commandLine;
  return commandLine.declarations();
}
