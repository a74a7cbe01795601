// Windows attribute bits and file times of a POSIX file status.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/platform.h"

// Fills attributes, times and size of data from the lstat of an entry named name (the name
// decides hidden); target is the stat of the link target when entry is a symbolic link and the
// target exists (null otherwise). Directory, read-only when the owner cannot write, hidden for
// a leading dot (not for "." and ".."), reparse point for a symbolic link (with the directory
// bit when it leads to a directory), device for a FIFO, a socket or a device, normal when none
// applies; never system. Only a regular file has a size (others 0).
void fillFindData(const struct stat& entry, const struct stat* target, const std::string& name,
                  FsFindData* data);
