// The host's provider base class FsProvider: createProvider answers an object of it, and the host
// calls its virtual slots by number: 0 the destructor, 1 init(const FsConfig*), 2
// auxOperation(int, void*), 3 shutdown(const FsConfig*), 4 reset(const FsConfig*), 5
// executeQueryEx(results, query, maxAgeSeconds, timeBudgetMs), each answering int. The object is
// laid out as the host's compiler lays it out, so the plug-in presents its provider through
// host/abi/provider_object.h and a host of this project calls one through
// host/abi/fsprovider_calls.h; the class's own declaration, as a host compiles it, is in
// host/abi/host_names.table.
#pragma once

class FsConfig;
class FsProvider;

// The answers of executeQueryEx (and the provider's other operations).
enum FsProviderAnswer { FS_PROVIDER_SUCCESS = 0, FS_PROVIDER_FAILURE = 1, FS_PROVIDER_BUSY = 2 };

// The plug-in's exported entry as the host looks it up by this name.
using FsCreateProviderFunction = FsProvider* (*)(FsConfig* config);
constexpr const char* FS_CREATE_PROVIDER_ENTRY = "createProvider";
