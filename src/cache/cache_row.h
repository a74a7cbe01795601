// The cells of a cursor's record buffer by column position (cache_schema.h), so that the scan and
// the extraction, which touch every row, do not look columns up by name.
#pragma once

#include "record/cache_schema.h"
#include "record/field_list.h"
#include "store/fs_record_set.h"

inline Field* cell(FS_RecordSet* set, uint32_t column) {
  return set->fields()->fieldAt(column);
}
