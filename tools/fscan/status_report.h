// What "fscan status" prints for the caches it surveyed: a few lines for a person, or one JSON
// object for a script.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "survey/cache_survey.h"

// One surveyed cache and what it is for.
struct SurveyedCache {
  std::string kind;  // "plain" (the scans' cache) or "checksums" (that of --checksums)
  CacheSurvey survey;
};

// The text form, for example
//   cache: /home/a/.cache/fscan/__a
//     state: ready
//     on disk: 1.2 MiB in 14 files
//     trees: 2 (5 files, 4 directories)
//       /home/a/docs  3 files, 2 directories, built 5 min ago
//       /home/a/src  2 files, 2 directories, not complete (the next scan builds it again),
//         1 directory not listed                                            (on one line)
// paths in the machine's own form; the count of the "trees" line holds each row once (a nested
// tree's rows are its holder's); now is the calendar time the ages are counted from. With
// escape (a terminal) the paths and reasons are shown as terminalText shows them.
std::string statusText(const std::vector<SurveyedCache>& caches, int64_t now, bool escape);

// The JSON form: {"version": ..., "caches": [{"kind", "folder", "state", ["reason",]
// "bytes_on_disk", "files_on_disk", "trees": [{"path", "built", "complete", "nested",
// "age_seconds", "files", "directories", "unlisted_directories", "long_paths"}]}]}, with a line
// break after it. A tree whose last build could not read everything is not complete: built 0,
// age_seconds null. A nested tree lies inside another of the list, whose counts include its own.
// A path that is not UTF-8 comes with its bytes in a "_bytes" member (json_text.h).
std::string statusJson(const std::vector<SurveyedCache>& caches, int64_t now);

// Bytes for a person: "512 bytes", "1.5 KiB", "12.3 MiB", "2.0 GiB".
std::string bytesText(uint64_t bytes);

// An age for a person: "12 s", "5 min", "3 h", "2 days".
std::string ageText(int64_t seconds);
