// What the user asked fscan to do: the command and its options, as the command line gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FscanCommand { Scan, Status, Update, Forget, Reset, Shutdown };

// Paths: one path per line (or NUL-terminated with -0), for scripts.
enum class OutputFormat { Table, Paths, Csv, Json, JsonLines };

// --color: auto colours on a terminal unless NO_COLOR is set (and not empty).
enum class ColorChoice { Auto, Always, Never };

// The form of "fscan status".
enum class StatusFormat { Text, Json };

// Defaults a user expects from a first run: a minute for the whole query (lock wait and build),
// and a cached tree is trusted for a day. "fscan status" waits a second at most for a cache that
// another process holds: it reports that the cache is in use rather than waiting for a build.
constexpr uint32_t DEFAULT_TIMEOUT_MS = 60000;
constexpr uint32_t DEFAULT_MAX_AGE_SECONDS = 86400;
constexpr uint32_t DEFAULT_STATUS_TIMEOUT_MS = 1000;

// One include or exclude path as typed, with its recursive flag.
struct PathArgument {
  std::string text;
  bool recursive = true;
};

// Arguments are UTF-8 text on Windows (taken from the wide command line) and the bytes of the
// command line natively (platform/arguments.h).
struct ScanOptions {
  FscanCommand command = FscanCommand::Scan;
  std::vector<PathArgument> includes;  // empty: the current directory
  std::vector<PathArgument> excludes;
  std::string criteria;                 // empty: every file
  std::vector<std::string> names;       // --name: file name patterns, any of which may match
  std::vector<std::string> extensions;  // --ext: extensions without the dot, any of which may match
  bool haveMinSize = false, haveMaxSize = false;
  uint64_t minSize = 0, maxSize = 0;  // bytes, both bounds included
  std::vector<std::string> fileSystemIncludes;
  std::vector<std::string> fileSystemExcludes;
  bool caseSensitive = false;
  uint32_t maxAgeSeconds = DEFAULT_MAX_AGE_SECONDS;
  uint32_t timeoutMs = DEFAULT_TIMEOUT_MS;
  bool checksums = false;
  uint32_t cpuShare = 100;  // percent of one processor the scan may use; 100: no throttle
  bool rebuild = false;     // a stale tree is built again in full, not refreshed in place
  uint32_t threads =
      0;  // threads that list directories in a build; 0: the configuration's, else fscanDefaultThreads()
  std::string configFile;       // empty: none
  std::string cacheDir;         // empty: the user's cache directory
  std::string providerLibrary;  // empty: the provider built beside fscan
  bool windowsPaths = false;
  bool quiet = false;
  OutputFormat format = OutputFormat::Table;
  bool formatChosen = false;  // --format given; otherwise table on a terminal, paths elsewhere
  bool print0 = false;        // -0: paths, each followed by NUL instead of a line break
  bool count = false;         // --count: the number of files only
  uint64_t limit = 0;         // --limit: at most this many files printed; 0: no limit
  ColorChoice color = ColorChoice::Auto;
  StatusFormat statusFormat = StatusFormat::Text;
};
