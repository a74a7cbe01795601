// The plug-in's exported entry, createProvider.
#include "provider/create_provider.h"

#include <new>
#include <string>

#include "base/text_basic.h"
#include "base/version.h"
#include "host/abi/fsconfig_calls.h"
#include "host/abi/fsprovider_calls.h"
#include "host/abi/provider_object.h"
#include "host/failure_messages.h"
#include "host/fshostoptions.h"
#include "host/log_messages.h"
#include "host/trace.h"
#include "host/zytm.h"
#include "provider/fs_remote_cache_provider.h"
#include "provider/provider_settings.h"
#include "provider/text_conversion.h"
#include "provider/user_cache_dir.h"
#include "record/text_block.h"

namespace {

// The cache directory for home (wide): a copy of home in global mode, else the calling user's
// directory below it (made when missing). A zytm_malloc block, or null.
char16_t* placeCacheDirectory(CcLogWrapper* log, const char16_t* home, bool globalCache) {
  if (globalCache) {
    FS_TRACE(log, MAX, __FUNCTION__, "::createProvider[provider_remote_cache] - Global cache mode enabled\n");
    return duplicateText(home);
  }
  FS_TRACE(log, MAX, __FUNCTION__, "::createProvider[provider_remote_cache] - Global cache mode disabled\n");
  return getUserCacheDir(home, nullptr, /*create=*/true);
}

}  // namespace

extern "C" FsProvider* createProvider(FsConfig* config) {
  CcLogWrapper* log = getCcLogFs();
  if (config == nullptr) {
    FS_TRACE(log, MAX, __FUNCTION__, FS_MSG_CONFIG_UNREADABLE);
    return nullptr;
  }
  // Which build answers is the first thing a log of a fault must tell.
  FS_TRACE(log, MIN, __FUNCTION__, FS_MSG_PROVIDER_VERSION, fsVersionText());
  std::string homeText = providerHome(config);
  bool globalCache = providerGlobalCache(config);
  char16_t* home = narrowToWide(homeText.c_str());
  if (home == nullptr || home[0] == 0) {
    delete[] home;
    return nullptr;
  }
  char16_t* cacheDirectory = placeCacheDirectory(log, home, globalCache);
  delete[] home;
  if (cacheDirectory == nullptr) return nullptr;
  FS_TRACE(log, MAX, __FUNCTION__, "::createProvider[provider_remote_cache] - user cache pathname is '%S'\n",
           cacheDirectory);

  FsHostOptions* options = configHostOptions(config);
  if (options != nullptr) options->cacheRemoteDrives = 1;
  ProviderOperations* operations =
      new (std::nothrow) FS_RemoteCacheProvider(options, cacheDirectory, providerCacheOptions(config));
  zytm_free(cacheDirectory);  // the cache object keeps its own copy
  if (operations == nullptr) return nullptr;
  FsProvider* provider = presentProvider(operations);
  if (provider == nullptr) return nullptr;
  // As the host would: init through slot 1, and a provider that refuses it destroyed through
  // slot 0.
  if (providerInit(provider, config) != 0) {
    providerDelete(provider);
    return nullptr;
  }
  return provider;
}
