// Reading a table's records without opening it for writing.
#include "store/table_file_reader.h"

#include "base/little_endian.h"
#include "platform/platform.h"
#include "store/table_layout.h"

namespace {

// The largest stored record: the null bitmap and every field at its longest (a text's length
// prefix and STORED_TEXT_MAX_BYTES bytes).
constexpr size_t LARGEST_RECORD_BYTES =
    FIELD_LIST_MAX_FIELDS / 8 + FIELD_LIST_MAX_FIELDS * (VARUINT_MAX_BYTES + STORED_TEXT_MAX_BYTES);

// The size of an open file (read through fseek: files of a table stay below 2 GiB).
bool fileSize(FILE* file, uint64_t* size) {
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  long end = std::ftell(file);
  if (end < 0) return false;
  *size = uint64_t(end);
  return true;
}

bool readAt(FILE* file, uint64_t offset, void* destination, size_t count) {
  return offset <= TABLE_FILE_MAX_OFFSET && std::fseek(file, long(offset), SEEK_SET) == 0 &&
         std::fread(destination, 1, count, file) == count;
}

// Through the platform's safe open: no link followed, no wait on a FIFO, the user's own regular
// file only.
FILE* openForReading(const std::u16string& path) {
  return currentPlatform().openPrivateRead(path.c_str());
}

}  // namespace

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
  if (positions_.size() % POSITION_ENTRY_BYTES != 0) return fail("its position file is cut inside an entry");
  // Every record ever inserted keeps its entry.
  if (positions_.size() / POSITION_ENTRY_BYTES < uint64_t(storedCount_) + deletedCount_)
    return fail("its position file holds fewer entries than its records");
  return true;
}

// The header and the field descriptors after it: type u32, name byte length u32, UTF-16LE name.
bool TableFileReader::readSchema() {
  uint8_t header[TABLE_HEADER_BYTES];
  if (dataSize_ < TABLE_HEADER_BYTES || !readAt(data_, 0, header, sizeof header))
    return fail("its data file has no header");
  storedCount_ = loadLE32(header + HEADER_STORED_COUNT);
  deletedCount_ = loadLE32(header + HEADER_DELETED_COUNT);
  uint32_t fieldCount = loadLE32(header + HEADER_FIELD_COUNT);
  if (fieldCount > FIELD_LIST_MAX_FIELDS) return fail("its data file's header is damaged");
  uint64_t at = TABLE_HEADER_BYTES;
  for (uint32_t i = 0; i < fieldCount; ++i) {
    uint8_t descriptor[8];
    if (at + sizeof descriptor > dataSize_ || !readAt(data_, at, descriptor, sizeof descriptor))
      return fail("a field descriptor is cut short");
    uint32_t type = loadLE32(descriptor), bytes = loadLE32(descriptor + 4);
    at += sizeof descriptor;
    if (bytes % 2 != 0 || bytes > STORED_NAME_MAX_BYTES || at + bytes > dataSize_)
      return fail("a field descriptor is damaged");
    std::vector<uint8_t> raw(bytes);
    if (bytes > 0 && !readAt(data_, at, raw.data(), bytes)) return fail("a field descriptor is cut short");
    std::u16string fieldName;
    for (uint32_t b = 0; b < bytes; b += 2) fieldName.push_back(char16_t(raw[b] | raw[b + 1] << 8));
    at += bytes;
    if (!schema_.addField(fieldName.c_str(), type)) return fail("a field descriptor is damaged");
  }
  firstRecordOffset_ = uint32_t(at);
  return true;
}

bool TableFileReader::window(uint64_t offset, size_t want, const uint8_t** bytes, size_t* available) {
  uint64_t left = dataSize_ - offset;
  size_t length = size_t(left < want ? left : want);
  if (offset < bufferStart_ || offset + length > bufferStart_ + bufferLength_) {
    buffer_.resize(length > WINDOW_BYTES ? length : WINDOW_BYTES);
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
    uint32_t offset = loadLE32(positions_.data() + size_t(nextId_) * POSITION_ENTRY_BYTES);
    if (offset == 0) continue;
    ++nextId_;
    if (offset < firstRecordOffset_ || offset >= dataSize_) return damaged_ = true, false;
    // Widened until the record fits or the file ends: most records fit the first window.
    for (size_t want = WINDOW_BYTES;; want *= 4) {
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
