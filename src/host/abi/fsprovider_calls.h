// The host's side of FsProvider: the calls a host makes of a provider object through its table
// (fsprovider_table.h). provider must not be null.
#pragma once

#include <cstdint>

class FsConfig;
class FsProvider;
class FsQueryBase;
class FsResultsBase;

int providerInit(FsProvider* provider, const FsConfig* config);             // slot 1
int providerAuxOperation(FsProvider* provider, int operation, void* data);  // slot 2
int providerShutdown(FsProvider* provider, const FsConfig* config);         // slot 3
int providerReset(FsProvider* provider, const FsConfig* config);            // slot 4
int providerExecuteQueryEx(FsProvider* provider, FsResultsBase* results, FsQueryBase* query,
                           uint32_t maxAgeSeconds, uint32_t timeBudgetMs);  // slot 5
// Destroys and frees the provider, as `delete provider` does (slot 0 with the free bit).
void providerDelete(FsProvider* provider);
