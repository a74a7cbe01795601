// The completion scripts of bash, zsh and fish for fscan, made from the command line's own
// declarations (command_declarations.h): commands, their options, the values of options that
// take a few (--format, --color), directories for paths and files for files.
#pragma once

#include <string>
#include <vector>

#include "command_declarations.h"

// The script for shell ("bash", "zsh" or "fish"); empty for any other name.
std::string completionScript(const std::string& shell, const std::vector<CommandDeclaration>& commands);
