// The Win32 layer's open directory: a handle that the walk lists and opens below.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/platform.h"

// (Windows itself lists no "." and ".." at a drive root.)
struct FsDirectory {
  HANDLE handle = INVALID_HANDLE_VALUE;
};
