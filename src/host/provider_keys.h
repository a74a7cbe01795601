// The provider's configuration keys, section "fscanner.provider_remote_cache" of the host's
// FsConfig: "home" (default "C:\\"), the base directory of the cache, and "globalCache" (default
// "false"), where exactly "true" puts one cache in the home directory itself for all users. The
// provider reads them and a host (fscan) writes them. "threads" (default "1"): the threads that
// list directories while a root is built and walk the files table while it is searched, 1 to 64
// ("1", and any text that is not such a number: the calling thread alone, and the provider starts
// no thread of its own; more is the host's explicit choice). "refreshInPlace" (default "false"):
// exactly "true" refreshes a root that is only too old in place, changing its rows where the disk
// changed, instead of building it again.
#pragma once

constexpr const char* PROVIDER_SECTION = "fscanner.provider_remote_cache";
constexpr const char* PROVIDER_HOME_KEY = "home";
constexpr const char* PROVIDER_HOME_DEFAULT = "C:\\";
constexpr const char* PROVIDER_GLOBAL_CACHE_KEY = "globalCache";
constexpr const char* PROVIDER_GLOBAL_CACHE_DEFAULT = "false";
constexpr const char* PROVIDER_THREADS_KEY = "threads";
constexpr unsigned PROVIDER_THREADS_DEFAULT = 1;
constexpr unsigned PROVIDER_THREADS_MAX = 64;
constexpr const char* PROVIDER_REFRESH_IN_PLACE_KEY = "refreshInPlace";
constexpr const char* PROVIDER_REFRESH_IN_PLACE_DEFAULT = "false";
