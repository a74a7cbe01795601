// Completion scripts for bash, zsh and fish.
#include "completion_script.h"

namespace {

// What the value of an option (or a command's operand) completes to.
enum class ValueKind { None, Directory, File, Choice, Text };

// Choices are tested first, so a fixed list wins over whatever the value is called. PATH and DIR
// both complete to directories only; any other named value, such as SECONDS, is Text, for which
// nothing can be suggested.
ValueKind kindOf(const std::string& valueName, const std::vector<std::string>& choices) {
  if (!choices.empty()) return ValueKind::Choice;
  if (valueName.empty()) return ValueKind::None;
  if (valueName == "PATH" || valueName == "DIR") return ValueKind::Directory;
  if (valueName == "FILE") return ValueKind::File;
  return ValueKind::Text;
}

// An empty list gives an empty text, and the separator is left out while nothing has been written
// yet.
std::string joined(const std::vector<std::string>& words, const char* separator) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
  return text;
}

// text in single quotes for a POSIX shell or fish: a quote ends the quoting, is given escaped,
// and the quoting begins again (fish also reads \\ inside quotes, which help texts may hold).
std::string quoted(const std::string& text, bool fish) {
  // The word it's becomes 'it'\''s' for a POSIX shell and 'it\'s' for fish. Only fish has its
  // backslashes doubled, because a POSIX shell takes them literally inside single quotes.
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += fish ? "\\'" : "'\\''";
    else if (fish && c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out + "'";
}

std::vector<std::string> commandNames(const std::vector<CommandDeclaration>& commands) {
  std::vector<std::string> names;
  for (const CommandDeclaration& c : commands)
    if (!c.name.empty()) names.push_back(c.name);
  return names;
}

// --- bash ------------------------------------------------------------------------------------

// Words one per line, as bash's $'...' quoting writes them: the script splits lists at line
// breaks only, so that a directory name with a blank stays one completion. (Option names and
// choices hold no quote or backslash.)
std::string bashWords(const std::vector<std::string>& words) {
  // The separator is a backslash and an n, not a line break: scan and status give $'scan\nstatus',
  // which bash expands when the script runs.
  return "$'" + joined(words, "\\n") + "'";
}

// The bash words that complete a value of kind (an array assignment's right side).
std::string bashValues(ValueKind kind, const std::vector<std::string>& choices) {
  switch (kind) {
    case ValueKind::Choice:
      return "$(compgen -W " + bashWords(choices) + " -- \"$cur\")";
    case ValueKind::Directory:
      return "$(compgen -d -- \"$cur\")";
    case ValueKind::File:
      return "$(compgen -f -- \"$cur\")";
    // Text gets an empty right side, so COMPREPLY is cleared and nothing is suggested for a free
    // value.
    default:
      return "";
  }
}

// The case arms that complete the value after an option of command.
std::string bashValueArms(const CommandDeclaration& command) {
  std::string arms;
  for (const OptionDeclaration& option : command.options) {
    ValueKind kind = kindOf(option.valueName, option.choices);
    // A flag gets no arm, so the word after it completes as an operand or option. A Text option
    // does get one: its early return keeps directories from being offered where, say, a number is
    // due.
    if (kind == ValueKind::None) continue;
    std::vector<std::string> patterns;
    // The command is part of the pattern because the same option can differ between commands:
    // scan:--format and status:--format offer different choices.
    for (const std::string& name : option.names) patterns.push_back(command.name + ":" + name);
    arms += "      " + joined(patterns, "|") + ") COMPREPLY=(" + bashValues(kind, option.choices) +
            "); return ;;\n";
  }
  return arms;
}

// Collects three sets of case arms (option names, option values, operands) and sets them into a
// fixed script. The value arms run first and return, so the word after "--format" is never
// completed as an option or a path.
std::string bashScript(const std::vector<CommandDeclaration>& commands) {
  std::string options, values, operands;
  for (const CommandDeclaration& c : commands) {
    std::vector<std::string> names;
    for (const OptionDeclaration& o : c.options) names.insert(names.end(), o.names.begin(), o.names.end());
    // The program's own entry has an empty name and needs "" as its pattern, since a case arm
    // without a pattern is a syntax error.
    options +=
        "    " + (c.name.empty() ? std::string("\"\"") : c.name) + ") options=" + bashWords(names) + " ;;\n";
    values += bashValueArms(c);
    ValueKind operand = kindOf(c.operandName, c.operandChoices);
    // The empty name is skipped because the script has its own "" arm, which offers the command
    // names.
    if (!c.name.empty() && operand != ValueKind::None)
      operands += "    " + c.name + ") COMPREPLY=(" + bashValues(operand, c.operandChoices) + ") ;;\n";
  }
  // For "fscan scan --format=js" bash passes the words scan, --format, = and js; prev is then "=",
  // so the script steps back one more word and finds --format. Errors of compopt are dropped so
  // that the script goes on in a bash without it.
  return "# bash completion of fscan (fscan completions bash)\n"
         "_fscan() {\n"
         "  local IFS=$'\\n' cur=${COMP_WORDS[COMP_CWORD]} prev=\"\" command=\"\" options=\"\" i\n"
         "  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  # bash splits --option=value at the '=' into three words.\n"
         "  if [[ $cur == \"=\" ]]; then cur=\"\"; elif [[ $prev == \"=\" ]] && ((COMP_CWORD > 1)); then\n"
         "    prev=${COMP_WORDS[COMP_CWORD - 2]}\n"
         "  fi\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    case ${COMP_WORDS[i]} in\n"
         "      " +
         joined(commandNames(commands), "|") +
         ") command=${COMP_WORDS[i]}; break ;;\n"
         "    esac\n"
         "  done\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  case \"$command:$prev\" in\n" +
         values +
         "  esac\n"
         "  case $command in\n" +
         options +
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
         "    return\n"
         "  fi\n"
         "  case $command in\n"
         "    \"\") COMPREPLY=($(compgen -W " +
         bashWords(commandNames(commands)) + " -- \"$cur\")) ;;\n" + operands +
         "  esac\n"
         "}\n"
         "complete -F _fscan fscan\n";
}

// --- zsh -------------------------------------------------------------------------------------

// Help text as an _arguments description: brackets and colons escaped, in single quotes.
std::string zshDescription(const std::string& help) {
  std::string out;
  for (char c : help) {
    // An unescaped colon or bracket would end the description early. C:\a is written as C\:\\a, as
    // the backslash must be escaped too.
    if (c == '[' || c == ']' || c == ':' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string zshAction(ValueKind kind, const std::string& valueName, const std::vector<std::string>& choices) {
  switch (kind) {
    case ValueKind::Choice:
      return ":" + valueName + ":(" + joined(choices, " ") + ")";
    case ValueKind::Directory:
      return ":" + valueName + ":_files -/";
    case ValueKind::File:
      return ":" + valueName + ":_files";
    case ValueKind::Text:
      // The blank action makes zsh expect a value without offering matches; without any action
      // text the option would be taken for a flag.
      return ":" + valueName + ": ";
    default:
      return "";
  }
}

std::string zshArguments(const CommandDeclaration& command) {
  std::string lines;
  for (const OptionDeclaration& o : command.options) {
    ValueKind kind = kindOf(o.valueName, o.choices);
    // Each name gets a line of its own, so -q and --quiet are both offered. The leading * lets an
    // option be given again, as --include and --exclude may be.
    for (const std::string& name : o.names)
      lines += " \\\n    " + quoted("*" + name + "[" + zshDescription(o.help) + "]" +
                                        zshAction(kind, o.valueName, o.choices),
                                    false);
  }
  // With no option name after it, * stands for all remaining plain arguments, as in *:PATH:_files
  // -/ for scan.
  ValueKind operand = kindOf(command.operandName, command.operandChoices);
  if (operand != ValueKind::None)
    lines +=
        " \\\n    " + quoted("*" + zshAction(operand, command.operandName, command.operandChoices), false);
  return lines;
}

std::string zshScript(const std::vector<CommandDeclaration>& commands) {
  std::string described, arms, global;
  for (const CommandDeclaration& c : commands) {
    if (c.name.empty()) {
      // The prefix (- *) stops zsh from offering anything else once such an option is given. These
      // options go into the outer call, before a command is known.
      for (const OptionDeclaration& o : c.options)
        for (const std::string& name : o.names)
          global += " \\\n    " + quoted("(- *)" + name + "[" + zshDescription(o.help) + "]", false);
      continue;
    }
    // _describe splits each entry at its first unescaped colon into name and description, so
    // colons of the help text have to be escaped.
    described += "      " + quoted(c.name + ":" + zshDescription(c.help), false) + "\n";
    arms += "      " + c.name + ") _arguments" + zshArguments(c) + " ;;\n";
  }
  // The outer _arguments completes the first word as a command and hands the rest to the argument
  // state. There '*::' narrows the words to those from the command on, so the inner _arguments
  // sees the command as its own program name.
  return "#compdef fscan\n"
         "# zsh completion of fscan (fscan completions zsh)\n"
         "_fscan() {\n"
         "  local curcontext=$curcontext state line\n"
         "  local -a commands\n"
         "  _arguments -C" +
         global +
         " \\\n    '1: :->command' '*:: :->argument' && return\n"
         "  case $state in\n"
         "    command)\n"
         "      commands=(\n" +
         described +
         "      )\n"
         "      _describe command commands ;;\n"
         "    argument)\n"
         "      case $line[1] in\n" +
         arms +
         "      esac ;;\n"
         "  esac\n"
         "}\n"
         "_fscan \"$@\"\n";
}

// --- fish ------------------------------------------------------------------------------------

std::string fishOption(const std::string& condition, const OptionDeclaration& o) {
  std::string line = "complete -c fscan -n " + quoted(condition, true);
  // fish takes names without dashes: -q and --quiet become -s q and -l quiet on one line.
  for (const std::string& name : o.names)
    line += name.compare(0, 2, "--") == 0 ? " -l " + name.substr(2) : " -s " + name.substr(1);
  // -x demands a value and keeps file names out. File uses -r -F instead, which turns file names
  // back on against the script's general -f.
  switch (kindOf(o.valueName, o.choices)) {
    case ValueKind::Choice:
      line += " -x -a " + quoted(joined(o.choices, " "), true);
      break;
    case ValueKind::Directory:
      line += " -x -a '(__fish_complete_directories)'";
      break;
    case ValueKind::File:
      line += " -r -F";
      break;
    case ValueKind::Text:
      line += " -x";
      break;
    case ValueKind::None:
      break;
  }
  return line + " -d " + quoted(o.help, true) + "\n";
}

// The opening "complete -c fscan -f" turns file names off everywhere, so each place that wants
// paths must ask for them.
std::string fishScript(const std::vector<CommandDeclaration>& commands) {
  std::string text = "# fish completion of fscan (fscan completions fish)\ncomplete -c fscan -f\n";
  for (const CommandDeclaration& c : commands) {
    // Limits the program's own options to the time before a command is typed, and each command's
    // options to the time after it.
    std::string condition =
        c.name.empty() ? "__fish_use_subcommand" : "__fish_seen_subcommand_from " + c.name;
    if (!c.name.empty())
      text +=
          "complete -c fscan -n __fish_use_subcommand -a " + c.name + " -d " + quoted(c.help, true) + "\n";
    for (const OptionDeclaration& o : c.options) text += fishOption(condition, o);
    // Only directories and choices get a line; a command without an operand then offers nothing
    // but its options.
    ValueKind operand = kindOf(c.operandName, c.operandChoices);
    if (operand == ValueKind::Directory)
      text += "complete -c fscan -n " + quoted(condition, true) + " -a '(__fish_complete_directories)'\n";
    else if (operand == ValueKind::Choice)
      text += "complete -c fscan -n " + quoted(condition, true) + " -a " +
              quoted(joined(c.operandChoices, " "), true) + "\n";
  }
  return text;
}

}  // namespace

// The comparison is exact, and a shell not named here yields an empty script instead of an error.
std::string completionScript(const std::string& shell, const std::vector<CommandDeclaration>& commands) {
  if (shell == "bash") return bashScript(commands);
  if (shell == "zsh") return zshScript(commands);
  if (shell == "fish") return fishScript(commands);
  return std::string();
}
