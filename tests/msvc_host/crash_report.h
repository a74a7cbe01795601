// Turns a crash of the process (in the plug-in or anywhere) into a clear message naming the
// call into the plug-in that was under way, and an exit status of the caller's choice.
#pragma once

// cleanUp (may be null) runs after the message and before the exit, with context.
void installCrashReport(unsigned exitStatus, void (*cleanUp)(void* context) = nullptr,
                        void* context = nullptr);
