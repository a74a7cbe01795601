// How the plug-in frees the std::string values the host's configuration returns: MSVC's library
// frees them with the UCRT's free, and so must the plug-in, exactly once, and with the raw
// pointer of a big block (the one stored below its text), never the text's own address.
//
// The watch replaces, in the plug-in's import table, its imports of free from the C runtimes
// (the UCRT's: ucrtbase.dll and api-ms-win-crt-*.dll; the older msvcrt*.dll) and of
// GetProcAddress, which then hands out the watching free for any free it finds. Each block the
// host allocates for a value is recorded; freeing it is recorded and the block kept (filled with
// 0xDD) until the check, so that its address cannot be reused and a second free is always seen.
// Every other block goes on to the runtime's own free.
#pragma once

#include "freestanding.h"
#include "win32_declarations.h"

// Installs the watch on module. False when the module imports no free of a C runtime and no
// GetProcAddress, so that nothing it frees could be seen (told as a failure).
bool freeWatchInstall(HMODULE module);

// Names the value the next blocks are for ("home", say): kept with each block for messages.
void freeWatchLabel(const char* label);

// The UCRT's malloc, with the block recorded (MsvcString's Allocate).
void* freeWatchAllocate(size_t bytes);

// Fails for every recorded block that was not freed exactly once with the UCRT's free; then
// frees them all. after says when the check is made. False when a block failed.
bool freeWatchCheck(const char* after);
