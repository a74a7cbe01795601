// "fscan status": where the caches are and what they hold, read without changing them.
#include <string>
#include <vector>

#include "cache_home.h"
#include "commands.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "status_report.h"
#include "survey/cache_folder_name.h"
#include "survey/cache_survey.h"

// Finds the cache home from the options and configuration without creating it, surveys the plain
// and then the checksum cache, and prints both in one report. Failures before the report go
// through reportLine and end the command with nothing on standard output. The surveyed states then
// decide the exit code.
int runStatusCommand(const ScanOptions& o) {
  IniFsConfig config;
  std::u16string home;
  std::string error;
  if (!loadFscanConfig(o, &config, &error) || !chooseCacheHome(o, config, /*create=*/false, &home, &error)) {
    reportLine(error);
    return FSCAN_EXIT_FAILURE;
  }
  bool global = configuredGlobalCache(config);
  std::vector<SurveyedCache> caches;
  for (bool checksums : {false, true}) {
    std::u16string folder = cacheFolderBelow(cacheHomeFor(home, checksums), global);
    if (folder.empty()) {
      reportLine("the cache folder below the cache directory cannot be named (no user name?)");
      return FSCAN_EXIT_FAILURE;
    }
    caches.push_back(SurveyedCache{checksums ? "checksums" : "plain",
                                   surveyCache(folder.c_str(), u"fsc_dir", u"fsc_fil", o.timeoutMs)});
  }
  int64_t now = currentPlatform().calendarSeconds();
  std::string text = o.statusFormat == StatusFormat::Json
                         ? statusJson(caches, now)
                         : statusText(caches, now, /*escape=*/standardOutputIsTerminal());
  // Output may sit in the stdio buffer, so a full disk can show only at the flush; without it the
  // command could report success for lost text.
  if (writeStandardText(stdout, text.data(), text.size()) != text.size() || std::fflush(stdout) != 0) {
    reportLine("cannot write the output");
    return FSCAN_EXIT_FAILURE;
  }
  // Checked after printing, so the report appears even when the command fails. Missing, in-use and
  // interrupted caches still count as success.
  for (const SurveyedCache& cache : caches)
    if (cache.survey.state == CacheState::Damaged || cache.survey.state == CacheState::Refused)
      return FSCAN_EXIT_FAILURE;
  return FSCAN_EXIT_SUCCESS;
}
