// What the user asked fscan to do: the command and its options, as the command line gives them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class FscanCommand { Scan, Reset, Shutdown };

enum class OutputFormat { Table, Csv, Json, JsonLines };

// Defaults a user expects from a first run: a minute for the whole query (lock wait and build),
// and a cached tree is trusted for a day.
constexpr uint32_t DEFAULT_TIMEOUT_MS = 60000;
constexpr uint32_t DEFAULT_MAX_AGE_SECONDS = 86400;

// One include or exclude path as typed, with its recursive flag.
struct PathArgument {
  std::string text;
  bool recursive = true;
};

struct ScanOptions {
  FscanCommand command = FscanCommand::Scan;
  std::vector<PathArgument> includes;  // empty: the current directory
  std::vector<PathArgument> excludes;
  std::string criteria;  // empty: every file
  std::vector<std::string> fileSystemIncludes;
  std::vector<std::string> fileSystemExcludes;
  bool caseSensitive = false;
  uint32_t maxAgeSeconds = DEFAULT_MAX_AGE_SECONDS;
  uint32_t timeoutMs = DEFAULT_TIMEOUT_MS;
  bool checksums = false;
  uint32_t cpuShare = 100;      // percent of one processor the scan may use; 100: no throttle
  bool rebuild = false;         // a stale tree is built again in full, not refreshed in place
  uint32_t threads = 0;         // threads that list directories in a build; 0: the configuration's
  std::string configFile;       // empty: none
  std::string cacheDir;         // empty: the user's cache directory
  std::string providerLibrary;  // empty: the provider built beside fscan
  bool windowsPaths = false;
  bool quiet = false;
  OutputFormat format = OutputFormat::Table;
};
