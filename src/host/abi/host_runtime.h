// The host's C runtime allocator under names of this project's own. On Windows they are imported
// from the universal C runtime (api-ms-win-crt-heap-l1-1-0.dll, whose malloc and free a host built
// with Microsoft's compiler uses) through the import library made from host_runtime.def; on the
// native build host_runtime_native.cpp defines them over the C library.
#pragma once

#include <cstddef>

extern "C" {
void* fs_host_runtime_malloc(size_t bytes);
void fs_host_runtime_free(void* block);
}
