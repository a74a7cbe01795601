// The provider base class that the plug-in exports and its entry point, as the host declares
// them. The host calls the provider's virtual slots by number: 0 the scalar deleting destructor
// (flag bit 0: free the object), 1 init, 2 auxOperation, 3 shutdown, 4 reset, 5 executeQueryEx.
#pragma once

#include "freestanding.h"

class FsConfig;
class FsQueryBase;
class FsResultsBase;

#ifdef FSPROVIDER_BUILD
#define FSPROVIDER_API __declspec(dllexport)
#else
#define FSPROVIDER_API __declspec(dllimport)
#endif

class FSPROVIDER_API FsProvider {
 public:
  FsProvider();
  FsProvider(const FsProvider& other);  // copies nothing: there are no members
  FsProvider& operator=(const FsProvider& other);

  virtual ~FsProvider();
  virtual int init(const FsConfig* config) = 0;
  virtual int auxOperation(int operation, void* data) = 0;
  virtual int shutdown(const FsConfig* config);  // answers 0
  virtual int reset(const FsConfig* config);     // answers 0
  // 0 success, 1 failure, 2 busy.
  virtual int executeQueryEx(FsResultsBase* results, FsQueryBase* query, uint32_t maxAgeSeconds,
                             uint32_t timeBudgetMs) = 0;
};

// The entry the host finds by this undecorated name.
extern "C" FSPROVIDER_API FsProvider* createProvider(FsConfig* config);
typedef FsProvider* (*CreateProviderFunction)(FsConfig* config);
