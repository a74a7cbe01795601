// The open data file of a table (table_header.h): its header's counts, the records appended after
// the schema, and the bytes a record is decoded from. Every read is bounded by the file's logical
// size, so a record whose offset or extent lies outside the file is never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/mmfile.h"
#include "store/table_header.h"

class DataFile {
 public:
  // Over file (open, holding a header whose descriptors end at recordsStart).
  DataFile(std::unique_ptr<AbstractMmFile> file, uint32_t recordsStart)
      : file_(std::move(file)), recordsStart_(recordsStart) {}
  // Closes the file (cutting it to its logical size).
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Where the records begin: the end of the field descriptors.
  uint32_t recordsStart() const { return recordsStart_; }
  // The header's counts; false when the file no longer holds them.
  bool counts(TableCounts* counts);
  // Adds delta to the header word at headerOffset (HEADER_STORED_COUNT or HEADER_DELETED_COUNT),
  // wrapping as a u32; false when it cannot be read or written.
  bool addToCount(uint32_t headerOffset, int32_t delta);
  // Appends a record's bytes at the end of the file; *offset is where it starts. False when the
  // write fails (nothing is written then).
  bool append(const std::vector<uint8_t>& record, uint32_t* offset);
  // Writes a record's bytes over the ones at offset (a rewrite in place); false when it fails.
  bool rewrite(uint32_t offset, const std::vector<uint8_t>& record);
  // The bytes from offset to the end of the file, where a record starting at offset lies; false
  // when offset is not inside the file's records. Valid until the next write.
  bool recordBytes(uint32_t offset, const uint8_t** bytes, size_t* available) {
    uint64_t size = 0;
    const uint8_t* view = file_->mappedView(&size);
    if (!view || offset >= size) return false;
    *bytes = view + offset;
    *available = size_t(size - offset);
    return true;
  }
  // The mapped bytes and their number (null when nothing is mapped).
  const uint8_t* view(uint64_t* size) { return file_->mappedView(size); }

 private:
  std::unique_ptr<AbstractMmFile> file_;
  uint32_t recordsStart_;
};
