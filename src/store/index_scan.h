// One scan of an index for a key: the ids, in chain order (newest first), of the live records
// that the key's bucket holds and whose stored key field may have the key. Every reader that
// looks a key up in an index (the record sets, the cache's walks by directory) goes through it.
//
//   IndexScan scan(table, index, key);
//   for (IndexScan::Step step = scan.next(); step == IndexScan::Step::Found; step = scan.next())
//     use(scan.id());
//   // End: the chain ended; Damaged: it broke (records after the damage may be missing)
//
// The scan checks the chain as it goes: a node that cannot be read, a link that breaks the chain's
// order (a cycle, a link forward or out of the file), an empty head with a link, or an id beyond
// the position file is damage. Ids of deleted records are passed over, and so are candidates
// whose stored key field shows another key (a record that merely shares the bucket, or one whose
// key changed in place); what cannot be told from the stored field alone is left to the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/index_key.h"

class FS_Index;
class FS_Table;

class IndexScan {
 public:
  enum class Step { Found, End, Damaged };

  // A scan that finds nothing (its first step answers End).
  IndexScan() = default;
  // A scan of index, an open index of table, for keyText in key form (index_key.h). The table,
  // the index and the key text must outlive the scan, and the table must not be written while a
  // step runs (it may be written between steps). A null index or key finds nothing.
  IndexScan(FS_Table& table, FS_Index* index, const char16_t* keyText);

  // The next match: Found (id() names it), End or Damaged. Once End or Damaged, every later step
  // answers the same.
  Step next();
  // The record id of the last Found step.
  uint32_t id() const { return id_; }

 private:
  Step candidate();
  // Follows the chain from node (which holds recordId and link) to the first live candidate.
  Step follow(uint32_t node, uint32_t recordId, uint32_t link);
  Step finish(Step step) {
    if (step != Step::Found) done_ = step;
    return step;
  }

  FS_Table* table_ = nullptr;
  FS_Index* index_ = nullptr;
  IndexKeyProbe key_;
  // The schema position of the index's field (-1 when the schema has none: no key filter).
  int keyField_ = -1;
  bool started_ = false;
  Step done_ = Step::End;  // Found while the scan goes on
  // The node where the chain continues after the last candidate; INDEX_BROKEN_LINK when the link
  // after it was damaged, which the next step reports.
  uint32_t next_ = 0;
  uint32_t id_ = 0;
};
