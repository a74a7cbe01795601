// "fscan update": builds the given trees again now, whatever their age (all the cache's trees
// when no path is given), through a scan whose maximum age is 0 and whose answer is not printed.
#include <string>
#include <vector>

#include "commands.h"
#include "plain_cache_survey.h"
#include "platform/arguments.h"

namespace {

// The trees the plain cache holds but those inside another (built with it), in the provider's
// Windows form as argument text.
std::vector<PathArgument> outermostTrees(const CacheSurvey& survey) {
  std::vector<PathArgument> trees;
  for (const CachedTree& tree : survey.trees) {
    std::string text;
    if (!tree.nested && argumentFromWide(tree.path, &text)) trees.push_back(PathArgument{text, true});
  }
  return trees;
}

}  // namespace

int runUpdateCommand(const ScanOptions& options, const char* argv0) {
  ScanOptions o = options;
  if (o.includes.empty()) {
    CacheSurvey survey;
    std::string error;
    int status = FSCAN_EXIT_SUCCESS;
    if (!surveyPlainCache(o, &survey, &error, &status)) {
      reportLine(error);
      return status;
    }
    o.includes = outermostTrees(survey);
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
