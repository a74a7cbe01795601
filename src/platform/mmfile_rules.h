// The position, read and growth arithmetic shared by every memory-mapped file implementation.
#pragma once

#include <cstdint>

// Bytes a write of n bytes adds to a file of mapped bytes that must grow: one growth step (mmfile.h)
// plus n rounded down to a multiple of FS_MMFILE_GROWTH_STEP, so the write always fits.
uint64_t mmfileGrowth(uint64_t mapped, uint64_t n);

// The position a seek from position in a file of size bytes leads to, into *target. False (and
// *target untouched) for an unknown mode or a position outside 0 .. size.
bool mmfileSeekTarget(uint64_t position, uint64_t size, int32_t offset, int32_t mode, uint64_t* target);

// Bytes a read of byteCount may copy at position in a file of size bytes (0 past the end).
uint64_t mmfileReadCount(uint64_t position, uint64_t size, uint64_t byteCount);

// Whether a write of n bytes at position keeps the file within FS_MMFILE_MAX_SIZE.
bool mmfileWriteFits(uint64_t position, uint64_t n);
