// "fscan update": builds the given trees again now, whatever their age (all the cache's trees
// when no path is given), through a scan whose maximum age is 0 and whose answer is not printed.
#include <string>
#include <vector>

#include "cache_home.h"
#include "commands.h"
#include "platform/arguments.h"
#include "survey/cache_folder_name.h"
#include "survey/cache_survey.h"

namespace {

// The trees the plain cache holds, in the provider's Windows form as argument text; false with
// *error when the cache cannot be surveyed.
bool cachedTrees(const ScanOptions& o, std::vector<PathArgument>* trees, std::string* error) {
  IniFsConfig config;
  std::u16string home;
  if (!loadFscanConfig(o, &config, error) || !chooseCacheHome(o, config, /*create=*/false, &home, error))
    return false;
  std::u16string folder = cacheFolderBelow(cacheHomeFor(home, false), configuredGlobalCache(config));
  CacheSurvey survey = surveyCache(folder.c_str(), u"fsc_dir", u"fsc_fil", o.timeoutMs);
  if (survey.state == CacheState::InUse) {
    *error = "busy: another process holds the cache; try again later";
    return false;
  }
  if (survey.state == CacheState::Refused) {
    *error = survey.reason;
    return false;
  }
  for (const CachedTree& tree : survey.trees) {
    std::string text;
    // A tree inside another is built with it.
    if (!tree.nested && argumentFromWide(tree.path, &text)) trees->push_back(PathArgument{text, true});
  }
  return true;
}

}  // namespace

int runUpdateCommand(const ScanOptions& options, const char* argv0) {
  ScanOptions o = options;
  if (o.includes.empty()) {
    std::string error;
    if (!cachedTrees(o, &o.includes, &error)) {
      reportLine(error);
      return error.rfind("busy", 0) == 0 ? FSCAN_EXIT_BUSY : FSCAN_EXIT_FAILURE;
    }
    if (o.includes.empty()) {
      if (!o.quiet) reportLine("the cache holds no trees: nothing to update");
      return FSCAN_EXIT_SUCCESS;
    }
  }
  // A tree built in this very second is not built again: the provider takes it as up to date
  // for a maximum age of 0.
  o.maxAgeSeconds = 0;
  o.count = true;
  return runScanCommand(o, argv0);
}
