// The removal of a stale tree from the tables: its directory rows and their files.
//
// The rows are stored input, so the walk over them is bounded by the table itself: the tree is
// gathered level by level through the PARENTID lookup, without recursion, every ID at most once;
// a row that comes back to an ID already gathered (a directory that is its own ancestor, or an ID
// repeated) or more rows than the table holds is damage, which fails the query and discards the
// cache instead of deleting rows of another tree or walking without end.
#include <unordered_set>

#include "cache/cache_files.h"
#include "cache/cache_row.h"
#include "cache/cache_search.h"
#include "cache/tree_builder.h"
#include "host/failure_messages.h"
#include "host/trace.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"

bool TreeBuilder::collectBelow(uint32_t directoryId, std::vector<std::pair<uint32_t, uint32_t>>* below) {
  static const char* const FN = "removeContents";
  FS_Table* table = files_.directoriesTable();
  uint32_t stored = 0, deleted = 0;
  if (!table->headerCounts(&stored, &deleted)) return false;
  FS_RecordSet* set = nullptr;
  table->openRecordSet(&set);
  if (!set) return false;
  std::unordered_set<uint32_t> seen = {directoryId};
  bool sound = true;
  for (size_t next = 0, parent = directoryId; sound;) {
    search_.selectByNumber(set, search_.byParentId(), u"parentid", u"PARENTID", uint32_t(parent));
    for (bool found = set->moveFirst(); found && sound; found = set->moveNext()) {
      uint32_t id = uint32_t(cell(set, DIR_ID)->getInt32());
      // Open tolerates one row more than the header counts (an insert cut short).
      sound = seen.insert(id).second && seen.size() <= uint64_t(stored) + 2;
      below->push_back({id, set->currentId()});
    }
    if (set->readFailed()) sound = false;
    if (next == below->size()) break;
    parent = (*below)[next++].first;
  }
  if (!table->closeRecordSet(&set))
    FS_TRACE(log_.logger, MAX, FN, FS_MSG_CLOSE_RECORD_SET_FAILED, log_.name, FN);
  if (!sound)
    FS_TRACE(log_.logger, MAX, FN, "%s::%s - the directory rows below %u loop or repeat an ID!", log_.name,
             FN, directoryId);
  return sound;
}

void TreeBuilder::removeBelow(uint32_t directoryId, bool withRoot) {
  static const char* const FN = "removeTree";
  std::vector<std::pair<uint32_t, uint32_t>> below;
  if (!collectBelow(directoryId, &below)) {
    search_.noteDamage();
    return;
  }
  FS_Table* table = files_.directoriesTable();
  // Children before their parents, as a removal that stops half way is best left.
  for (size_t i = below.size(); i-- > 0;) {
    removeFiles(below[i].first);
    noteWrite(table->deleteRecord(below[i].second));
  }
  removeFiles(directoryId);
  if (!withRoot) return;
  FS_RecordSet* set = nullptr;
  table->openRecordSet(&set);
  if (!set) return;
  if (search_.selectById(set, directoryId)) set->deleteCurrent();
  if (!table->closeRecordSet(&set))
    FS_TRACE(log_.logger, MAX, FN, FS_MSG_CLOSE_RECORD_SET_FAILED, log_.name, FN);
}

void TreeBuilder::removeTree(uint32_t directoryId) {
  removeBelow(directoryId, /*withRoot=*/true);
}

void TreeBuilder::removeContents(uint32_t directoryId) {
  removeBelow(directoryId, /*withRoot=*/false);
}

void TreeBuilder::removeFiles(uint32_t directoryId) {
  static const char* const FN = "removeFiles";
  FS_Table* filesTable = files_.filesTable();
  FS_RecordSet* set = nullptr;
  filesTable->openRecordSet(&set);
  if (!set) return;
  search_.selectByNumber(set, search_.byPathId(), u"pathid", u"PATHID", directoryId);
  for (bool found = set->moveFirst(); found; found = set->moveNext()) set->deleteCurrent();
  search_.noteRead(set);
  if (!filesTable->closeRecordSet(&set)) {
    FS_TRACE(log_.logger, MAX, FN, FS_MSG_CLOSE_RECORD_SET_FAILED, log_.name, FN);
  }
}
