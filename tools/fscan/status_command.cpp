// "fscan status": where the caches are and what they hold, read without changing them.
#include <string>
#include <vector>

#include "cache/cache_survey.h"
#include "cache_home.h"
#include "commands.h"
#include "host/zytm.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "provider/provider_settings.h"
#include "provider/user_cache_dir.h"
#include "status_report.h"

namespace {

// The cache folder the provider uses below home: home itself in global mode, else the calling
// user's folder below it (named, not made).
std::u16string cacheFolderOf(const std::u16string& home, bool globalCache) {
  if (globalCache) return home;
  char16_t* folder = getUserCacheDir(home.c_str(), nullptr, /*create=*/false);
  std::u16string path = folder != nullptr ? folder : std::u16string();
  zytm_free(folder);
  return path;
}

}  // namespace

int runStatusCommand(const ScanOptions& o) {
  IniFsConfig config;
  std::u16string home;
  std::string error;
  if (!loadFscanConfig(o, &config, &error) || !chooseCacheHome(o, config, /*create=*/false, &home, &error)) {
    reportLine(error);
    return FSCAN_EXIT_FAILURE;
  }
  bool global = providerGlobalCache(config.object());
  std::vector<SurveyedCache> caches;
  for (bool checksums : {false, true}) {
    std::u16string folder = cacheFolderOf(cacheHomeFor(home, checksums), global);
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
  if (writeStandardText(stdout, text.data(), text.size()) != text.size() || std::fflush(stdout) != 0) {
    reportLine("cannot write the output");
    return FSCAN_EXIT_FAILURE;
  }
  for (const SurveyedCache& cache : caches)
    if (cache.survey.state == CacheState::Damaged || cache.survey.state == CacheState::Refused)
      return FSCAN_EXIT_FAILURE;
  return FSCAN_EXIT_SUCCESS;
}
