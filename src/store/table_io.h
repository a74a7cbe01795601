// Writes into a table's open files through their stream interface (the codecs read straight
// from the mapped bytes; writes go through the file so that it grows when they pass its end).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/mmfile.h"

// True when all count bytes were written (nothing to write counts as written).
bool writeAll(AbstractFile* file, const void* source, size_t count);
// Writes a little-endian u32 at offset; false when offset is beyond the file's end or the write
// fails.
bool writeU32At(AbstractFile* file, uint32_t offset, uint32_t value);
