// Compaction: the live records of a table are copied into a temporary table with fresh indexes,
// whose files then replace the table's own.
#include <memory>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "host/cclog.h"
#include "host/zytm.h"
#include "platform/platform.h"
#include "store/fs_table.h"
#include "store/table_io.h"
#include "store/table_layout.h"

// Limit of dead records below which compaction is skipped: storedCount x threshold / 100 in
// signed 32-bit arithmetic (wrapping like the 32-bit product it stands for).
static int32_t deadRecordLimit(uint32_t storedCount, int32_t thresholdPercent) {
  int32_t product = int32_t(uint32_t(storedCount) * uint32_t(thresholdPercent));
  return product / 100;
}

// Copies the schema and indexes of source into temp (created empty) and every live record of
// source into it, in ascending id order. False when any step fails.
static bool fillTemporaryTable(FS_Table& source, FS_Table& temp) {
  for (uint32_t i = 0; i < source.fields().count(); ++i) {
    const Field* f = source.fields().fieldAt(i);
    if (!temp.addField(f->name(), f->type())) return false;
  }
  if (!temp.create()) return false;
  for (FS_Index* index : source.indexes()) {
    std::u16string name = std::u16string(index->name()) + u"_cpt";
    if (temp.findIndexByName(name.c_str())) continue;
    if (temp.buildIndex(name.c_str(), index->fieldName())) temp.saveIndexCatalog(temp.indexes());
  }
  if (temp.indexes().size() != source.indexes().size()) return false;
  FieldList buffer(source.fields());
  uint32_t id = 0;
  for (bool more = source.firstRecordId(&id); more; more = source.nextRecordId(&id))
    if (!source.readRecord(id, buffer) || !temp.insertRecord(buffer)) return false;
  return true;
}

// Removes the temporary catalog D + N + "_cpt_idx.dat".
static void removeTemporaryCatalog(const FS_Table& table) {
  char16_t* path = concatText(table.directory(), table.name(), u"_cpt_idx.dat");
  if (path) currentPlatform().removeFile(path);
  zytm_free(path);
}

bool FS_Table::peekHeaderCounts(uint32_t* storedCount, uint32_t* deletedCount) const {
  std::unique_ptr<AbstractMmFile> file(makeFile(dataPath_));
  uint8_t header[TABLE_HEADER_BYTES];
  if (!file || !file->open()) return false;
  bool read = readExact(file.get(), header, sizeof(header));
  file->close();
  if (!read) return false;
  *storedCount = loadLE32(header + HEADER_STORED_COUNT);
  *deletedCount = loadLE32(header + HEADER_DELETED_COUNT);
  return true;
}

int FS_Table::compact(int32_t thresholdPercent) {
  CcLogWrapper* log = getCcLogFs();
  if (isOpen()) return 0;
  // Most closes find too few deleted records: the header alone says so, without the whole open
  // (which reads every position entry). The table's soundness is checked by the next open.
  uint32_t peekedStored = 0, peekedDeleted = 0;
  if (peekHeaderCounts(&peekedStored, &peekedDeleted) &&
      int32_t(peekedDeleted) <= deadRecordLimit(peekedStored, thresholdPercent)) {
    log->traceMAX(__LINE__, __FILE__, "compact", "FS_Table::compact - [%d] [stored: %d] [deleted: %d]\n",
                  thresholdPercent, int32_t(peekedStored), int32_t(peekedDeleted));
    log->traceMAX(__LINE__, __FILE__, "compact", "FS_Table::compact - [%ls] table compact skipped!\n", name_);
    return 1;
  }
  if (!open()) return 0;
  uint32_t storedCount = 0, deletedCount = 0;
  if (!headerCounts(&storedCount, &deletedCount)) {
    close();
    return 0;
  }
  log->traceMAX(__LINE__, __FILE__, "compact", "FS_Table::compact - [%d] [stored: %d] [deleted: %d]\n",
                thresholdPercent, int32_t(storedCount), int32_t(deletedCount));
  if (int32_t(deletedCount) <= deadRecordLimit(storedCount, thresholdPercent)) {
    close();
    log->traceMAX(__LINE__, __FILE__, "compact", "FS_Table::compact - [%ls] table compact skipped!\n", name_);
    return 1;
  }
  log->traceMAX(__LINE__, __FILE__, "compact", "FS_Table::compact - performing [%ls] table compact...\n",
                name_);

  std::u16string tempName = std::u16string(name_) + u"_cpt";
  std::unique_ptr<FS_Table> temp(new FS_Table(tempName.c_str(), directory_, compressed()));
  temp->setFileFactory(factory_);
  if (!temp->name() || !fillTemporaryTable(*this, *temp)) {
    bool created = temp->isOpen();
    temp->close();
    close();
    if (created) removeTemporaryCatalog(*this);
    return 0;
  }

  // The copies are complete: the marker makes the switch to them certain, then each replaces its
  // original in one step. A crash in between is finished by the next open.
  std::vector<std::u16string> indexNames;
  for (FS_Index* index : indexes_) indexNames.push_back(index->name());
  temp->close();
  close();
  removeTemporaryCatalog(*this);
  ++changes_;
  if (!writeSwitchMarker(indexNames)) return 0;
  finishSwitch();
  return 1;
}
