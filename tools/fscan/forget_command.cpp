// "fscan forget PATH...": drops trees from the cache through the provider, so that the next scan
// of each builds it again. Each PATH must be a tree the cache holds (as status lists them).
#include <string>
#include <vector>

#include "commands.h"
#include "host/abi/fsprovider_calls.h"
#include "host/fsprovider.h"
#include "host/provider_operations.h"
#include "log_watch.h"
#include "plain_cache_survey.h"
#include "provider_session.h"
#include "query_paths.h"

namespace {

const CachedTree* treeNamed(const CacheSurvey& survey, const std::u16string& spec) {
  for (const CachedTree& tree : survey.trees)
    if (tree.path == spec) return &tree;
  return nullptr;
}

// Asks the provider of session to drop tree; the exit status, with what happened reported.
int forgetOne(ProviderSession& session, const LogWatch& watch, const CachedTree& tree,
              const std::string& typed, uint32_t timeoutMs) {
  FsForgetTreeRequest request;
  request.timeoutMs = timeoutMs;
  request.path = tree.path.c_str();
  request.keepRows = tree.nested ? 1 : 0;
  int answer = providerAuxOperation(session.provider(), FS_AUX_FORGET_TREE, &request);
  if (answer == FS_PROVIDER_BUSY) {
    reportLine("busy: another process holds the cache in '" + session.home() + "'; try again later");
    return FSCAN_EXIT_BUSY;
  }
  if (answer != FS_PROVIDER_SUCCESS || request.found == 0) {
    reportLine("the tree '" + typed + "' could not be dropped" +
               (watch.facts().lastFailure.empty() ? "" : ": " + watch.facts().lastFailure));
    return FSCAN_EXIT_FAILURE;
  }
  reportLine("dropped the tree '" + typed + "' (" + std::to_string(tree.files) +
             (tree.files == 1 ? " file" : " files") + "); the next scan of it builds it again");
  return FSCAN_EXIT_SUCCESS;
}

}  // namespace

int runForgetCommand(const ScanOptions& o, const char* argv0) {
  CacheSurvey survey;
  std::string error;
  int status = FSCAN_EXIT_SUCCESS;
  if (!surveyPlainCache(o, &survey, &error, &status)) {
    reportLine(error);
    return status;
  }
  std::vector<std::pair<const CachedTree*, std::string>> trees;
  for (const PathArgument& path : o.includes) {
    std::u16string spec;
    const CachedTree* tree = querySpecOf(path.text, &spec) ? treeNamed(survey, spec) : nullptr;
    if (tree == nullptr) {
      reportLine("'" + path.text + "' is not a tree of the cache (fscan status lists them)");
      return FSCAN_EXIT_FAILURE;
    }
    trees.emplace_back(tree, path.text);
  }
  LogWatch watch(nullptr);
  ProviderSession session;
  if (!session.open(o, argv0, /*checksums=*/false, &error)) {
    reportLine(error);
    return FSCAN_EXIT_FAILURE;
  }
  for (const auto& tree : trees) {
    int one = forgetOne(session, watch, *tree.first, tree.second, o.timeoutMs);
    if (one != FSCAN_EXIT_SUCCESS) return one;
  }
  return FSCAN_EXIT_SUCCESS;
}
