// The provider plug-in as a host reaches it: a library loaded by name at run time whose
// exported createProvider makes the provider object.
#pragma once

#include <string>

class FsConfig;
class FsProvider;
struct FsDynamicLibrary;

// The file name of the provider library this build makes (provider_remote_cache.dll on
// Windows, the shared object's name natively).
std::string providerLibraryName();

// Where fscan looks for the provider: the library of that name beside fscan's own image (its
// folder as the system knows it, else as argv0 names it), else in the installed plug-in folder
// relative to it (natively <prefix>/lib/fscan beside <prefix>/bin), else the bare name (found
// by the system's library search). Never a folder of the build tree that fscan came from: an
// installed fscan uses the plug-in installed with it.
std::string defaultProviderLibrary(const char* argv0);

class ProviderLibrary {
 public:
  ProviderLibrary() = default;
  // Leaves the library loaded: it stays for the life of the process, as a host keeps its
  // plug-ins, because what the provider keeps for the whole process (the bookkeeping of the
  // named mutexes, the drive list of its file records) lives in the library's own data.
  ~ProviderLibrary() = default;
  ProviderLibrary(const ProviderLibrary&) = delete;
  ProviderLibrary& operator=(const ProviderLibrary&) = delete;

  // Loads the library at path and finds its createProvider entry. False with *error set (the
  // system's explanation, or the missing entry) when either fails.
  bool load(const std::string& path, std::string* error);

  // Calls createProvider with config, as the host does: the provider, or null when the entry
  // answers null or no library is loaded. The caller destroys the provider with providerDelete
  // (host/abi/fsprovider_calls.h: its destructor runs in the library) before this object goes.
  FsProvider* createProvider(FsConfig* config) const;

 private:
  FsDynamicLibrary* library_ = nullptr;
  void* entry_ = nullptr;
};
