// The host's memory blocks: texts handed between components are allocated here and released
// by the same pair, never by the general allocator.
#pragma once

#include <cstddef>

#include "host/host_api.h"

// A block of at least size bytes, or null when none can be had.
FS_HOST_API void* zytm_malloc(size_t size);
// Releases a block of zytm_malloc; null is accepted and ignored.
FS_HOST_API void zytm_free(void* block);
