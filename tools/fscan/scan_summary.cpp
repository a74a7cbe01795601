// The closing summary line.
#include "scan_summary.h"

#include <cstdio>

#include "status_report.h"

namespace {

// Builds the sentence that closes a scan. summaryText chooses the source wording from the root
// counts in LogFacts: cachePart when no root was scanned, scanPart when none came from the cache,
// both joined otherwise. It then adds the elapsed time and, when fewer files were printed than
// reported, the printed count.
std::string plural(uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string scanPart(const LogFacts& facts) {
  std::string part = "a scan";
  if (facts.haveBuildSummary)
    part += " of " + plural(facts.filesScanned, "file", "files") + " in " +
            plural(facts.directoriesScanned, "directory", "directories");
  return part + ", just built";
}

// "the cache", with the age of what it answered when the provider said it.
std::string cachePart(const LogFacts& facts, int64_t now) {
  // Zero means no build time is known; going on would count the age from the epoch.
  if (facts.oldestCachedBuild == 0) return "the cache";
  int64_t age = now - int64_t(facts.oldestCachedBuild);
  // A build time later than now gives a negative age, which is raised to 0 and reads "just now".
  return std::string("the cache, ") + (facts.rootsFromCache > 1 ? "the oldest " : "") + "built " +
         builtAgoText(age < 0 ? 0 : age);
}

}  // namespace

std::string builtAgoText(int64_t seconds) {
  return seconds <= 0 ? "just now" : ageText(seconds) + " ago";
}

std::string summaryText(const FileCounts& files, const LogFacts& facts, double elapsedSeconds, int64_t now) {
  std::string source;
  if (facts.rootsScanned == 0)
    source = "from " + cachePart(facts, now);
  else if (facts.rootsFromCache == 0)
    source = "from " + scanPart(facts);
  else
    source = "from " + cachePart(facts, now) + ", and " + scanPart(facts);
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.2f s", elapsedSeconds);
  // A comma inside the source phrase calls for another before the time: "from the cache in 0.05
  // s", but "from the cache, built 3 h ago, in 0.05 s".
  std::string text = plural(files.reported, "file", "files") + " reported " + source +
                     (source.find(',') != std::string::npos ? ", in " : " in ") + seconds;
  if (files.printed < files.reported) text += ", " + std::to_string(files.printed) + " printed (--limit)";
  return text;
}
