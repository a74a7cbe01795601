// The query driver's operator messages about what the walks of a query's roots could not see
// (walk/walk_report.h). They are written at traceMIN with every answer of a query
// whose roots have something to report, whether the roots were scanned now or answered from the
// cache, so that a host's operator and a host that reads the log both learn of it; the first
// "%s::%s" is the cache object's name and the driver's. fscan reads them with these formats.
//
// Per kind with a count that is not 0: the count message, then one path message per kept path.
#pragma once

constexpr const char* kUnlistedDirectoriesMessage =
    "IMPORTANT: %s::%s - %u directories could not be listed; files in them are missing from the answer.";
constexpr const char* kUnlistedDirectoryMessage = "IMPORTANT: %s::%s - directory not listed: '%S'";
constexpr const char* kLongPathsMessage =
    "IMPORTANT: %s::%s - %u paths longer than 259 characters were left out of the answer.";
constexpr const char* kLongPathMessage = "IMPORTANT: %s::%s - path left out for its length: '%S'";
