// Where the native build keeps its named mutexes: one lock file per kernel name, the namespace
// chosen by the name's prefix, and the owner record inside each file.
//
// Layout below FS_MUTEX_ROOT, by the kernel name's namespace (prefix matched exactly):
//   global/<encoded name>        "Global\X", shared by every user
//   local-<uid>/<encoded name>   "Local\X", one directory per user
//   session-<n>/<encoded name>   "Session\<n>\X"
// Any other prefix, an empty object name or one holding a backslash cannot be created.
// A lock file exists while its mutex is owned: the owner creates it, holds it with flock() and
// notes itself in it ("pid tid"); releasing removes it. A file that stays behind, still noting
// an owner, was left by an owner that ended without releasing: the next owner finds the mutex
// abandoned. Whoever obtains the lock checks that the file still lies under its name, since a
// releaser may have removed it in the meantime.
#pragma once

#include <string>

// Directory of the lock files.
extern const char* const FS_MUTEX_ROOT;

// The lock file path of a kernel mutex name (as mutexKernelName gives it), creating the
// directories on the way. False with *error set (an errno value) when the name names no
// namespace (ENOENT), its object name is empty (EINVAL) or a directory cannot be made.
bool mutexLockFilePath(const std::u16string& kernelName, std::string* path, int* error);

// Opens (creating when missing) the lock file; the descriptor, or -1 with errno set. *created
// tells whether the file was made by this call.
int openMutexLockFile(const std::string& path, bool* created);

// Whether the file notes an owner.
bool mutexOwnerNoted(int fd);
// Notes the calling process and thread as the owner.
void noteMutexOwner(int fd);
// Whether the locked file fd is still the one under path (not removed by its last owner).
bool lockedFileIsCurrent(int fd, const std::string& path);
// Removes the released lock file, or, where this user may not remove it, clears its note.
void removeMutexLockFile(int fd, const std::string& path);
