// Run-time loading of plug-in libraries on Windows (LoadLibraryA / GetProcAddress / FreeLibrary).
#include <windows.h>

#include "platform/dynamic_library.h"

// Carries a module handle as an opaque FsDynamicLibrary pointer that symbol lookup and release
// cast back. A failed load answers null and, when error is given, the system's message without its
// line ending.
FsDynamicLibrary* loadDynamicLibrary(const char* path, std::string* error) {
  HMODULE module = path ? LoadLibraryA(path) : nullptr;
  if (!module && error) {
    // Read before FormatMessageA, which can overwrite the last error; a null path never reached
    // the loader.
    DWORD code = path ? GetLastError() : ERROR_INVALID_PARAMETER;
    char text[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                  0, text, sizeof(text), nullptr);
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r')) text[--length] = 0;
    *error = length ? std::string(text) : "LoadLibrary failed with error " + std::to_string(code);
  }
  return reinterpret_cast<FsDynamicLibrary*>(module);
}

void* dynamicLibrarySymbol(FsDynamicLibrary* library, const char* name) {
  if (!library || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(library), name));
}

// Each successful load needs its own call.
void freeDynamicLibrary(FsDynamicLibrary* library) {
  if (library) FreeLibrary(reinterpret_cast<HMODULE>(library));
}
