// The files of a table: where they are, the table's mutex, and their removal.
#include "store/table_files.h"

#include <vector>

#include "base/text_utils.h"
#include "platform/platform.h"
#include "store/index_catalog.h"
#include "store/table_switch.h"

namespace {

// The absolute form of directory with a final backslash; empty when the directory is 260 units
// or longer or its absolute form does not fit 260 units.
std::u16string resolveDirectory(const char16_t* directory) {
  if (textLength(directory) >= FS_MAX_PATH) return std::u16string();
  char16_t full[FS_MAX_PATH + 1] = {};
  if (!currentPlatform().fullPath(directory, full, FS_MAX_PATH)) return std::u16string();
  size_t n = textLength(full);
  if (n == 0 || n >= FS_MAX_PATH) return std::u16string();
  std::u16string resolved(full, n);
  if (resolved.back() != u'\\') resolved += u'\\';
  return resolved;
}

}  // namespace

std::unique_ptr<TableFiles> TableFiles::make(const char16_t* name, const char16_t* directory, bool compressed,
                                             MmFileFactory factory) {
  if (!name || !directory) return nullptr;
  std::unique_ptr<TableFiles> files(new TableFiles());
  files->name_ = name;
  files->directory_ = resolveDirectory(directory);
  if (files->directory_.empty()) return nullptr;
  files->dataPath_ = files->pathOf(files->name_ + u".dat");
  files->positionPath_ = files->pathOf(files->name_ + u".pxx");
  files->compressed_ = compressed;
  files->factory_ = factory;
  // The name holds no backslash, so it lands in the global namespace: every table of that name
  // on the machine shares the one mutex.
  files->tableMutex_ = createMutex((files->name_ + u"_t_mutex").c_str());
  if (!files->tableMutex_) return nullptr;
  return files;
}

TableFiles::~TableFiles() {
  delete tableMutex_;
}

AbstractMmFile* TableFiles::makeFile(const char16_t* path) const {
  if (!path) return nullptr;
  return factory_ ? factory_(path) : createMmFile(path);
}

// The catalog's entries, read from its file; none when it is missing or cannot be read.
static std::vector<CatalogEntry> catalogEntries(const TableFiles& files) {
  std::u16string path = files.catalogPath();
  std::unique_ptr<AbstractMmFile> catalog(files.makeFile(path.c_str()));
  if (!catalog || !catalog->open()) return {};
  uint64_t size = 0;
  const uint8_t* bytes = catalog->mappedView(&size);
  std::vector<CatalogEntry> entries = decodeIndexCatalog(bytes, size_t(size));
  catalog->close();
  return entries;
}

int TableFiles::deleteFiles() {
  if (inUse_) return 0;
  noteChange();
  Platform& platform = currentPlatform();
  removeSwitchMarker(*this);
  platform.removeFile(dataPath());
  platform.removeFile(positionPath());
  for (const CatalogEntry& entry : catalogEntries(*this))
    platform.removeFile(indexPath(entry.indexName).c_str());
  platform.removeFile(catalogPath().c_str());
  return 1;
}

bool TableFiles::peekHeaderCounts(TableCounts* counts) const {
  std::unique_ptr<AbstractMmFile> file(makeFile(dataPath()));
  if (!file || !file->open()) return false;
  uint64_t size = 0;
  const uint8_t* bytes = file->mappedView(&size);
  bool read = decodeTableCounts(bytes, size_t(size), counts);
  file->close();
  return read;
}
