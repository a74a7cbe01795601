// A process that dies in the middle of using a cache: this test executable run again with
// "--cache-crash-child CACHE-DIR ROOT DIE-AT". It opens the cache in CACHE-DIR as the provider
// does and builds ROOT; when it is about to store its DIE-AT-th file (1 for the first) it ends at
// once, with the cache's files open and mapped, as a killed process does. DIE-AT 0 lets the
// query finish and ends the process before the cache is closed.
#pragma once

#include <string>

extern const char* const CRASH_CHILD_FLAG;

void setCrashSelfPath(const char* path);
// Runs the child and waits for it: 0 when it ended normally, another value when it died (at its
// dying point, or when it could not run).
int runCrashChild(const std::u16string& cacheDir, const std::u16string& root, unsigned dieAt);
int runCrashChild(int argc, char** argv);
