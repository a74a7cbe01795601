// The command line of fscan: "fscan scan [options] [PATH]...", "fscan status [options]",
// "fscan reset [options]", "fscan shutdown [options]", "fscan completions SHELL" and
// "fscan --version", parsed with CLI11.
#pragma once

#include <string>

#include "scan_options.h"

// How parsing ended.
enum class ParseOutcome {
  Run,   // *options holds the command to run
  Help,  // *message holds the text asked for: a help text, the version or a completion script
         // (print on stdout, exit 0)
  Error  // *message holds a one-line error naming the argument (print on stderr, exit 1)
};

// Parses argv (UTF-8 on Windows, see platform/arguments.h) into *options. Never throws.
ParseOutcome parseCommandLine(int argc, const char* const* argv, ScanOptions* options, std::string* message);
