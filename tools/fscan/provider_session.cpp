// Configuration, cache home and provider creation for one run of fscan.
#include "provider_session.h"

#include <string>

#include "cache_home.h"
#include "default_threads.h"
#include "host/abi/fsprovider_calls.h"
#include "host/fsprovider.h"
#include "host/provider_keys.h"
#include "host/standin/zytcfg/key_store.h"
#include "host/zytcfg.h"
#include "path_text.h"
#include "platform/arguments.h"
#include "platform/platform.h"

namespace {

std::string narrowOf(const std::u16string& wide) {
  std::string narrow;
  return currentPlatform().toNarrow(wide.c_str(), &narrow) ? narrow : std::string();
}

}  // namespace

ProviderSession::~ProviderSession() {
  close();
}

void ProviderSession::close() {
  if (provider_ != nullptr) providerDelete(provider_);  // slot 0 runs in the provider library
  provider_ = nullptr;
}

bool ProviderSession::checksumHomeExists(const ScanOptions& options, std::string* error) {
  IniFsConfig config;
  std::u16string home;
  if (!loadFscanConfig(options, &config, error) || !chooseCacheHome(options, config, true, &home, error))
    return false;
  std::u16string sums = cacheHomeFor(home, true);
  FsFileStatus status;
  return currentPlatform().fileStatus(sums.c_str(), &status);
}

bool ProviderSession::open(const ScanOptions& options, const char* argv0, bool checksums,
                           std::string* error) {
  std::u16string home;
  if (!loadFscanConfig(options, &config_, error) || !chooseCacheHome(options, config_, true, &home, error))
    return false;
  home = cacheHomeFor(home, checksums);
  std::string narrowHome = narrowOf(home);
  // Messages name it as fscan prints every path: in the machine's own form unless asked otherwise.
  home_ = printedPath(home, std::u16string(), options.windowsPaths);
  if (narrowHome.empty()) {
    *error = "the cache directory '" + home_ + "' cannot be written in the system's code page";
    return false;
  }
  config_.set(PROVIDER_SECTION, PROVIDER_HOME_KEY, narrowHome.c_str());
  // The scan lists the directories it enters in a log beside the cache, not in a drive's root.
  if (ZytCfg::getKey("common_trace_path").length() == 0) hostKeysSet("common_trace_path", narrowHome.c_str());
  // A stale tree is refreshed in place unless the user asks for the full build.
  config_.set(PROVIDER_SECTION, PROVIDER_REFRESH_IN_PLACE_KEY, options.rebuild ? "false" : "true");
  // The provider uses the calling thread alone unless told otherwise; fscan gives it threads of
  // its own (one per processor, up to a bound: default_threads.h) unless --threads or the
  // configuration says how many.
  if (options.threads != 0)
    config_.set(PROVIDER_SECTION, PROVIDER_THREADS_KEY, std::to_string(options.threads).c_str());
  else if (!config_.hasKey(PROVIDER_SECTION, PROVIDER_THREADS_KEY))
    config_.set(PROVIDER_SECTION, PROVIDER_THREADS_KEY, std::to_string(fscanDefaultThreads()).c_str());
  if (checksums && config_.hostOptions() != nullptr) config_.hostOptions()->options |= FS_OPTION_CHECKSUMS;

  std::string library = defaultProviderLibrary(argv0);
  if (!options.providerLibrary.empty() && !argumentToSystemNarrow(options.providerLibrary, &library)) {
    *error = "cannot load the provider library '" + options.providerLibrary +
             "': its name cannot be written in the system's code page";
    return false;
  }
  if (!library_.load(library, error)) return false;
  provider_ = library_.createProvider(config_.object());
  if (provider_ == nullptr) {
    *error = "the provider could not place its cache below '" + home_ + "'";
    return false;
  }
  return true;
}
