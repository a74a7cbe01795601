// The open position file of a table (position_entries.h): entries read straight from the mapped
// bytes, appended for new records and cleared for deleted ones.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/mmfile.h"
#include "store/position_entries.h"

class PositionFile {
 public:
  // Over file (open).
  explicit PositionFile(std::unique_ptr<AbstractMmFile> file) : file_(std::move(file)) {}
  // Closes the file (cutting it to its logical size).
  ~PositionFile();
  PositionFile(const PositionFile&) = delete;
  PositionFile& operator=(const PositionFile&) = delete;

  // Entry id into *offset (0: deleted); false when the file holds no such entry.
  bool entry(uint32_t id, uint32_t* offset) {
    uint64_t size = 0;
    const uint8_t* bytes = file_->mappedView(&size);
    return positionEntryAt(bytes, size, id, offset);
  }
  // The first live entry at or above start: its id and offset; false when there is none.
  bool firstLive(uint32_t start, uint32_t* id, uint32_t* offset) {
    uint64_t size = 0;
    const uint8_t* bytes = file_->mappedView(&size);
    return firstLivePosition(bytes, size, start, id, offset);
  }
  // Appends an entry holding offset; *id is the new record's id. False when the file is cut
  // inside an entry or the write fails.
  bool append(uint32_t offset, uint32_t* id);
  // Clears entry id (the record is deleted); false when the write fails.
  bool clear(uint32_t id);
  // The mapped entries and their bytes (null when there are none).
  const uint8_t* view(uint64_t* size) { return file_->mappedView(size); }

 private:
  std::unique_ptr<AbstractMmFile> file_;
};
