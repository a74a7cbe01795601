// Run-time loading of plug-in libraries on Windows (LoadLibraryA / GetProcAddress / FreeLibrary).
#include <windows.h>

#include <vector>

#include "platform/dynamic_library.h"

// Loads plug-in libraries, looks up their symbols and finds the running program's folder in the
// narrow form that loading takes. The FsDynamicLibrary pointer is the HMODULE itself under another
// type: nothing is allocated for it, so it is only passed back to the lookup and the release,
// never dereferenced or deleted.
FsDynamicLibrary* loadDynamicLibrary(const char* path, std::string* error) {
  HMODULE module = path ? LoadLibraryA(path) : nullptr;
  if (!module && error) {
    // Read before FormatMessageA, which can replace the last error; a null path made no system
    // call, so its code is set by hand.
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

void freeDynamicLibrary(FsDynamicLibrary* library) {
  if (library) FreeLibrary(reinterpret_cast<HMODULE>(library));
}

std::string runningProgramFolder() {
  std::vector<wchar_t> path(32768);
  DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
  // A length equal to the buffer size means the path was cut short.
  if (length == 0 || length >= path.size()) return std::string();
  while (length > 0 && path[length - 1] != L'\\' && path[length - 1] != L'/') --length;
  if (length <= 1) return std::string();
  // C:\App\tool.exe has come down to length 7 here and leaves the 6 units of C:\App.
  --length;  // the separator
  // The ANSI form LoadLibraryA takes; a folder it cannot hold exactly is no answer (the system's
  // own search still looks in the program's folder first).
  BOOL lossy = FALSE;
  // With an explicit input length, bytes counts no terminator and is exactly the size folder
  // needs.
  int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), int(length), nullptr, 0, nullptr,
                                  &lossy);
  if (bytes <= 0 || lossy) return std::string();
  std::string folder(size_t(bytes), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), int(length), &folder[0], bytes, nullptr,
                      &lossy);
  return lossy ? std::string() : folder;
}
