// The plug-in's side of FsProvider: a provider of the plug-in's own (ProviderOperations, any C++
// class) presented to the host as an object of the host's FsProvider layout, whose table calls
// the operations; and the FsProvider class itself, which the plug-in library exports for hosts
// that derive their own providers from it (its constructors, destructor, assignment, table and
// the default shutdown and reset, under the names of host_names.table).
#pragma once

#include <cstdint>

class FsConfig;
class FsProvider;
class FsQueryBase;
class FsResultsBase;

// What a provider does; each operation is one slot of the host's table (fsprovider_table.h).
class ProviderOperations {
 public:
  virtual ~ProviderOperations() {}
  virtual int init(const FsConfig* config) = 0;
  virtual int auxOperation(int operation, void* data) = 0;
  virtual int shutdown(const FsConfig* config) = 0;
  virtual int reset(const FsConfig* config) = 0;
  virtual int executeQueryEx(FsResultsBase* results, FsQueryBase* query, uint32_t maxAgeSeconds,
                             uint32_t timeBudgetMs) = 0;
};

// The host's FsProvider object for operations, which it then owns: slot 0 deletes them, and with
// bit 0 of its flags frees the object too (the object lies in the host's C runtime heap, so a
// host that destroys it in place and frees it itself frees it rightly). Null, with operations
// deleted, when there is no memory for the object.
FsProvider* presentProvider(ProviderOperations* operations);
