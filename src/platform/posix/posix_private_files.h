// Files of the POSIX layer that only their user may read and write, opened so that a link or a
// second name put in their place by someone else is refused before anything is changed.
#pragma once

#include <string>

// Opens the file at native for access (O_RDWR or O_WRONLY), creating it with mode 0600 when
// missing, refusing a symbolic link (ELOOP), anything but a regular file (EACCES), another user's
// file (EPERM) and a file with more than one name (EMLINK); then sets mode 0600 and empties it
// through the descriptor. The descriptor (close-on-exec), or -1 with errno set.
int createPrivateDescriptor(const std::string& native, int access);

// Opens the existing file at native for access (O_RDONLY too) with the same refusals, changing
// nothing in it: the one open of every file of the cache. The descriptor (close-on-exec), or -1
// with errno set.
int openOwnDescriptor(const std::string& native, int access);
