// The host's provider base class FsProvider as the host lays it out: the address of its table of
// functions and no data. The slots are the host's virtual functions in declaration order, and the
// virtual destructor, declared first, takes one slot: slot 0 is the scalar deleting destructor,
// which destroys the object, frees it when bit 0 of its flags is set, and answers the object.
// Each slot takes the object first.
#pragma once

#include <cstddef>
#include <cstdint>

class FsConfig;
class FsProvider;
class FsQueryBase;
class FsResultsBase;

struct FsProviderTable {
  void* (*destroy)(FsProvider* self, unsigned flags);                // 0
  int (*init)(FsProvider* self, const FsConfig* config);             // 1
  int (*auxOperation)(FsProvider* self, int operation, void* data);  // 2
  int (*shutdown)(FsProvider* self, const FsConfig* config);         // 3
  int (*reset)(FsProvider* self, const FsConfig* config);            // 4
  int (*executeQueryEx)(FsProvider* self, FsResultsBase* results, FsQueryBase* query, uint32_t maxAgeSeconds,
                        uint32_t timeBudgetMs);  // 5
};

struct FsProviderLayout {
  const FsProviderTable* table;
};

static_assert(offsetof(FsProviderTable, init) == 1 * sizeof(void*), "slot 1");
static_assert(offsetof(FsProviderTable, executeQueryEx) == 5 * sizeof(void*), "slot 5");

// Bit 0 of the scalar deleting destructor's flags: free the object after destroying it.
constexpr unsigned FS_PROVIDER_DESTROY_FREE = 1;
