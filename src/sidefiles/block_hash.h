// The XXH3-64 hash of a block of a table file, with the widest vector instructions the processor
// has: the integrity record hashes every byte of the tables on every open, and with AVX2 the
// hash runs at nearly twice the rate of the SSE2 form every x86-64 processor has. Both forms
// give the same value.
#pragma once

#include <cstddef>
#include <cstdint>

uint64_t blockHash(const void* bytes, size_t length);

// The AVX2 form (block_hash_avx2.cpp, the only file built for AVX2); call it only when the
// processor and the system support AVX2.
uint64_t blockHashAvx2(const void* bytes, size_t length);
