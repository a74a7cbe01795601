// The stand-in host's watch over the rule that a plug-in calls the host only on the thread that
// called the plug-in: while a watch runs, every entry of the host's services and objects
// (logger, memory blocks, throttle, String, configuration keys, the configuration, query and
// results objects) reports itself, and a call from any thread but the one that began the watch is
// counted. Thread-safe; one watch at a time.
#pragma once

#include <cstdint>
#include <string>

#include "host/standin/cclog/hostlog_api.h"

// Begins a watch for the calling thread; forgets what an earlier watch counted.
FS_HOSTLOG_API void hostCallingThreadWatchBegin();
// Ends the watch. Answers the calls from other threads since it began; *first (when given) names
// the first of them ("" when none).
FS_HOSTLOG_API uint64_t hostCallingThreadWatchEnd(std::string* first = nullptr);
// Called by every entry of the host: what names the entry (a constant of the program).
FS_HOSTLOG_API void hostCallingThreadEntered(const char* what);
