// Result codes of the cache engine and the dispositions of FS_Cache::create.
#pragma once

#include <cstdint>

// Done (the description calls it SUCCESS; prefixed like the codes below).
constexpr int32_t CACHE_SUCCESS = 0;
// Not opened or marked for discarding; or extraction found the cache inconsistent.
constexpr int32_t CACHE_INVALID = -40;
// The time budget ran out during extraction or during a direct walk.
constexpr int32_t QUERY_TIMEOUT = -41;
// The time budget ran out while the cache was being built.
constexpr int32_t BUILD_TIMEOUT = -42;
// The host asked to stop (platform/stop_request.h) while the cache was being built: the build
// ended as at a time-out, but the trees already whole are kept and the cache closes as usual.
constexpr int32_t BUILD_STOPPED = -43;
constexpr int32_t CACHE_ALREADY_OPENED = -51;
constexpr int32_t CACHE_LOCK_TIMEOUT = -52;
// Anything else: lock failure, a cache object that could not be made, creation or opening
// failed.
constexpr int32_t CACHE_FAILURE = -53;

// Dispositions of create.
constexpr int32_t FS_CACHE_CREATE = 0;       // make new, empty tables
constexpr int32_t FS_CACHE_OPEN = 1;         // open the existing cache only
constexpr int32_t FS_CACHE_OPEN_ALWAYS = 2;  // open the existing cache, else make new tables
