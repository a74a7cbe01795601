// The provider's configuration keys, section "fscanner.provider_remote_cache" of the host's
// FsConfig: "home" (default "C:\\"), the base directory of the cache, and "globalCache" (default
// "false"), where exactly "true" puts one cache in the home directory itself for all users, and
// "threads" (default 4), the threads a walk of the cache may spread over (1: the query thread
// alone). The provider reads them and a host (fscan) writes them.
#pragma once

constexpr const char* PROVIDER_SECTION = "fscanner.provider_remote_cache";
constexpr const char* PROVIDER_HOME_KEY = "home";
constexpr const char* PROVIDER_HOME_DEFAULT = "C:\\";
constexpr const char* PROVIDER_GLOBAL_CACHE_KEY = "globalCache";
constexpr const char* PROVIDER_GLOBAL_CACHE_DEFAULT = "false";
constexpr const char* PROVIDER_THREADS_KEY = "threads";
