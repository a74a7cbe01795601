// Where the native build keeps its named mutexes: one lock file per kernel name, in a folder that
// only the users sharing the mutex can write, and the owner record inside each file.
//
// A caller that shares the mutex through a folder of its own (the cache's folder) gives it, and
// the lock file is <folder>/.fsc-mutex-<namespace>-<encoded name> (the leading dot keeps the
// tree removal from ever deleting a lock file someone holds). Otherwise the lock file lies in the
// calling user's private lock root, by the kernel name's namespace (prefix matched exactly):
//   <root>/global/<encoded name>     "Global\X"
//   <root>/local/<encoded name>      "Local\X"
//   <root>/session-<n>/<encoded name> "Session\<n>\X"
// where <root> is /run/fscache-mutex for root (when /run is root's own) and
// /tmp/fscache-mutex-<uid> for any other user. These folders are made 0700 when first needed and
// checked like a cache folder every time they are made or found missing: one made by another
// user, a link, or one that others can write is refused. Any other prefix, an empty object name
// or one holding a backslash cannot be created.
//
// A lock file exists while its mutex is owned: the owner creates it (mode 0600), holds it with
// flock() and notes itself in it ("pid tid"); releasing removes it. A file that stays behind,
// still noting an owner, was left by an owner that ended without releasing: the next owner finds
// the mutex abandoned. Whoever obtains the lock checks that the file still lies under its name,
// since a releaser may have removed it in the meantime.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/folder_check.h"

// The private lock root of the user uid: /run/fscache-mutex for root when /run is root's own and
// closed to others, /tmp/fscache-mutex-<uid> otherwise.
std::string privateLockRoot(uid_t uid);

// Where one mutex keeps its lock file.
struct MutexLockPlace {
  std::string file;                  // the lock file
  std::vector<std::string> folders;  // the private folders it lies in, outermost first; empty
                                     // when the caller gave the folder
};

// The place of a kernel mutex name (as mutexKernelName gives it); lockFolder is the native folder
// the caller gave, or empty. False with *error set (an errno value) when the name names no
// namespace (ENOENT) or its object name is empty (EINVAL) or holds a backslash (ENOENT).
bool mutexLockPlace(const std::u16string& kernelName, const std::string& lockFolder, MutexLockPlace* place,
                    int* error);

// Makes the private folders of place that are missing and checks every one. FsFolderProblem::None,
// or the problem of the first folder refused with that folder into *refused (native form).
FsFolderProblem prepareMutexFolders(const MutexLockPlace& place, std::string* refused, FsFolderCheck* check);

// Opens (creating when missing) the lock file of place; the descriptor, or -1 with errno set.
// *created tells whether the file was made by this call. A lock file that is a link, another
// user's file or not a regular file is refused.
int openMutexLockFile(const MutexLockPlace& place, bool* created);

// Whether the file notes an owner.
bool mutexOwnerNoted(int fd);
// Notes the calling process and thread as the owner.
void noteMutexOwner(int fd);
// Whether the locked file fd is still the one under path (not removed by its last owner).
bool lockedFileIsCurrent(int fd, const std::string& path);
// Removes the released lock file, or, where it cannot be removed, clears its note.
void removeMutexLockFile(int fd, const std::string& path);
