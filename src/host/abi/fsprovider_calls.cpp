// Calls of a provider object through its table.
#include "host/abi/fsprovider_calls.h"

#include "host/abi/fsprovider_table.h"

namespace {

const FsProviderTable& tableOf(FsProvider* provider) {
  return *reinterpret_cast<const FsProviderLayout*>(provider)->table;
}

}  // namespace

int providerInit(FsProvider* provider, const FsConfig* config) {
  return tableOf(provider).init(provider, config);
}

int providerAuxOperation(FsProvider* provider, int operation, void* data) {
  return tableOf(provider).auxOperation(provider, operation, data);
}

int providerShutdown(FsProvider* provider, const FsConfig* config) {
  return tableOf(provider).shutdown(provider, config);
}

int providerReset(FsProvider* provider, const FsConfig* config) {
  return tableOf(provider).reset(provider, config);
}

int providerExecuteQueryEx(FsProvider* provider, FsResultsBase* results, FsQueryBase* query,
                           uint32_t maxAgeSeconds, uint32_t timeBudgetMs) {
  return tableOf(provider).executeQueryEx(provider, results, query, maxAgeSeconds, timeBudgetMs);
}

void providerDelete(FsProvider* provider) {
  if (provider != nullptr) tableOf(provider).destroy(provider, FS_PROVIDER_DESTROY_FREE);
}
