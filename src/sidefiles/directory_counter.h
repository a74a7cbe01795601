// fsc_dir.counter, the counter file beside the tables: the last directory ID the cache handed out,
// 4 bytes, a little-endian u32. The cache reads and writes it (cache/cache_files.h); the read-only
// survey reads it too.
#pragma once

#include <cstdint>

// A counter at or above this (95 % of the 32-bit range) makes the cache corrupt.
constexpr uint32_t DIRECTORY_COUNTER_LIMIT = 4080218932u;
