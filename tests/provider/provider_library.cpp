// Loading the built provider library by name and the helpers of its tests.
#include "provider_library.h"

#include <algorithm>

#include "platform/dynamic_library.h"
#include "platform/platform.h"

// Loads the provider library on the first call and keeps the entry for later ones; the other
// functions wrap configuration and platform calls for the tests. A failed load is remembered too
// and not tried again. The library is not unloaded here, so the entry stays callable. A non-null
// error is filled even on success, so callers must test the returned pointer, not the text.
FsCreateProviderFunction providerEntry(std::string* error) {
  static std::string loadError;
  static FsCreateProviderFunction entry = [] {
    FsDynamicLibrary* library = loadDynamicLibrary(PROVIDER_LIBRARY, &loadError);
    if (library == nullptr) return static_cast<FsCreateProviderFunction>(nullptr);
    void* address = dynamicLibrarySymbol(library, FS_CREATE_PROVIDER_ENTRY);
    if (address == nullptr) loadError = std::string("no entry ") + FS_CREATE_PROVIDER_ENTRY;
    return reinterpret_cast<FsCreateProviderFunction>(address);
  }();
  if (error != nullptr) *error = std::string(PROVIDER_LIBRARY) + ": " + loadError;
  return entry;
}

// A null argument leaves its key absent, which differs from setting it to an empty string.
std::unique_ptr<IniFsConfig> providerConfig(const char* home, const char* globalCache) {
  std::unique_ptr<IniFsConfig> config(new IniFsConfig);
  if (home != nullptr) config->set("fscanner.provider_remote_cache", "home", home);
  if (globalCache != nullptr) config->set("fscanner.provider_remote_cache", "globalCache", globalCache);
  return config;
}

std::string narrowPath(const std::u16string& path) {
  std::string narrow;
  systemPlatform().toNarrow(path.c_str(), &narrow);
  return narrow;
}

// The names come back sorted, so tests can compare them with fixed lists. Any status but Ok ends
// the listing, so a directory that cannot be listed gives an empty vector.
std::vector<std::u16string> directoryNames(const std::u16string& directory) {
  Platform& platform = systemPlatform();
  std::vector<std::u16string> names;
  FsFindData data;
  FsFindHandle* handle = nullptr;
  std::u16string pattern = directory + u"\\*";
  FsFindResult result = platform.findFirst(pattern.c_str(), &data, &handle);
  while (result.status == FsFindStatus::Ok) {
    std::u16string name = data.name;
    if (name != u"." && name != u"..") names.push_back(name);
    result = platform.findNext(handle, &data);
  }
  // The handle is still null if findFirst opened nothing to close.
  if (handle != nullptr) platform.findClose(handle);
  std::sort(names.begin(), names.end());
  return names;
}

bool pathExists(const std::u16string& path) {
  FsFileStatus status;
  return systemPlatform().fileStatus(path.c_str(), &status);
}

std::u16string currentUser() {
  std::u16string name;
  systemPlatform().currentUserName(&name);
  return name;
}
