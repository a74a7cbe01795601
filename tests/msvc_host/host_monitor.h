// host_monitor.dll: the test host's watch over everything that crosses between it and the
// plug-in. The three host libraries and the host objects report each call here; the host
// programs mark each call into the plug-in, ask what was seen and read the verdict. It is the
// test host's own library: the plug-in never imports it.
//
// Rules it enforces (each broken rule is a failure, counted and written to stderr and the log):
// - every host call runs on the thread that last called the plug-in (at start: the thread that
//   loaded this library);
// - no thread starts while the plug-in is being called;
// - a zytm block is freed once, only if it came from zytm_malloc, and is not written past its end;
// - no host object slot is called that the plug-in may not call.
#pragma once

#include "freestanding.h"

#ifdef HOST_MONITOR_BUILD
#define HOST_MONITOR_API extern "C" __declspec(dllexport)
#else
#define HOST_MONITOR_API extern "C" __declspec(dllimport)
#endif

// --- Reporting ------------------------------------------------------------------------------
// Writes the log to the file at path from now on (created afresh); false when it cannot be
// created (the log then goes to stderr).
HOST_MONITOR_API bool monitorOpenLog(const wchar_t* path);
// One line of the log (a line break is added).
HOST_MONITOR_API void monitorLog(const char* format, ...);
// A broken rule: counted, and written as "FAIL: ..." to stderr and the log.
HOST_MONITOR_API void monitorFail(const char* format, ...);
// A line for the reader of the test's output: to stderr and the log.
HOST_MONITOR_API void monitorSay(const char* format, ...);
HOST_MONITOR_API uint32_t monitorFailures();

// --- Notes: lines the host libraries keep for the host programs to look for ------------------
HOST_MONITOR_API void monitorNote(const char* format, ...);
HOST_MONITOR_API uint32_t monitorNoteCount();
// Whether a note from number first on holds part.
HOST_MONITOR_API bool monitorNotedSince(uint32_t first, const char* part);

// --- Calls ----------------------------------------------------------------------------------
// The host is calling the plug-in (call names it) from the current thread, which becomes the
// one thread on which host calls are allowed. Calls nest; each ends with monitorLeavePlugin.
HOST_MONITOR_API void monitorEnterPlugin(const char* call);
HOST_MONITOR_API void monitorLeavePlugin();
// The innermost call into the plug-in under way, or "no call into the plug-in".
HOST_MONITOR_API const char* monitorCurrentCall();
// Whether a call into the plug-in is under way.
HOST_MONITOR_API bool monitorInPlugin();
// A host library function or host object slot was called (what names it): fails when the
// calling thread is not the one that called the plug-in.
HOST_MONITOR_API void monitorHostCall(const char* what);
// The plug-in called a slot it may not call.
HOST_MONITOR_API void monitorForbiddenSlot(const char* object, int slot, const char* name);
// Threads that started while the plug-in was being called.
HOST_MONITOR_API uint32_t monitorThreadsStarted();

// --- zytm blocks ----------------------------------------------------------------------------
HOST_MONITOR_API void* monitorBlockAllocate(size_t size);
// Null is accepted and ignored, as zytm_free does.
HOST_MONITOR_API void monitorBlockRelease(void* block);
// Blocks allocated and not yet freed.
HOST_MONITOR_API size_t monitorBlocksLeft();

// --- Strings (the host's String class) ------------------------------------------------------
HOST_MONITOR_API void monitorStringBuilt();
HOST_MONITOR_API void monitorStringDestroyed();
HOST_MONITOR_API int64_t monitorStringsAlive();

// Fails for every zytm block and String still alive, saying when (after is "after the provider
// was deleted", say). False when something was left.
HOST_MONITOR_API bool monitorCheckNothingLeft(const char* after);
