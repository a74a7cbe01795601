// Private folders of the POSIX layer on native paths, for the seam's own callers (the cache's
// folders) and for the named mutex's lock folders.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/folder_check.h"

// The rule of folder_check.h on an absolute native path: the folder itself must be a directory
// (not a symbolic link) owned by root or the effective user and writable by nobody else (not by
// others, nor by a group other than its owner's private group); every folder above it, as the
// path leads (symbolic links on the way are followed, each owned by root or the user), must be
// owned by root or the user and writable by nobody else unless it is sticky. The folder at fault
// is named in Windows form where a drive holds it.
FsFolderCheck checkNativeFolder(const std::string& native);

// mkdir(native, 0700); a directory made now is then opened without following a link, checked to
// be the caller's own, given to owner/group (when the caller is root preparing it for another
// account) and set to 0700 through its descriptor, so that neither the umask nor a link swapped
// in between decides its rights. 0 when made; EEXIST when something stood there (left as it is);
// another errno value on failure.
int makePrivateDirectory(const std::string& native, uid_t owner, gid_t group);
