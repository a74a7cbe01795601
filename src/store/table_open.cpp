// Opening, creating and closing a table: the whole table or none.
#include "platform/platform.h"
#include "store/fs_record_set.h"
#include "store/fs_table.h"
#include "store/table_io.h"
#include "store/table_switch.h"

FS_Table::FS_Table(TableFiles& files) : files_(files) {
  files_.inUse_ = true;
}

FS_Table::~FS_Table() {
  for (FS_RecordSet* set : recordSets_) delete set;
  recordSets_.clear();
  indexes_ = TableIndexes();
  positions_.reset();
  data_.reset();
  files_.inUse_ = false;
}

TableStatus FS_Table::openFiles(std::unique_ptr<AbstractMmFile>* data,
                                std::unique_ptr<AbstractMmFile>* positions, bool create) {
  data->reset(files_.makeFile(files_.dataPath()));
  positions->reset(files_.makeFile(files_.positionPath()));
  if (!*data || !*positions) return TableStatus::Unavailable;
  bool opened =
      create ? (*data)->create() && (*positions)->create() : (*data)->open() && (*positions)->open();
  return opened ? TableStatus::Ok : TableStatus::Unavailable;
}

TableStatus FS_Table::create(TableFiles& files, const FieldList& schema, std::unique_ptr<FS_Table>* table) {
  table->reset();
  if (files.inUse()) return TableStatus::Busy;
  std::vector<uint8_t> header;
  if (!encodeTableHeader(schema, &header)) return TableStatus::Invalid;
  files.noteChange();
  std::unique_ptr<FS_Table> made(new FS_Table(files));
  made->fields_ = schema;
  // A copy that lost a field (memory ran out) is not the schema that was asked for.
  if (made->fields_.count() != schema.count()) return TableStatus::Unavailable;
  std::unique_ptr<AbstractMmFile> data, positions;
  TableStatus opened = made->openFiles(&data, &positions, /*create=*/true);
  if (opened != TableStatus::Ok) return opened;
  if (!writeAll(data.get(), header.data(), header.size())) return TableStatus::Unavailable;
  made->data_.reset(new DataFile(std::move(data), uint32_t(header.size())));
  made->positions_.reset(new PositionFile(std::move(positions)));
  // Copies of an older table's compaction must never replace the files of this new one.
  removeSwitchMarker(files);
  currentPlatform().removeFile(files.catalogPath().c_str());
  *table = std::move(made);
  return TableStatus::Ok;
}

TableStatus FS_Table::open(TableFiles& files, std::unique_ptr<FS_Table>* table) {
  table->reset();
  if (files.inUse()) return TableStatus::Busy;
  // A compaction that a crash interrupted is finished first; if it cannot be, the files are a
  // mixture of old and new and the table does not open.
  if (!finishSwitch(files)) return TableStatus::Unavailable;
  std::unique_ptr<FS_Table> made(new FS_Table(files));
  std::unique_ptr<AbstractMmFile> data, positions;
  TableStatus opened = made->openFiles(&data, &positions, /*create=*/false);
  if (opened != TableStatus::Ok) return opened;
  uint64_t dataSize = 0, positionSize = 0;
  const uint8_t* header = data->mappedView(&dataSize);
  TableCounts counts;
  uint32_t recordsStart = 0;
  if (decodeTableHeader(header, size_t(dataSize), &made->fields_, &counts, &recordsStart) !=
      HeaderDamage::None)
    return TableStatus::Damaged;
  const uint8_t* entries = positions->mappedView(&positionSize);
  if (checkPositionEntries(entries, positionSize, counts, recordsStart, dataSize) != PositionDamage::None)
    return TableStatus::Damaged;
  made->data_.reset(new DataFile(std::move(data), recordsStart));
  made->positions_.reset(new PositionFile(std::move(positions)));
  made->indexes_.load(files);
  *table = std::move(made);
  return TableStatus::Ok;
}

void FS_Table::mappedFiles(std::vector<MappedTableFile>* out) {
  MappedTableFile data{files_.dataPath()};
  data.bytes = data_->view(&data.size);
  out->push_back(data);
  MappedTableFile positions{files_.positionPath()};
  positions.bytes = positions_->view(&positions.size);
  out->push_back(positions);
  for (const std::unique_ptr<FS_Index>& index : indexes_.list()) {
    MappedTableFile file{index->path()};
    file.bytes = index->view(&file.size);
    out->push_back(file);
  }
}

bool FS_Table::headerCounts(uint32_t* storedCount, uint32_t* deletedCount) {
  TableCounts counts;
  if (!data_->counts(&counts)) return false;
  *storedCount = counts.stored;
  *deletedCount = counts.deleted;
  return true;
}
