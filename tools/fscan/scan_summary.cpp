// The closing summary line.
#include "scan_summary.h"

#include <cstdio>

namespace {

// Words the closing line: summaryText chooses the source from the two root counters, scanPart
// describes the scan, and plural writes each count, with 0 taking the plural form.
std::string plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string scanPart(const LogFacts& facts) {
  // Without a build summary the scan is named without counts.
  if (!facts.haveBuildSummary) return "a scan";
  return "a scan of " + plural(facts.filesScanned, "file", "files") + " in " +
         plural(facts.directoriesScanned, "directory", "directories");
}

}  // namespace

std::string summaryText(const FileCounts& files, const LogFacts& facts, double elapsedSeconds) {
  std::string source;
  // With 2 roots scanned and 3 from the cache, both tests fail and both sources are named.
  if (facts.rootsScanned == 0)
    source = "from the cache";
  else if (facts.rootsFromCache == 0)
    source = "from " + scanPart(facts);
  else
    source = "from the cache and " + scanPart(facts);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f s", elapsedSeconds);
  std::string text = plural(files.reported, "file", "files") + " reported " + source + " in " + seconds;
  if (files.printed < files.reported) text += ", " + std::to_string(files.printed) + " printed (--limit)";
  return text;
}
