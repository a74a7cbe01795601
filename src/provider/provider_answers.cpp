// The provider's answers to the host for the cache engine's result codes.
#include "provider/provider_answers.h"

#include "cache/cache_codes.h"
#include "host/fsprovider.h"

namespace {

// The codes after which the host may ask again: the cache was busy or time ran out.
bool isBusy(int32_t code) {
  return code == CACHE_LOCK_TIMEOUT || code == BUILD_TIMEOUT || code == BUILD_STOPPED ||
         code == QUERY_TIMEOUT;
}

}  // namespace

int queryAnswer(int32_t cacheCode) {
  if (cacheCode == CACHE_SUCCESS) return FS_PROVIDER_SUCCESS;
  return isBusy(cacheCode) ? FS_PROVIDER_BUSY : FS_PROVIDER_FAILURE;
}

int creationFailureAnswer(int32_t creationCode) {
  return isBusy(creationCode) ? FS_PROVIDER_BUSY : FS_PROVIDER_FAILURE;
}
