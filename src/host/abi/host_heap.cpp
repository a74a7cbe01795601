// The host's C++ allocator rules over the host's C runtime heap.
#include "host/abi/host_heap.h"

#include <cstdint>

#include "host/abi/host_runtime.h"

void* hostHeapAllocate(size_t bytes) {
  return fs_host_runtime_malloc(bytes == 0 ? 1 : bytes);
}

void hostHeapFree(void* block) {
  if (block != nullptr) fs_host_runtime_free(block);
}

void* hostAllocatorAllocate(size_t bytes) {
  if (bytes < HostAllocatorRules::BIG_BLOCK) return hostHeapAllocate(bytes);
  if (bytes > SIZE_MAX - HostAllocatorRules::BIG_EXTRA) return nullptr;
  void* raw = hostHeapAllocate(bytes + HostAllocatorRules::BIG_EXTRA);
  if (raw == nullptr) return nullptr;
  uintptr_t user = (reinterpret_cast<uintptr_t>(raw) + HostAllocatorRules::BIG_EXTRA) &
                   ~uintptr_t(HostAllocatorRules::BIG_ALIGNMENT - 1);
  reinterpret_cast<uintptr_t*>(user)[-1] = reinterpret_cast<uintptr_t>(raw);
  return reinterpret_cast<void*>(user);
}

bool hostAllocatorFree(void* block, size_t bytes) {
  if (block == nullptr) return true;
  if (bytes < HostAllocatorRules::BIG_BLOCK) {
    hostHeapFree(block);
    return true;
  }
  uintptr_t user = reinterpret_cast<uintptr_t>(block);
  uintptr_t raw = reinterpret_cast<const uintptr_t*>(block)[-1];
  // The user part lies at least a pointer and at most BIG_EXTRA bytes above the runtime block.
  if (user % HostAllocatorRules::BIG_ALIGNMENT != 0 || raw > user - sizeof(void*) ||
      user - raw > HostAllocatorRules::BIG_EXTRA)
    return false;
  hostHeapFree(reinterpret_cast<void*>(raw));
  return true;
}
