// The closing line fscan writes on stderr after a scan: how many files were reported, whether
// they came from the cache or from a scan of the file system, and how long it took.
#pragma once

#include <cstdint>
#include <string>

#include "log_watch.h"

// For example "42 files reported from the cache in 0.05 s" or "42 files reported from a scan
// of 1000 files in 200 directories in 1.52 s". A query in which no root was
// scanned counts as answered from the cache.
std::string summaryText(uint64_t filesReported, const LogFacts& facts, double elapsedSeconds);
