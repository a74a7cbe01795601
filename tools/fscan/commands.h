// The commands of fscan; each answers the process's exit status (0 success, 1 failure, 2 busy)
// and writes its own messages.
#pragma once

#include "scan_options.h"

// Exit statuses, as the provider's answers map to them.
constexpr int FSCAN_EXIT_SUCCESS = 0;
constexpr int FSCAN_EXIT_FAILURE = 1;
constexpr int FSCAN_EXIT_BUSY = 2;
// Everything that could be read was printed, but not everything could be read (directories that
// could not be listed, paths too long): warnings say what. The value of a failure, as find(1)
// answers after printing all it could, so that a script does not take a partial list for a
// whole one.
constexpr int FSCAN_EXIT_INCOMPLETE = 1;
// Stopped by Ctrl-C (or SIGTERM) before the answer was done: the status a shell gives a program
// that SIGINT ended (128 + 2), after the cache was closed as usual.
constexpr int FSCAN_EXIT_INTERRUPTED = 130;

// "fscan scan": the files of the query on stdout in the chosen format; warnings, progress (on a
// terminal), the closing summary and errors on stderr.
int runScanCommand(const ScanOptions& options, const char* argv0);

// "fscan status": where the plain and the checksum cache are, the trees each holds, their size
// on disk and whether a process uses them or a use was interrupted; nothing is changed. 1 when
// a cache is damaged or refused, else 0.
int runStatusCommand(const ScanOptions& options);

// "fscan update [PATH]...": builds the trees again now (every tree of the cache without a path)
// and prints the closing summary only; the exit status is the scan's.
int runUpdateCommand(const ScanOptions& options, const char* argv0);

// "fscan forget PATH...": drops each tree (which the cache must hold) through the provider, so
// that the next scan of it builds it again. 1 when a PATH is no tree of the cache.
int runForgetCommand(const ScanOptions& options, const char* argv0);

// "fscan reset" / "fscan shutdown": discards the cache (and the checksum cache when there is
// one) through the provider's reset or shutdown.
int runDiscardCommand(const ScanOptions& options, const char* argv0);

// Writes "fscan: " + text + a line break on stderr; on a terminal with the control characters
// of text escaped (terminalText), as a name in a message could hold any.
void reportLine(const std::string& text);
// reportLine("warning: " + text).
void reportWarning(const std::string& text);
