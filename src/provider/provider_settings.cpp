// Reading the provider's configuration keys.
#include "provider/provider_settings.h"

#include "host/fsconfig.h"

// Each reader answers its fallback for a null config before any lookup; otherwise it fetches the
// key's text and interprets it strictly, without trimming.
std::string providerHome(const FsConfig* config) {
  if (config == nullptr) return PROVIDER_HOME_DEFAULT;
  return config->getValue(PROVIDER_SECTION, PROVIDER_HOME_KEY, PROVIDER_HOME_DEFAULT);
}

bool providerGlobalCache(const FsConfig* config) {
  if (config == nullptr) return false;
  return config->getValue(PROVIDER_SECTION, PROVIDER_GLOBAL_CACHE_KEY, PROVIDER_GLOBAL_CACHE_DEFAULT) ==
         "true";
}

uint32_t providerThreads(const FsConfig* config, uint32_t fallback, uint32_t maxThreads) {
  if (config == nullptr) return fallback;
  std::string text = config->getValue(PROVIDER_SECTION, PROVIDER_THREADS_KEY, "");
  // Nine digits reach at most 999999999, so value cannot wrap a uint32_t. Leading zeros count too:
  // "0000000008" gives fallback.
  if (text.empty() || text.size() > 9) return fallback;
  uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return fallback;
    value = value * 10 + uint32_t(c - '0');
  }
  if (value == 0) return fallback;
  // With maxThreads 16, "64" gives 16.
  return value > maxThreads ? maxThreads : value;
}
