// The limit that every file of a table keeps to. The layout of each file is described once,
// beside its codec: table_header.h (the data file's header and schema), stored_form.h in the
// record library (records), position_entries.h, index_catalog.h, index_node.h and stored_name.h.
#pragma once

#include <cstdint>

// Every file of a table stays below 2 GiB (its positions are signed 32-bit), so offsets fit 31
// bits.
constexpr uint32_t TABLE_FILE_MAX_OFFSET = 0x7FFFFFFF;
