// fscan reads the configuration's "globalCache" as the provider reads it.
#include "cache_home.h"

#include <gtest/gtest.h>

#include <string>

#include "host/provider_keys.h"
#include "provider/provider_settings.h"

namespace {

TEST(CacheHome, GlobalCacheIsReadAsTheProviderReadsIt) {
  const char* values[] = {"true", "True", "TRUE", " true", "true ", "false", "", "1", "yes", nullptr};
  // The values differ in letter case, surrounding spaces and spelling. A null entry leaves the key
  // unset, so an absent key is compared as a case of its own, apart from the empty value.
  for (const char* value : values) {
    IniFsConfig config;
    if (value != nullptr) config.set(PROVIDER_SECTION, PROVIDER_GLOBAL_CACHE_KEY, value);
    EXPECT_EQ(configuredGlobalCache(config), providerGlobalCache(config.object()))
        << (value != nullptr ? value : "(no key)");
  }
}

}  // namespace
