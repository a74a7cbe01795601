// Reading a table's records without opening it for writing.
#include "store/table_file_reader.h"

#include "platform/platform.h"
#include "store/position_entries.h"
#include "store/table_header.h"

namespace {

// The largest stored record: the null bitmap and every field at its longest (a text's length
// prefix and STORED_TEXT_MAX_BYTES bytes).
constexpr size_t LARGEST_RECORD_BYTES =
    FIELD_LIST_MAX_FIELDS / 8 + FIELD_LIST_MAX_FIELDS * (VARUINT_MAX_BYTES + STORED_TEXT_MAX_BYTES);

// The size of an open file (read through fseek: files of a table stay below 2 GiB).
bool fileSize(FILE* file, uint64_t* size) {
  // The size is the position of the file's end, and the file is left there; readAt seeks before
  // each read, so it does not depend on this.
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  long end = std::ftell(file);
  if (end < 0) return false;
  *size = uint64_t(end);
  return true;
}

bool readAt(FILE* file, uint64_t offset, void* destination, size_t count) {
  // The limit is tested first because long may have only 32 bits, and the cast could then change a
  // larger offset. A short read counts as failure.
  return offset <= TABLE_FILE_MAX_OFFSET && std::fseek(file, long(offset), SEEK_SET) == 0 &&
         std::fread(destination, 1, count, file) == count;
}

// Through the platform's safe open: no link followed, no wait on a FIFO, the user's own regular
// file only.
FILE* openForReading(const std::u16string& path) {
  return currentPlatform().openPrivateRead(path.c_str());
}

}  // namespace

// data_ stays open after open() because next() reads records through it; a failed open() also
// leaves its closing to this destructor.
TableFileReader::~TableFileReader() {
  if (data_ != nullptr) std::fclose(data_);
}

bool TableFileReader::fail(const std::string& why) {
  why_ = why;
  return false;
}

bool TableFileReader::open(const std::u16string& directory, const std::u16string& name, bool compressed) {
  compressed_ = compressed;
  std::u16string base = directory + (directory.empty() || directory.back() == u'\\' ? u"" : u"\\") + name;
  data_ = openForReading(base + u".dat");
  if (data_ == nullptr) return fail("its data file cannot be read");
  if (!fileSize(data_, &dataSize_) || !readSchema()) return false;
  FILE* positions = openForReading(base + u".pxx");
  if (positions == nullptr) return fail("its position file cannot be read");
  uint64_t size = 0;
  bool read = fileSize(positions, &size) && size <= TABLE_FILE_MAX_OFFSET;
  if (read) {
    positions_.resize(size_t(size));
    read = size == 0 || readAt(positions, 0, positions_.data(), positions_.size());
  }
  std::fclose(positions);
  if (!read) return fail("its position file cannot be read");
  TableCounts counts{storedCount_, deletedCount_};
  switch (checkPositionEntries(positions_.data(), positions_.size(), counts, firstRecordOffset_, dataSize_)) {
    case PositionDamage::None:
      return true;
    case PositionDamage::CutInsideEntry:
      return fail("its position file is cut inside an entry");
    case PositionDamage::FewerEntries:
      return fail("its position file holds fewer entries than its records");
    case PositionDamage::OutsideRecords:
      return fail("its position file points outside its records");
    case PositionDamage::CountMismatch:
      break;
  }
  return fail("its position file holds other live records than its header counts");
}

// The header and the field descriptors after it (table_header.h), read from the file's start.
bool TableFileReader::readSchema() {
  std::vector<uint8_t> header(
      size_t(dataSize_ < TABLE_HEADER_MAX_BYTES ? dataSize_ : TABLE_HEADER_MAX_BYTES));
  if (!header.empty() && !readAt(data_, 0, header.data(), header.size()))
    return fail("its data file has no header");
  TableCounts counts;
  switch (decodeTableHeader(header.data(), header.size(), &schema_, &counts, &firstRecordOffset_)) {
    case HeaderDamage::None:
      break;
    case HeaderDamage::NoHeader:
      return fail("its data file has no header");
    case HeaderDamage::FieldCount:
      return fail("its data file's header is damaged");
    case HeaderDamage::DescriptorCut:
      return fail("a field descriptor is cut short");
    case HeaderDamage::Descriptor:
      return fail("a field descriptor is damaged");
  }
  storedCount_ = counts.stored;
  deletedCount_ = counts.deleted;
  return true;
}

bool TableFileReader::window(uint64_t offset, size_t want, const uint8_t** bytes, size_t* available) {
  // The window already read serves every record that lies whole inside it: the records are
  // read in ascending order, so one read of the file serves the many records that follow it.
  bool inside = offset >= bufferStart_ && offset < bufferStart_ + bufferLength_;
  if (!inside || (want > 0 && offset + want > bufferStart_ + bufferLength_)) {
    uint64_t left = dataSize_ - offset;
    buffer_.resize(want > WINDOW_BYTES ? want : WINDOW_BYTES);
    size_t fill = size_t(left < buffer_.size() ? left : buffer_.size());
    if (!readAt(data_, offset, buffer_.data(), fill)) return false;
    bufferStart_ = offset;
    bufferLength_ = fill;
  }
  *bytes = buffer_.data() + (offset - bufferStart_);
  *available = size_t(bufferStart_ + bufferLength_ - offset);
  return true;
}

bool TableFileReader::next(FieldList* fields, const FieldMask& mask) {
  if (data_ == nullptr || damaged_) return false;
  for (; uint64_t(nextId_) * POSITION_ENTRY_BYTES < positions_.size(); ++nextId_) {
    uint32_t offset = 0;
    positionEntryAt(positions_.data(), positions_.size(), nextId_, &offset);
    if (offset == 0) continue;
    ++nextId_;
    if (!positionInsideRecords(offset, firstRecordOffset_, dataSize_)) return damaged_ = true, false;
    // First from what the window holds; a record that runs past it gets a window of its own,
    // widened until the record fits or the file ends.
    for (size_t want = 0;; want = want == 0 ? WINDOW_BYTES : want * 4) {
      const uint8_t* bytes = nullptr;
      size_t available = 0, used = 0;
      if (!window(offset, want, &bytes, &available)) return damaged_ = true, false;
      DecodeResult result = decodeRecordFields(bytes, available, *fields, compressed_, mask, &used);
      if (result == DecodeResult::Ok) return true;
      if (result == DecodeResult::Invalid || available >= dataSize_ - offset || want >= LARGEST_RECORD_BYTES)
        return damaged_ = true, false;
    }
  }
  return false;
}
