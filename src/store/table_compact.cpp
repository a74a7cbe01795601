// Compaction: the live records of a table are copied into a temporary table with fresh indexes,
// whose files then replace the table's own (table_switch.h).
#include <memory>
#include <string>
#include <vector>

#include "host/trace.h"
#include "platform/platform.h"
#include "store/fs_table.h"
#include "store/table_switch.h"

namespace {

// Limit of dead records below which compaction is skipped: storedCount x threshold / 100 in
// signed 32-bit arithmetic (wrapping like the 32-bit product it stands for).
int32_t deadRecordLimit(uint32_t storedCount, int32_t thresholdPercent) {
  int32_t product = int32_t(uint32_t(storedCount) * uint32_t(thresholdPercent));
  return product / 100;
}

// Creates temp over tempFiles with source's schema and indexes (each named after source's with
// "_cpt"), and copies every live record of source into it in ascending id order. False when any
// step fails.
bool fillTemporaryTable(FS_Table& source, TableFiles& tempFiles, std::unique_ptr<FS_Table>* temp) {
  if (FS_Table::create(tempFiles, source.fields(), temp) != TableStatus::Ok) return false;
  for (const std::unique_ptr<FS_Index>& index : source.indexes()) {
    std::u16string name = std::u16string(index->name()) + u"_cpt";
    if (!(*temp)->findIndexByName(name.c_str())) (*temp)->createIndex(name.c_str(), index->fieldName());
  }
  if ((*temp)->indexes().size() != source.indexes().size()) return false;
  FieldList buffer(source.fields());
  uint32_t id = 0;
  for (bool more = source.firstRecordId(&id); more; more = source.nextRecordId(&id))
    if (!source.readRecord(id, buffer) || !(*temp)->insertRecord(buffer)) return false;
  return true;
}

void traceCounts(CcLogWrapper* log, int32_t thresholdPercent, const TableCounts& counts) {
  FS_TRACE(log, MAX, "compact", "FS_Table::compact - [%d] [stored: %d] [deleted: %d]\n", thresholdPercent,
           int32_t(counts.stored), int32_t(counts.deleted));
}

void traceSkipped(CcLogWrapper* log, const char16_t* name) {
  FS_TRACE(log, MAX, "compact", "FS_Table::compact - [%ls] table compact skipped!\n", name);
}

}  // namespace

bool TableFiles::compactionNeeded(int32_t thresholdPercent) const {
  TableCounts counts;
  return !peekHeaderCounts(&counts) ||
         int32_t(counts.deleted) > deadRecordLimit(counts.stored, thresholdPercent);
}

int TableFiles::compact(int32_t thresholdPercent) {
  CcLogWrapper* log = getCcLogFs();
  if (inUse_) return 0;
  // Most closes find too few deleted records: the header alone says so, without the whole open
  // (which reads every position entry). The table's soundness is checked by the next open.
  TableCounts counts;
  if (peekHeaderCounts(&counts) &&
      int32_t(counts.deleted) <= deadRecordLimit(counts.stored, thresholdPercent)) {
    traceCounts(log, thresholdPercent, counts);
    traceSkipped(log, name());
    return 1;
  }
  std::unique_ptr<FS_Table> table;
  if (FS_Table::open(*this, &table) != TableStatus::Ok) return 0;
  if (!table->headerCounts(&counts.stored, &counts.deleted)) return 0;
  traceCounts(log, thresholdPercent, counts);
  if (int32_t(counts.deleted) <= deadRecordLimit(counts.stored, thresholdPercent)) {
    table.reset();
    traceSkipped(log, name());
    return 1;
  }
  FS_TRACE(log, MAX, "compact", "FS_Table::compact - performing [%ls] table compact...\n", name());

  std::unique_ptr<TableFiles> tempFiles = make((name_ + u"_cpt").c_str(), directory(), compressed_, factory_);
  std::unique_ptr<FS_Table> temp;
  std::u16string tempCatalog = pathOf(name_ + u"_cpt_idx.dat");
  if (!tempFiles || !fillTemporaryTable(*table, *tempFiles, &temp)) {
    bool created = temp != nullptr;
    temp.reset();
    table.reset();
    if (created) currentPlatform().removeFile(tempCatalog.c_str());
    return 0;
  }
  // The copies are complete: the marker makes the switch to them certain, then each replaces its
  // original in one step. A crash in between is finished by the next open.
  std::vector<std::u16string> indexNames;
  for (const std::unique_ptr<FS_Index>& index : table->indexes()) indexNames.push_back(index->name());
  temp.reset();
  table.reset();
  currentPlatform().removeFile(tempCatalog.c_str());
  noteChange();
  if (!writeSwitchMarker(*this, indexNames)) return 0;
  finishSwitch(*this);
  return 1;
}
