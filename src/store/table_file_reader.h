// A table's records read straight from its data and position files, for a reader that must not
// change anything (fscan status): the two files are opened for shared reading only, the platform's
// safe way (Platform::openPrivateRead); nothing is created, mapped, grown, cut, renamed or locked
// (no table mutex is made), and a compaction that a crash left unfinished is left to the next
// process that opens the table.
//
// The files are outside input, and another process may be writing them: every read is bounded
// by what the file holds, and what cannot be read is reported as damage, never read past. The
// header and the position file are checked by the codecs the table itself opens them with
// (table_header.h, position_entries.h), so that this reader refuses exactly what a table's open
// refuses.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "record/field_list.h"
#include "record/stored_form.h"

class TableFileReader {
 public:
  // The bytes a window of the data file holds at first; a record that does not fit widens it.
  static constexpr size_t WINDOW_BYTES = size_t(1) << 20;

  TableFileReader() = default;
  ~TableFileReader();
  TableFileReader(const TableFileReader&) = delete;
  TableFileReader& operator=(const TableFileReader&) = delete;

  // Opens the files of table name in directory (Windows form) and reads the header, the schema
  // and every position entry. False, with why(), when a file is missing or cannot be read, or
  // the header, a field descriptor or the position file is damaged (cut inside an entry, fewer
  // entries than the header's records, an entry outside the records, or live entries that the
  // header's stored count does not bear out).
  bool open(const std::u16string& directory, const std::u16string& name, bool compressed);

  // The schema read from the data file.
  const FieldList& schema() const { return schema_; }
  // Live records according to the header.
  uint32_t storedCount() const { return storedCount_; }

  // Loads the next live record's fields whose bit is set in mask into fields (laid out as
  // schema()), in ascending record id. False at the end, or at a record that cannot be read
  // (an offset outside the records, a record cut short or damaged): damaged() then says so.
  bool next(FieldList* fields, const FieldMask& mask);
  bool damaged() const { return damaged_; }

  // What was wrong, for a message ("the position file ... is cut inside an entry").
  const std::string& why() const { return why_; }

 private:
  bool fail(const std::string& why);
  bool readSchema();
  bool readPositions(const std::string& path);
  // Points *bytes at the data file from offset: with want 0 at what the window read last holds
  // (read afresh when offset lies outside it), else at up to want bytes (fewer at the file's
  // end), read afresh unless the window holds them. False when the file cannot be read there.
  bool window(uint64_t offset, size_t want, const uint8_t** bytes, size_t* available);

  FILE* data_ = nullptr;
  uint64_t dataSize_ = 0;
  std::vector<uint8_t> positions_;
  std::vector<uint8_t> buffer_;
  uint64_t bufferStart_ = 0;
  size_t bufferLength_ = 0;
  uint32_t firstRecordOffset_ = 0;
  uint32_t storedCount_ = 0;
  uint32_t deletedCount_ = 0;
  uint32_t nextId_ = 0;
  bool compressed_ = false;
  bool damaged_ = false;
  FieldList schema_;
  std::string why_;
};
