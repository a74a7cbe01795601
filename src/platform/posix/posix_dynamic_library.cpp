// Run-time loading of plug-in libraries on POSIX (dlopen).
#include <dlfcn.h>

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
