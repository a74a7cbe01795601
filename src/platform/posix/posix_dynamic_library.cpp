// Run-time loading of plug-in libraries on POSIX (dlopen).
#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "platform/dynamic_library.h"

// Wraps the dl functions, using the dlopen handle itself as the opaque library pointer. RTLD_NOW
// makes unresolved symbols fail at load, and RTLD_LOCAL keeps the library's symbols from libraries
// loaded later.
FsDynamicLibrary* loadDynamicLibrary(const char* path, std::string* error) {
  void* handle = path ? dlopen(path, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!handle && error) {
    const char* text = dlerror();
    *error = text ? text : "no library path";
  }
  return static_cast<FsDynamicLibrary*>(handle);
}

void* dynamicLibrarySymbol(FsDynamicLibrary* library, const char* name) {
  return (library && name) ? dlsym(library, name) : nullptr;
}

void freeDynamicLibrary(FsDynamicLibrary* library) {
  if (library) dlclose(library);
}

std::string runningProgramFolder() {
  // The kernel's link to the image names it wherever it was started from; a path that does not
  // fit the buffer whole is no answer.
  std::vector<char> buffer(4096);
  ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || size_t(length) >= buffer.size()) return std::string();
  std::string path(buffer.data(), size_t(length));
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return std::string();
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}
