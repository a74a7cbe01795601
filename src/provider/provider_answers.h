// How the cache engine's result codes become the three answers the host understands
// (FsProviderAnswer: 0 success, 1 failure, 2 busy - the host may ask again).
#pragma once

#include <cstdint>

// The answer to a query for the code of the cache's runQuery: 0 for CACHE_SUCCESS; 2 for
// CACHE_LOCK_TIMEOUT, BUILD_TIMEOUT and QUERY_TIMEOUT; 1 for every other code.
int queryAnswer(int32_t cacheCode);

// The answer to a query whose first lock or creation of the cache failed with code (non-zero):
// 2 for CACHE_LOCK_TIMEOUT, BUILD_TIMEOUT and QUERY_TIMEOUT, 1 otherwise.
int creationFailureAnswer(int32_t creationCode);
