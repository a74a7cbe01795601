// The closing line fscan writes on stderr after a scan: how many files were reported, whether
// they came from the cache or from a scan of the file system, how old the answer is, and how
// long it took.
#pragma once

#include <cstdint>
#include <string>

#include "log_watch.h"

// The files the provider reported, and how many of them were printed (fewer under --limit).
struct FileCounts {
  uint64_t reported = 0;
  uint64_t printed = 0;
};

// For example "42 files reported from the cache, built 3 h ago, in 0.05 s" or "42 files
// reported from a scan of 1000 files in 200 directories, just built, in 1.52 s"; with ", 10
// printed (--limit)" after it when fewer were printed. A query in which no root was scanned
// counts as answered from the cache; of several roots from the cache the oldest gives the age
// ("the oldest built 2 days ago"). now: the calendar second the answer was given.
std::string summaryText(const FileCounts& files, const LogFacts& facts, double elapsedSeconds, int64_t now);

// "just now", "42 s", "3 min", "5 h" or "2 days" ago, for a build seconds old.
std::string builtAgoText(int64_t seconds);
