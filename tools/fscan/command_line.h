// The command line of fscan: "fscan scan [options]", "fscan reset [options]",
// "fscan shutdown [options]", parsed with CLI11.
#pragma once

#include <string>

#include "scan_options.h"

// How parsing ended.
enum class ParseOutcome {
  Run,   // *options holds the command to run
  Help,  // *message holds the help text asked for (print on stdout, exit 0)
  Error  // *message holds a one-line error naming the argument (print on stderr, exit 1)
};

// Parses argv into *options. Never throws.
ParseOutcome parseCommandLine(int argc, const char* const* argv, ScanOptions* options, std::string* message);
