// FsConfig, the host's configuration reader, as the host lays it out: the address of its table
// of functions, then the address of the host options (the one data member the plug-in reads).
// The slots are the host's virtual functions in declaration order, the destructor last; each
// takes the object first, and getValue, which returns a std::string by value, takes the address
// of the result right after the object and answers it.
#pragma once

#include <cstddef>

#include "host/abi/host_std_string.h"

class FsConfig;
struct FsHostOptions;

struct FsConfigTable {
  bool (*hasKey)(const FsConfig* self, const char* section, const char* key);                           // 0
  long (*getIntValue)(const FsConfig* self, const char* section, const char* key, long defaultValue);   // 1
  bool (*getBoolValue)(const FsConfig* self, const char* section, const char* key, bool defaultValue);  // 2
  HostStdString* (*getValue)(const FsConfig* self, HostStdString* result, const char* section,
                             const char* key,
                             const char* defaultValue);  // 3
  void* (*destroy)(FsConfig* self, unsigned flags);      // 4
};

struct FsConfigLayout {
  const FsConfigTable* table;
  FsHostOptions* hostOptions;
};

static_assert(offsetof(FsConfigTable, getValue) == 3 * sizeof(void*), "slot 3");
static_assert(offsetof(FsConfigLayout, hostOptions) == sizeof(void*), "the options follow the table");
