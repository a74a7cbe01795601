// The provider's configuration keys, section "fscanner.provider_remote_cache" of the host's
// FsConfig: "home" (default "C:\"), the base directory of the cache, and "globalCache" (default
// "false"), where exactly "true" puts one cache in the home directory itself for all users.
#pragma once

#include <string>

class FsConfig;

constexpr const char* PROVIDER_SECTION = "fscanner.provider_remote_cache";
constexpr const char* PROVIDER_HOME_KEY = "home";
constexpr const char* PROVIDER_HOME_DEFAULT = "C:\\";
constexpr const char* PROVIDER_GLOBAL_CACHE_KEY = "globalCache";
constexpr const char* PROVIDER_GLOBAL_CACHE_DEFAULT = "false";

// The configured home directory (narrow text); the default when config is null or the key is
// absent.
std::string providerHome(const FsConfig* config);

// Whether "globalCache" is exactly "true" (four lower-case letters, nothing around them); false
// when config is null, the key is absent or holds any other text.
bool providerGlobalCache(const FsConfig* config);
