// The host's provider base class: the plug-in's provider derives from it, and the host calls
// its virtual operations in this declaration order (slot 0 the destructor, then init,
// auxOperation, shutdown, reset, executeQueryEx). It has no data members.
#pragma once

#include <cstdint>

class FsConfig;
class FsQueryBase;
class FsResultsBase;

// Lets the library that exports FsProvider mark it (for example as a DLL export); empty by default.
#ifndef FS_PROVIDER_EXPORT
#define FS_PROVIDER_EXPORT
#endif

// The answers of executeQueryEx (and the provider's other operations).
enum FsProviderAnswer { FS_PROVIDER_SUCCESS = 0, FS_PROVIDER_FAILURE = 1, FS_PROVIDER_BUSY = 2 };

class FS_PROVIDER_EXPORT FsProvider {
 public:
  FsProvider();
  // Copying copies nothing: there are no members.
  FsProvider(const FsProvider& other);
  FsProvider& operator=(const FsProvider& other);

  virtual ~FsProvider();
  virtual int init(const FsConfig* config) = 0;
  // A host operation outside queries; operation and data are the host's.
  virtual int auxOperation(int operation, void* data) = 0;
  // Discards what the provider keeps. Answers 0 here.
  virtual int shutdown(const FsConfig* config);
  // As shutdown. Answers 0 here.
  virtual int reset(const FsConfig* config);
  // Answers a query into results: 0 success, 1 failure, 2 busy (the host may ask again).
  // maxAgeSeconds: oldest cached data accepted; timeBudgetMs: time allowed.
  virtual int executeQueryEx(FsResultsBase* results, FsQueryBase* query, uint32_t maxAgeSeconds,
                             uint32_t timeBudgetMs) = 0;
};

// The plug-in's exported entry as the host looks it up by this name.
using FsCreateProviderFunction = FsProvider* (*)(FsConfig* config);
constexpr const char* FS_CREATE_PROVIDER_ENTRY = "createProvider";
