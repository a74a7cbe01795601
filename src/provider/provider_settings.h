// The provider's configuration as the host's FsConfig holds it (keys in host/provider_keys.h).
#pragma once

#include <string>

#include "host/provider_keys.h"

class FsConfig;
struct CacheOptions;

// The configured home directory (narrow text); the default when config is null or the key is
// absent.
std::string providerHome(const FsConfig* config);

// Whether "globalCache" is exactly "true" (four lower-case letters, nothing around them); false
// when config is null, the key is absent or holds any other text.
bool providerGlobalCache(const FsConfig* config);

// The "threads" key: a decimal number from 1 to PROVIDER_THREADS_MAX, nothing around it; the
// default (PROVIDER_THREADS_DEFAULT) when config is null, the key is absent or holds other text.
unsigned providerThreads(const FsConfig* config);

// Whether "refreshInPlace" is exactly "true"; false when config is null, the key is absent or
// holds any other text.
bool providerRefreshInPlace(const FsConfig* config);

// The cache's options as the configuration sets them, each key read once: "threads"
// (providerThreads) and "refreshInPlace" (providerRefreshInPlace).
CacheOptions providerCacheOptions(const FsConfig* config);
