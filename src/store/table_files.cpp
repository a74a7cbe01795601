// Construction of a table, and the creation, opening, closing and removal of its files.
#include <cstring>

#include "base/text_utils.h"
#include "host/zytm.h"
#include "platform/platform.h"
#include "record/text_block.h"
#include "store/fs_table.h"
#include "store/table_io.h"

// The absolute form of directory with a final backslash, as a zytm_malloc text; null when the
// directory is 260 units or longer or its absolute form does not fit 260 units.
static char16_t* resolveDirectory(const char16_t* directory) {
  if (textLength(directory) >= FS_MAX_PATH) return nullptr;
  char16_t full[FS_MAX_PATH + 1] = {};
  if (!currentPlatform().fullPath(directory, full, FS_MAX_PATH)) return nullptr;
  size_t n = textLength(full);
  if (n == 0 || n >= FS_MAX_PATH) return nullptr;
  bool slash = full[n - 1] == u'\\';
  return concatText(full, slash ? u"" : u"\\", nullptr);
}

FS_Table::FS_Table(const char16_t* name, const char16_t* directory, bool compressed)
    : compressed_(compressed ? 1 : 0) {
  if (!name || !directory) return;
  name_ = duplicateText(name);
  dataFileName_ = concatText(name, u".dat", nullptr);
  catalogFileName_ = concatText(name, u"_idx.dat", nullptr);
  directory_ = resolveDirectory(directory);
  if (directory_) {
    dataPath_ = concatText(directory_, name, u".dat");
    positionPath_ = concatText(directory_, name, u".pxx");
  }
  char16_t* mutexName = concatText(name, u"_t_mutex", nullptr);
  if (mutexName) tableMutex_ = createMutex(mutexName);
  zytm_free(mutexName);
  if (!name_ || !dataFileName_ || !catalogFileName_ || !directory_ || !dataPath_ || !positionPath_ ||
      !tableMutex_)
    releaseNames();
}

FS_Table::~FS_Table() {
  close();
  releaseNames();
}

void FS_Table::releaseNames() {
  for (char16_t** text :
       {&name_, &dataFileName_, &directory_, &dataPath_, &positionPath_, &catalogFileName_}) {
    zytm_free(*text);
    *text = nullptr;
  }
  delete tableMutex_;
  tableMutex_ = nullptr;
}

AbstractMmFile* FS_Table::makeFile(const char16_t* path) const {
  if (!path) return nullptr;
  return factory_ ? factory_(path) : createMmFile(path);
}

char16_t* FS_Table::catalogPath() const {
  if (!directory_ || !catalogFileName_) return nullptr;
  return concatText(directory_, catalogFileName_, nullptr);
}

bool FS_Table::addField(const char16_t* name, FieldType type) {
  if (isOpen()) return false;
  return fields_.addField(name, type);
}

bool FS_Table::writeSchema() {
  std::vector<uint8_t> header(TABLE_HEADER_BYTES, 0);
  storeLE32(header.data() + HEADER_STORED_COUNT, 0);
  storeLE32(header.data() + HEADER_DELETED_COUNT, 0);
  storeLE32(header.data() + HEADER_FIELD_COUNT, fields_.count());
  for (uint32_t i = 0; i < fields_.count(); ++i) {
    const Field* f = fields_.fieldAt(i);
    appendLE(header, f->type(), 4);
    putName(header, f->name());
  }
  return writeAll(dataFile_, header.data(), header.size());
}

bool FS_Table::create() {
  if (!name_ || isOpen() || positionFile_) return false;
  ++changes_;
  dataFile_ = makeFile(dataPath_);
  positionFile_ = makeFile(positionPath_);
  if (!dataFile_ || !positionFile_ || !dataFile_->create() || !positionFile_->create() || !writeSchema()) {
    // The schema stays, so that a later create (once the directory can take the files) makes
    // the table the caller defined.
    dropFiles();
    return false;
  }
  bitmapSize_ = uint8_t(nullBitmapSize(fields_.count()));
  firstRecordOffset_ = dataFile_->tell();
  // Copies of an older table's compaction must never replace the files of this new one.
  removeSwitchMarker();
  char16_t* catalog = catalogPath();
  if (catalog) currentPlatform().removeFile(catalog);
  zytm_free(catalog);
  return true;
}

// Reads the field descriptors after the header; false when they are damaged (a count above
// 256, a type outside 1..6, an odd or over-long name length, or a descriptor cut by the end).
bool FS_Table::readSchema() {
  uint8_t header[TABLE_HEADER_BYTES];
  if (!dataFile_->seek(0, FS_SEEK_FROM_START) || !readExact(dataFile_, header, sizeof(header))) return false;
  uint32_t fieldCount = loadLE32(header + HEADER_FIELD_COUNT);
  if (fieldCount > FIELD_LIST_MAX_FIELDS) return false;
  std::u16string name;
  for (uint32_t i = 0; i < fieldCount; ++i) {
    uint32_t type = 0;
    if (!readU32(dataFile_, &type) || !readName(dataFile_, &name)) return false;
    if (!fields_.addField(name.c_str(), type)) return false;
  }
  return true;
}

// Damage that opening can see at the cost of one pass over the position file: a file cut inside
// an entry, an entry outside the records (inside the header or at or past the data file's end),
// fewer entries than the header's stored and deleted records (every record ever inserted keeps
// its entry), or a stored count that the live entries do not bear out. A process that ends
// between the writes of an insert (its position entry, then the count) or of a delete (the entry
// cleared, then the counts) leaves one live entry more or fewer than counted; any larger
// difference is damage.
bool FS_Table::checkPositions(uint32_t firstRecordOffset) {
  uint32_t storedCount = 0, deletedCount = 0, dataSize = 0;
  if (!headerCounts(&storedCount, &deletedCount) || !logicalSize(dataFile_, &dataSize)) return false;
  uint64_t size = 0;
  const uint8_t* entries = positionFile_->mappedView(&size);
  if (size % POSITION_ENTRY_BYTES != 0 || size / POSITION_ENTRY_BYTES < uint64_t(storedCount) + deletedCount)
    return false;
  if (dataSize < firstRecordOffset) return false;
  // One pass without branches, which the compiler turns into vector code: an entry lies outside
  // the records when its distance from the first record (wrapping below it) is past their span.
  uint32_t span = dataSize - firstRecordOffset;
  uint64_t live = 0;
  uint32_t outside = 0;
  size_t count = entries ? size_t(size / POSITION_ENTRY_BYTES) : 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t offset = loadLE32(entries + i * POSITION_ENTRY_BYTES);
    uint32_t used = offset != 0 ? 1u : 0u;
    live += used;
    outside |= used & (offset - firstRecordOffset >= span ? 1u : 0u);
  }
  if (outside) return false;
  uint64_t counted = storedCount;
  return live <= counted + 1 && counted <= live + 1;
}

bool FS_Table::open() {
  if (!name_ || isOpen() || positionFile_) return false;
  // A compaction that a crash interrupted is finished first; if it cannot be, the files are a
  // mixture of old and new and the table does not open.
  if (!finishSwitch()) return false;
  dataFile_ = makeFile(dataPath_);
  positionFile_ = makeFile(positionPath_);
  fields_.clear();
  bool opened = dataFile_ && positionFile_ && dataFile_->open() && positionFile_->open() && readSchema();
  uint32_t firstRecordOffset = opened ? dataFile_->tell() : 0;
  if (!opened || !checkPositions(firstRecordOffset)) {
    dropFiles();
    fields_.clear();
    return false;
  }
  bitmapSize_ = uint8_t(nullBitmapSize(fields_.count()));
  firstRecordOffset_ = firstRecordOffset;
  loadIndexCatalog(indexes_);
  return true;
}

void FS_Table::closeIndexes(std::vector<FS_Index*>& list) {
  for (FS_Index* index : list) delete index;
  list.clear();
}

void FS_Table::dropFiles() {
  forgetLive();
  firstRecordOffset_ = 0;
  delete dataFile_;
  dataFile_ = nullptr;
  delete positionFile_;
  positionFile_ = nullptr;
}

void FS_Table::close() {
  destroyRecordSets();
  closeIndexes(indexes_);
  dropFiles();
  fields_.clear();
  bitmapSize_ = 0;
}

int FS_Table::deleteFiles() {
  if (isOpen()) return 0;
  if (!name_) return 1;
  Platform& platform = currentPlatform();
  removeSwitchMarker();
  platform.removeFile(dataPath_);
  platform.removeFile(positionPath_);
  std::vector<FS_Index*> list;
  loadIndexCatalog(list);
  for (FS_Index* index : list) {
    index->closeFile();
    index->removeFile();
  }
  closeIndexes(list);
  char16_t* catalog = catalogPath();
  if (catalog) platform.removeFile(catalog);
  zytm_free(catalog);
  return 1;
}

bool FS_Table::headerCounts(uint32_t* storedCount, uint32_t* deletedCount) {
  if (!isOpen()) return false;
  uint8_t header[TABLE_HEADER_BYTES];
  if (!dataFile_->seek(0, FS_SEEK_FROM_START) || !readExact(dataFile_, header, sizeof(header))) return false;
  *storedCount = loadLE32(header + HEADER_STORED_COUNT);
  *deletedCount = loadLE32(header + HEADER_DELETED_COUNT);
  return true;
}
