// The data file of an open table: header counts, appended and rewritten records.
#include "store/data_file.h"

#include "store/position_entries.h"
#include "store/table_io.h"

DataFile::~DataFile() {
  file_->close();
}

bool DataFile::counts(TableCounts* counts) {
  uint64_t size = 0;
  const uint8_t* bytes = file_->mappedView(&size);
  return decodeTableCounts(bytes, size_t(size), counts);
}

bool DataFile::addToCount(uint32_t headerOffset, int32_t delta) {
  uint64_t size = 0;
  const uint8_t* bytes = file_->mappedView(&size);
  // The sum is taken in 64 bits, so a headerOffset near the u32 limit cannot wrap round and pass
  // the check.
  if (!bytes || size < uint64_t(headerOffset) + 4) return false;
  // A negative delta subtracts by wrapping: a count of 5 with delta -1 adds 0xFFFFFFFF and stores
  // 4.
  return writeU32At(file_.get(), headerOffset, loadLE32(bytes + headerOffset) + uint32_t(delta));
}

bool DataFile::append(const std::vector<uint8_t>& record, uint32_t* offset) {
  if (!file_->seek(0, FS_SEEK_FROM_END)) return false;
  *offset = file_->tell();
  // An end position of 0 fails before any byte is written, since the header lies there.
  return *offset != 0 && writeAll(file_.get(), record.data(), record.size());
}

bool DataFile::rewrite(uint32_t offset, const std::vector<uint8_t>& record) {
  // The bound is tested before the offset is narrowed to a signed position.
  if (offset > TABLE_FILE_MAX_OFFSET || !file_->seek(int32_t(offset), FS_SEEK_FROM_START)) return false;
  return writeAll(file_.get(), record.data(), record.size());
}
