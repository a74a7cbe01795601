// Turns a crash of the process (in the plug-in or anywhere) into a clear message naming the
// call into the plug-in that was under way, and an exit status of the caller's choice.
#pragma once

void installCrashReport(unsigned exitStatus);
