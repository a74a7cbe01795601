// The provider object the host holds, and the exported FsProvider base class.
#include "host/abi/provider_object.h"

#include <new>

#include "host/abi/fsprovider_table.h"
#include "host/abi/host_heap.h"
#include "host/trace.h"

extern "C" {
// The exported FsProvider class: host_names.table gives each its host's name.
extern const FsProviderTable fs_abi_FsProvider_table;
void* fs_abi_FsProvider_construct(FsProvider* self);
void* fs_abi_FsProvider_copy(FsProvider* self, const FsProvider* other);
void fs_abi_FsProvider_destruct(FsProvider* self);
void* fs_abi_FsProvider_assign(FsProvider* self, const FsProvider* other);
int fs_abi_FsProvider_shutdown(FsProvider* self, const FsConfig* config);
int fs_abi_FsProvider_reset(FsProvider* self, const FsConfig* config);
}

namespace {

// A slot that FsProvider leaves to the class derived from it, reached on an object that has
// none (a host calling it while the object is built or destroyed): logged and failed.
void tracePureSlot(const char* operation) {
  FS_TRACE(getCcLogFs(), MAX, __FUNCTION__,
           "FsProvider::%s - called on the base class, which does not define it\n", operation);
}

void* baseDestroy(FsProvider* self, unsigned flags) {
  fs_abi_FsProvider_destruct(self);
  if (flags & FS_PROVIDER_DESTROY_FREE) hostHeapFree(self);
  return self;
}

int pureInit(FsProvider*, const FsConfig*) {
  tracePureSlot("init");
  return 1;
}

int pureAuxOperation(FsProvider*, int, void*) {
  tracePureSlot("auxOperation");
  return 1;
}

int pureExecuteQueryEx(FsProvider*, FsResultsBase*, FsQueryBase*, uint32_t, uint32_t) {
  tracePureSlot("executeQueryEx");
  return 1;
}

// The object presentProvider makes: the host's layout, then the operations it calls.
struct PresentedProvider {
  FsProviderLayout layout;  // first: the object's address is the layout's
  ProviderOperations* operations;
};

ProviderOperations& operationsOf(FsProvider* self) {
  return *reinterpret_cast<PresentedProvider*>(self)->operations;
}

void* presentedDestroy(FsProvider* self, unsigned flags) {
  PresentedProvider* presented = reinterpret_cast<PresentedProvider*>(self);
  delete presented->operations;
  presented->operations = nullptr;
  return baseDestroy(self, flags);
}

int presentedInit(FsProvider* self, const FsConfig* config) {
  return operationsOf(self).init(config);
}

int presentedAuxOperation(FsProvider* self, int operation, void* data) {
  return operationsOf(self).auxOperation(operation, data);
}

int presentedShutdown(FsProvider* self, const FsConfig* config) {
  return operationsOf(self).shutdown(config);
}

int presentedReset(FsProvider* self, const FsConfig* config) {
  return operationsOf(self).reset(config);
}

int presentedExecuteQueryEx(FsProvider* self, FsResultsBase* results, FsQueryBase* query,
                            uint32_t maxAgeSeconds, uint32_t timeBudgetMs) {
  return operationsOf(self).executeQueryEx(results, query, maxAgeSeconds, timeBudgetMs);
}

const FsProviderTable PRESENTED_TABLE = {&presentedDestroy,  &presentedInit,  &presentedAuxOperation,
                                         &presentedShutdown, &presentedReset, &presentedExecuteQueryEx};

}  // namespace

extern "C" {

const FsProviderTable fs_abi_FsProvider_table = {
    &baseDestroy,       &pureInit, &pureAuxOperation, &fs_abi_FsProvider_shutdown, &fs_abi_FsProvider_reset,
    &pureExecuteQueryEx};

void* fs_abi_FsProvider_construct(FsProvider* self) {
  reinterpret_cast<FsProviderLayout*>(self)->table = &fs_abi_FsProvider_table;
  return self;
}

// Copying copies nothing: the class has no members.
void* fs_abi_FsProvider_copy(FsProvider* self, const FsProvider*) {
  return fs_abi_FsProvider_construct(self);
}

// Restores the base class's table, as a destructor does before the base part goes.
void fs_abi_FsProvider_destruct(FsProvider* self) {
  reinterpret_cast<FsProviderLayout*>(self)->table = &fs_abi_FsProvider_table;
}

void* fs_abi_FsProvider_assign(FsProvider* self, const FsProvider*) {
  return self;
}

int fs_abi_FsProvider_shutdown(FsProvider*, const FsConfig*) {
  return 0;
}

int fs_abi_FsProvider_reset(FsProvider*, const FsConfig*) {
  return 0;
}

}  // extern "C"

FsProvider* presentProvider(ProviderOperations* operations) {
  void* block = hostHeapAllocate(sizeof(PresentedProvider));
  if (block == nullptr) {
    delete operations;
    return nullptr;
  }
  PresentedProvider* presented = new (block) PresentedProvider{{&PRESENTED_TABLE}, operations};
  return reinterpret_cast<FsProvider*>(presented);
}
