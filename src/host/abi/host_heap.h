// The host's C runtime heap, and the rules by which the host's C++ library places blocks in it.
//
// A host built with Microsoft's compiler allocates the blocks of its strings and vectors with the
// universal C runtime's malloc, through its std::allocator: a block of fewer than 4096 bytes is
// the runtime's block itself; a larger one is over-allocated, its user part aligned to 32 bytes,
// and the runtime block's address is kept in the 8 bytes just below the user part. Whoever frees
// such a block (the plug-in frees the long strings the host returns by value) must undo exactly
// that and free with the same runtime. On the native build both sides are this project's, built
// by one compiler, and the heap is the C library's.
#pragma once

#include <cstddef>

// A block of the host's C runtime (malloc), or null.
void* hostHeapAllocate(size_t bytes);
// Frees a block of hostHeapAllocate; null is ignored.
void hostHeapFree(void* block);

// The allocator rules of the host's C++ library.
struct HostAllocatorRules {
  // Blocks of this many bytes or more are over-allocated and aligned.
  static constexpr size_t BIG_BLOCK = 4096;
  // The alignment of a big block's user part.
  static constexpr size_t BIG_ALIGNMENT = 32;
  // What a big block adds in front of its user part: the runtime block's address and the room
  // to align (two pointers and the alignment less one byte).
  static constexpr size_t BIG_EXTRA = 2 * sizeof(void*) + BIG_ALIGNMENT - 1;
};

// A block of bytes as the host's std::allocator gives it, or null.
void* hostAllocatorAllocate(size_t bytes);
// Frees a block of bytes bytes that the host's std::allocator gave. A big block whose stored
// runtime address does not lie where the rules put it is left alone (a damaged block is leaked
// rather than freed wrongly); answers whether the block was freed.
bool hostAllocatorFree(void* block, size_t bytes);
