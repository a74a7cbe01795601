// fscan's manual as text (what --help-all prints), laid out for help2man, from which the build
// makes the man page fscan.1: the usage of every command (SYNOPSIS), the description, the
// program's own options (OPTIONS), each command with its options and notes (COMMANDS, one
// sub-section each), the exit status of every command (EXIT STATUS), the environment, the files
// and examples. help2man takes a line "Options:", "Environment:", "Files:" or "Examples:", and
// "*Name*", as the start of a section, and a line ending in ':' over an indented one as a
// sub-section; nothing else in the text may look like either.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

// The manual of app, whose commands' help each closes with an "Exit status:" paragraph or none.
std::string manualText(const CLI::App& app);
