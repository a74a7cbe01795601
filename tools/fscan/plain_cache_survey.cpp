// Surveying the plain cache for update and forget.
#include "plain_cache_survey.h"

#include "cache_home.h"
#include "commands.h"
#include "refusal_text.h"
#include "survey/cache_folder_name.h"

// Works in steps that each need the one before: configuration, cache home, folder name, survey.
// *status is preset to failure and only the busy case changes it, so it means something only when
// the result is false.
bool surveyPlainCache(const ScanOptions& o, CacheSurvey* survey, std::string* error, int* status) {
  IniFsConfig config;
  std::u16string home;
  *status = FSCAN_EXIT_FAILURE;
  if (!loadFscanConfig(o, &config, error) || !chooseCacheHome(o, config, /*create=*/false, &home, error))
    return false;
  std::u16string folder = cacheFolderBelow(cacheHomeFor(home, false), configuredGlobalCache(config));
  if (folder.empty()) {
    *error = "the cache folder below the cache directory cannot be named (no user name?)";
    return false;
  }
  *survey = surveyCache(folder.c_str(), u"fsc_dir", u"fsc_fil", o.timeoutMs);
  // *survey is already filled here, so a caller refused below still receives it.
  switch (survey->state) {
    case CacheState::InUse:
      *error = "busy: another process holds the cache; try again later";
      *status = FSCAN_EXIT_BUSY;
      return false;
    case CacheState::Refused:
      *error = printedRefusal(survey->reason, o.windowsPaths);
      return false;
    case CacheState::Damaged:
      *error = "the cache is damaged (" + survey->reason + "); the next scan builds it again";
      return false;
    // Every state not named above counts as success, a state added later included.
    default:
      return true;
  }
}
