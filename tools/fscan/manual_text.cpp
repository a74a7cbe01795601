// The manual's text: the commands from their declarations, the rest written here.
#include "manual_text.h"

#include <algorithm>
#include <sstream>

#include "help_format.h"

namespace {

const char* const EXIT_STATUS_OPENING = "Exit status: ";

const char* const ENVIRONMENT =
    "Environment:\n"
    "  XDG_CACHE_HOME          The cache is kept in $XDG_CACHE_HOME/fscan when it is an\n"
    "                          absolute path (else ~/.cache/fscan), unless --cache-dir says\n"
    "                          otherwise.\n"
    "  NO_COLOR                When set and not empty, paths are not coloured (as --color\n"
    "                          never).\n"
    "  FS_DRIVE_MAP            The native build's further drives, such as\n"
    "                          \"D=/mnt/data;E=/tmp/scratch\" (C: is / unless mapped).\n";

const char* const FILES =
    "Files:\n"
    "  ~/.cache/fscan/__USER   The cache of the user USER: only its owner may enter it.\n"
    "  ~/.cache/fscan/checksums/__USER\n"
    "                          The cache of scans with --checksums.\n";

const char* const EXAMPLES =
    "Examples:\n"
    "Every PDF file below your home:\n"
    "\n"
    "  $ fscan scan --ext pdf ~\n"
    "\n"
    "How many log files /var holds:\n"
    "\n"
    "  $ fscan scan --name '*.log' --count /var\n"
    "\n"
    "Twenty files of 100 MiB or more:\n"
    "\n"
    "  $ fscan scan --min-size 100M --limit 20 /\n"
    "\n"
    "Files of more than a megabyte as CSV, by criteria:\n"
    "\n"
    "  $ fscan scan --criteria '[SIZE]>1000000' --format csv /srv\n"
    "\n"
    "Remove every .tmp file below /srv, whatever its name holds:\n"
    "\n"
    "  $ fscan scan -0 --ext tmp /srv | xargs -0 rm --\n"
    "\n"
    "Where the cache is and what it holds; then discard it:\n"
    "\n"
    "  $ fscan status\n"
    "  $ fscan reset\n";

// help with every line indented by two spaces (empty lines stay empty).
std::string indented(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && c != '\n') out += "  ";
    out += c;
    lineStart = c == '\n';
  }
  return out;
}

// The command's usage without "Usage: " and its line break.
std::string usageOf(const CLI::Formatter& formatter, const CLI::App& command, const std::string& name) {
  std::string usage = formatter.make_usage(&command, name);
  size_t colon = usage.find(": ");
  if (colon != std::string::npos) usage.erase(0, colon + 2);
  while (!usage.empty() && usage.back() == '\n') usage.pop_back();
  return usage;
}

// The options of command as the help lists them (arguments first), without group headings,
// which help2man would take for sections; a command's --help only with withHelp.
std::string optionLines(const CLI::Formatter& formatter, const CLI::App& command, bool withHelp) {
  std::string lines;
  for (bool positional : {true, false}) {
    for (const CLI::Option* option : command.get_options()) {
      if (option->get_group().empty() || option->get_positional() != positional) continue;
      if (option == command.get_help_ptr() && !withHelp) continue;
      lines += formatter.make_option(option, positional);
    }
  }
  return lines;
}

// Splits the footer into its notes and its closing "Exit status:" paragraph (without the opening).
void splitFooter(const std::string& footer, std::string* notes, std::string* exitStatus) {
  size_t at = footer.rfind(EXIT_STATUS_OPENING);
  bool closing = at != std::string::npos && (at == 0 || footer.compare(at - 2, 2, "\n\n") == 0);
  *notes = closing ? footer.substr(0, at) : footer;
  *exitStatus = closing ? footer.substr(at + std::string(EXIT_STATUS_OPENING).size()) : std::string();
  while (!notes->empty() && notes->back() == '\n') notes->pop_back();
}

// An item of EXIT STATUS: the command, then its exit status as one paragraph beside it (at the
// options' column, continued below it).
std::string exitStatusItem(const std::string& command, std::string status) {
  std::string tag = "  " + command;
  tag.resize(std::max<size_t>(tag.size() + 2, HELP_OPTION_COLUMN), ' ');
  for (char& c : status)
    if (c == '\n') c = ' ';
  std::string text = wrappedText(status, HELP_WIDTH - 1 - tag.size());
  std::string continuation = "\n" + std::string(tag.size(), ' ');
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + continuation.size()))
    text.replace(at, 1, continuation);
  return tag + text + "\n";
}

// One command as a sub-section of COMMANDS; its exit status is added to *exitStatus.
std::string commandSection(const CLI::Formatter& formatter, const CLI::App& command,
                           std::string* exitStatus) {
  std::string name = "fscan " + command.get_name();
  std::string notes, status;
  splitFooter(command.get_footer(), &notes, &status);
  std::string out = usageOf(formatter, command, name) + ":\n";
  out += indented(wrappedText(command.get_description() + ".", HELP_WIDTH - 3)) + "\n\n";
  out += optionLines(formatter, command, false) + "\n";
  if (!notes.empty()) out += wrappedParagraphs(notes, HELP_WIDTH - 1) + "\n\n";
  if (!status.empty()) *exitStatus += exitStatusItem(name, status);
  return out;
}

}  // namespace

std::string manualText(const CLI::App& app) {
  const FscanHelpFormatter formatter;
  std::ostringstream out;
  std::vector<const CLI::App*> commands = app.get_subcommands([](const CLI::App*) { return true; });
  const char* opening = "Usage: ";
  for (const CLI::App* command : commands) {
    out << opening << usageOf(formatter, *command, "fscan " + command->get_name()) << "\n";
    opening = "   or: ";
  }
  out << opening << "fscan -V|--version\n\n";
  out << wrappedText(app.get_description(), HELP_WIDTH - 1) << "\n\n";
  out << "Options:\n" << optionLines(formatter, app, true) << "\n";
  std::string exitStatus;
  out << "*Commands*\n";
  for (const CLI::App* command : commands) out << commandSection(formatter, *command, &exitStatus);
  out << "*Exit status*\n" << exitStatus << "\n";
  out << ENVIRONMENT << "\n" << FILES << "\n" << EXAMPLES;
  return out.str();
}
