// Reading the provider's configuration keys.
#include "provider/provider_settings.h"

#include "cache/cache_options.h"
#include "host/abi/fsconfig_calls.h"

// Turns the text values of the provider's configuration section into typed settings. Each reader
// handles a null config itself before calling configValue, so providerCacheOptions can pass one on
// and still get usable defaults.
std::string providerHome(const FsConfig* config) {
  if (config == nullptr) return PROVIDER_HOME_DEFAULT;
  return configValue(config, PROVIDER_SECTION, PROVIDER_HOME_KEY, PROVIDER_HOME_DEFAULT);
}

bool providerGlobalCache(const FsConfig* config) {
  if (config == nullptr) return false;
  return configValue(config, PROVIDER_SECTION, PROVIDER_GLOBAL_CACHE_KEY, PROVIDER_GLOBAL_CACHE_DEFAULT) ==
         "true";
}

unsigned providerThreads(const FsConfig* config) {
  if (config == nullptr) return PROVIDER_THREADS_DEFAULT;
  std::string text = configValue(config, PROVIDER_SECTION, PROVIDER_THREADS_KEY, "");
  // Two characters at most keep the sum below 100, so it cannot overflow; "008" is refused for its
  // length, while "08" gives 8.
  if (text.empty() || text.size() > 2) return PROVIDER_THREADS_DEFAULT;
  unsigned threads = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return PROVIDER_THREADS_DEFAULT;
    // For "12", threads goes from 0 to 1 and then to 1 * 10 + 2 = 12.
    threads = threads * 10 + unsigned(c - '0');
  }
  // A number out of range, such as "0", becomes the default and is not clamped to the nearest
  // limit.
  return threads >= 1 && threads <= PROVIDER_THREADS_MAX ? threads : PROVIDER_THREADS_DEFAULT;
}

bool providerRefreshInPlace(const FsConfig* config) {
  if (config == nullptr) return false;
  return configValue(config, PROVIDER_SECTION, PROVIDER_REFRESH_IN_PLACE_KEY,
                     PROVIDER_REFRESH_IN_PLACE_DEFAULT) == "true";
}

CacheOptions providerCacheOptions(const FsConfig* config) {
  CacheOptions options;
  options.threads = providerThreads(config);
  options.refreshInPlace = providerRefreshInPlace(config);
  return options;
}
