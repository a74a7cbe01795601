// The POSIX layer's open directory: a descriptor that the walk lists and opens below.
#pragma once

#include <dirent.h>

#include "platform/platform.h"

struct FsDirectory {
  int fd = -1;
  DIR* stream = nullptr;   // made on the first listing; then it owns fd
  bool driveRoot = false;  // a drive root lists no "." and ".." (as Windows)
};

// The directory's entry stream, rewound to its first entry: made from fd on the first call (null
// with errno set when it cannot be).
DIR* directoryStream(FsDirectory* directory);
