// The commands and options of fscan as data, read from the command line's own declarations, so
// that the shell completions are made from the same definitions the parser uses.
#pragma once

#include <string>
#include <vector>

struct OptionDeclaration {
  std::vector<std::string> names;    // "--format", "-q", ...
  std::string valueName;             // empty for a flag; otherwise "PATH", "DIR", "FILE", ...
  std::vector<std::string> choices;  // the values the option takes, when they are few
  std::string help;
};

struct CommandDeclaration {
  std::string name;  // "scan", ...; empty for the program's own options
  std::string help;
  std::vector<OptionDeclaration> options;
  std::string operandName;  // what the command's plain arguments are ("PATH"); empty: none
  std::vector<std::string> operandChoices;
};

// The program's own options first (name empty), then every command in the order of the help.
std::vector<CommandDeclaration> commandDeclarations();
