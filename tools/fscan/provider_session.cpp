// Configuration, cache home and provider creation for one run of fscan.
#include "provider_session.h"

#include <string>

#include "cache_home.h"
#include "host/fsprovider.h"
#include "host/provider_keys.h"
#include "host/zytcfg.h"
#include "platform/platform.h"

namespace {

std::string narrowOf(const std::u16string& wide) {
  std::string narrow;
  return currentPlatform().toNarrow(wide.c_str(), &narrow) ? narrow : std::string();
}

// The cache home in Windows form: --cache-dir (created), else the configuration's own "home"
// as the provider would read it, else the default (created).
bool chooseHome(const ScanOptions& options, const IniFsConfig& config, std::u16string* home,
                std::string* error) {
  if (options.cacheDir.empty() && config.hasKey(PROVIDER_SECTION, PROVIDER_HOME_KEY)) {
    std::string configured = config.getValue(PROVIDER_SECTION, PROVIDER_HOME_KEY, "");
    if (!currentPlatform().toWide(configured.c_str(), home) || home->empty()) {
      *error = "the configured home '" + configured + "' cannot be used";
      return false;
    }
    return true;
  }
  std::string dir = options.cacheDir.empty() ? defaultCacheHome() : options.cacheDir;
  if (dir.empty()) {
    *error = "no cache directory: set HOME or XDG_CACHE_HOME, or give --cache-dir";
    return false;
  }
  return prepareCacheHome(dir, home, error);
}

bool loadConfig(const ScanOptions& options, IniFsConfig* config, std::string* error) {
  if (options.configFile.empty() || config->loadFile(options.configFile.c_str())) return true;
  *error = "cannot read the configuration file '" + options.configFile + "'";
  return false;
}

}  // namespace

ProviderSession::~ProviderSession() {
  close();
}

void ProviderSession::close() {
  delete provider_;  // the virtual destructor runs in the provider library
  provider_ = nullptr;
}

bool ProviderSession::checksumHomeExists(const ScanOptions& options, std::string* error) {
  IniFsConfig config;
  std::u16string home;
  if (!loadConfig(options, &config, error) || !chooseHome(options, config, &home, error)) return false;
  std::u16string sums = cacheHomeFor(home, true);
  FsFileStatus status;
  return currentPlatform().fileStatus(sums.c_str(), &status);
}

bool ProviderSession::open(const ScanOptions& options, const char* argv0, bool checksums,
                           std::string* error) {
  std::u16string home;
  if (!loadConfig(options, &config_, error) || !chooseHome(options, config_, &home, error)) return false;
  home = cacheHomeFor(home, checksums);
  home_ = narrowOf(home);
  if (home_.empty()) {
    *error = "the cache directory cannot be written as narrow text";
    return false;
  }
  config_.set(PROVIDER_SECTION, PROVIDER_HOME_KEY, home_.c_str());
  // The scan lists the directories it enters in a log beside the cache, not in a drive's root.
  if (ZytCfg::getKey("common_trace_path").length() == 0) ZytCfg::setKey("common_trace_path", home_.c_str());
  // A stale tree is refreshed in place unless the user asks for the full build.
  config_.set(PROVIDER_SECTION, PROVIDER_REFRESH_IN_PLACE_KEY, options.rebuild ? "false" : "true");
  if (options.threads != 0)
    config_.set(PROVIDER_SECTION, PROVIDER_THREADS_KEY, std::to_string(options.threads).c_str());
  if (checksums && config_.hostOptions() != nullptr) config_.hostOptions()->options |= FS_OPTION_CHECKSUMS;

  std::string library =
      options.providerLibrary.empty() ? defaultProviderLibrary(argv0) : options.providerLibrary;
  if (!library_.load(library, error)) return false;
  provider_ = library_.createProvider(&config_);
  if (provider_ == nullptr) {
    *error = "the provider could not place its cache below '" + home_ + "'";
    return false;
  }
  return true;
}
