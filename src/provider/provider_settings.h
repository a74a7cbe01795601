// The provider's configuration as the host's FsConfig holds it (keys in host/provider_keys.h).
#pragma once

#include <cstdint>
#include <string>

#include "host/provider_keys.h"

class FsConfig;

// The configured home directory (narrow text); the default when config is null or the key is
// absent.
std::string providerHome(const FsConfig* config);

// Whether "globalCache" is exactly "true" (four lower-case letters, nothing around them); false
// when config is null, the key is absent or holds any other text.
bool providerGlobalCache(const FsConfig* config);

// The "threads" key: a whole number from 1 to maxThreads (a larger one is taken as maxThreads);
// fallback when config is null, the key is absent or holds anything else (0, a sign, other
// characters, a number past the range).
uint32_t providerThreads(const FsConfig* config, uint32_t fallback, uint32_t maxThreads);
