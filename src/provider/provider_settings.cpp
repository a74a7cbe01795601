// Reading the provider's configuration keys.
#include "provider/provider_settings.h"

#include "host/fsconfig.h"

std::string providerHome(const FsConfig* config) {
  if (config == nullptr) return PROVIDER_HOME_DEFAULT;
  return config->getValue(PROVIDER_SECTION, PROVIDER_HOME_KEY, PROVIDER_HOME_DEFAULT);
}

bool providerGlobalCache(const FsConfig* config) {
  if (config == nullptr) return false;
  return config->getValue(PROVIDER_SECTION, PROVIDER_GLOBAL_CACHE_KEY, PROVIDER_GLOBAL_CACHE_DEFAULT) ==
         "true";
}
