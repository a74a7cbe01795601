// Loading the provider library and calling its exported entry.
#include "provider_library.h"

#include <cstdio>

#include "host/fsprovider.h"
#include "platform/dynamic_library.h"
#include "platform/platform.h"

// The provider's file name, and the folder an installation gives it relative to fscan's own
// (natively ../lib/fscan; none on Windows, where it lies beside fscan).
#ifndef FSCAN_PROVIDER_FILE
#define FSCAN_PROVIDER_FILE ""
#endif
#ifndef FSCAN_PLUGIN_RELATIVE_DIR
#define FSCAN_PLUGIN_RELATIVE_DIR ""
#endif

// A file name set by the build wins; an empty one falls back to the platform's usual name.
std::string providerLibraryName() {
  std::string built = FSCAN_PROVIDER_FILE;
  if (!built.empty()) return built;
  return platformIsWindows() ? "provider_remote_cache.dll" : "libprovider_remote_cache.so";
}

namespace {

// Tests by opening for reading, so a file that exists but cannot be read counts as absent.
bool fileExists(const std::string& path) {
  FILE* probe = std::fopen(path.c_str(), "rb");
  if (probe == nullptr) return false;
  std::fclose(probe);
  return true;
}

std::string separator() {
  return platformIsWindows() ? "\\" : "/";
}

// The folder of fscan's image as the system knows it, else the folder argv0 names (empty when
// it names none).
std::string programFolder(const char* argv0) {
  std::string folder = runningProgramFolder();
  if (!folder.empty()) return folder;
  std::string self = argv0 != nullptr ? argv0 : "";
  size_t end = self.find_last_of(platformIsWindows() ? "\\/" : "/");
  return end == std::string::npos ? std::string() : self.substr(0, end == 0 ? 1 : end);
}

}  // namespace

std::string defaultProviderLibrary(const char* argv0) {
  std::string name = providerLibraryName();
  std::string folder = programFolder(argv0);
  if (folder.empty()) return name;
  std::string base = folder == separator() ? folder : folder + separator();
  if (fileExists(base + name)) return base + name;
  std::string installed = FSCAN_PLUGIN_RELATIVE_DIR;
  if (!installed.empty() && fileExists(base + installed + separator() + name))
    return base + installed + separator() + name;
  return name;
}

// The members are set only after both the load and the symbol lookup succeed, so a failed call
// leaves an earlier library and its entry in use.
bool ProviderLibrary::load(const std::string& path, std::string* error) {
  std::string why;
  FsDynamicLibrary* library = loadDynamicLibrary(path.c_str(), &why);
  if (library == nullptr) {
    *error = "cannot load the provider library '" + path + "': " + why;
    return false;
  }
  void* entry = dynamicLibrarySymbol(library, FS_CREATE_PROVIDER_ENTRY);
  if (entry == nullptr) {
    freeDynamicLibrary(library);
    *error = "the library '" + path + "' exports no " + FS_CREATE_PROVIDER_ENTRY;
    return false;
  }
  library_ = library;  // one loaded before stays loaded too
  entry_ = entry;
  return true;
}

FsProvider* ProviderLibrary::createProvider(FsConfig* config) const {
  if (entry_ == nullptr) return nullptr;
  // The symbol comes back as an untyped pointer, so nothing checks that the exported function
  // really has the FsCreateProviderFunction signature; both sides must agree on it.
  auto create = reinterpret_cast<FsCreateProviderFunction>(entry_);
  return create(config);
}
