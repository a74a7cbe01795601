// The native build's record of the named mutexes this process owns: which thread owns each lock
// file and how often. It plays the part of the kernel's mutex object for the threads of one
// process (recursion for the owner, exclusion for the others, abandonment when an owning thread
// ends); flock() on the lock file excludes other processes. A process made by fork() starts
// owning none of the mutexes its parent owns, and the parent keeps them.
#pragma once

#include <string>

#include "platform/posix/posix_mutex_files.h"

enum class MutexAttempt {
  Acquired,   // the calling thread owns the mutex (once more, if it owned it already)
  Abandoned,  // acquired, and the previous owner had ended without releasing it
  Busy,       // another thread or process owns it
  Failed      // the lock file could not be used; *error holds the errno value
};

// One attempt, without waiting, to own the mutex whose lock file place names for the calling
// thread.
MutexAttempt tryAcquireMutex(const MutexLockPlace& place, int* error);

// Gives up one level of the calling thread's ownership; false when it does not own the mutex.
bool releaseMutex(const std::string& lockPath);
