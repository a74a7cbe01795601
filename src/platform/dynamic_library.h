// Loading a plug-in library at run time (LoadLibrary / dlopen), for the command-line host.
#pragma once

#include <string>

struct FsDynamicLibrary;

// Loads the library at path (the build's own path form: ANSI on Windows, bytes on POSIX).
// Null on failure, with *error (when given) set to the system's explanation.
FsDynamicLibrary* loadDynamicLibrary(const char* path, std::string* error);

// The address of an exported symbol; null when the library does not export it.
void* dynamicLibrarySymbol(FsDynamicLibrary* library, const char* name);

// Unloads the library; null is ignored.
void freeDynamicLibrary(FsDynamicLibrary* library);

// The folder of the running program's own image (without a closing separator), in the path form
// loadDynamicLibrary takes, as the system knows it (not argv[0], which a shell fills in from
// PATH). Empty when the system cannot tell or, on Windows, when the code page cannot hold it.
std::string runningProgramFolder();
