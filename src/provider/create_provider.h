// The plug-in's one exported entry: the host calls createProvider with its configuration reader
// and receives the remote-cache provider.
#pragma once

#include "host/fsprovider.h"

class FsConfig;

// Reads "home" and "globalCache" of section "fscanner.provider_remote_cache", places the cache
// directory (global mode: the home directory itself; otherwise the calling user's directory
// below it, made with its own access rights when new), sets the host options' cacheRemoteDrives
// flag and makes the provider with its cache object.
// Null when config is null, the home text converts to nothing, the user's cache directory cannot
// be placed, or the provider cannot be allocated; traceMAX messages say which. The library exports
// it undecorated (host/abi/host_names.table).
extern "C" FsProvider* createProvider(FsConfig* config);
