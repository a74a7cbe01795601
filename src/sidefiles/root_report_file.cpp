// The codec of the roots' walk reports file, fsc_dir.report.
#include "sidefiles/root_report_file.h"

#include <cstdio>

#include "base/little_endian.h"
#include "checksums/crc32.h"
#include "sidefiles/fingerprint_text.h"
#include "sidefiles/side_files.h"

namespace {

// Bounds of a record, so that a damaged size or count can neither make the reader allocate
// without end nor read past the record: keys are written with at most 259 bytes, kept paths are
// at most a directory prefix and a name (518 units) long.
constexpr uint32_t MAX_PATH_UNITS = 1024;
constexpr uint32_t MAX_RECORD_BYTES = 4 + FINGERPRINT_KEY_BUFFER_BYTES + 8 + 2 +
                                      2 * StoredRootReport::KEPT_PATHS * (2 + 2 * MAX_PATH_UNITS) + 4;

void appendPath(std::vector<uint8_t>& out, const std::u16string& path) {
  size_t units = path.size() < MAX_PATH_UNITS ? path.size() : MAX_PATH_UNITS;
  appendLE(out, units, 2);
  for (size_t i = 0; i < units; ++i) appendLE(out, path[i], 2);
}

// The record of one root without its size field: key, counts, kept paths, CRC.
std::vector<uint8_t> encodeRecord(const std::string& key, const StoredRootReport& report) {
  std::vector<uint8_t> record;
  appendLE(record, key.size(), 4);
  record.insert(record.end(), key.begin(), key.end());
  appendLE(record, report.unlistedDirectories, 4);
  appendLE(record, report.longPaths, 4);
  size_t unlisted = report.unlistedPaths.size() < StoredRootReport::KEPT_PATHS ? report.unlistedPaths.size()
                                                                               : StoredRootReport::KEPT_PATHS;
  size_t samples = report.longPathSamples.size() < StoredRootReport::KEPT_PATHS
                       ? report.longPathSamples.size()
                       : StoredRootReport::KEPT_PATHS;
  appendLE(record, unlisted, 1);
  appendLE(record, samples, 1);
  for (size_t i = 0; i < unlisted; ++i) appendPath(record, report.unlistedPaths[i]);
  for (size_t i = 0; i < samples; ++i) appendPath(record, report.longPathSamples[i]);
  appendLE(record, crc32Of(record.data(), record.size()), 4);
  return record;
}

// Reads the bytes of a record in order, never past its end.
class RecordReader {
 public:
  explicit RecordReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool number(size_t width, uint32_t* value) {
    if (bytes_.size() - at_ < width) return false;
    *value = uint32_t(loadLE(bytes_.data() + at_, width));
    at_ += width;
    return true;
  }
  bool text(size_t length, std::string* out) {
    if (bytes_.size() - at_ < length) return false;
    out->assign(reinterpret_cast<const char*>(bytes_.data() + at_), length);
    at_ += length;
    return true;
  }
  bool path(std::u16string* out) {
    uint32_t units = 0;
    if (!number(2, &units) || units > MAX_PATH_UNITS || bytes_.size() - at_ < 2 * size_t(units)) return false;
    out->clear();
    for (uint32_t i = 0; i < units; ++i) out->push_back(char16_t(loadLE16(bytes_.data() + at_ + 2 * i)));
    at_ += 2 * size_t(units);
    return true;
  }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

// Decodes a record (without its size field) whose CRC has been checked; false when it does not
// hold exactly what the format says.
bool decodeRecord(const std::vector<uint8_t>& bytes, std::string* key, StoredRootReport* report) {
  RecordReader reader(bytes);
  uint32_t keyLength = 0, unlisted = 0, samples = 0;
  if (!reader.number(4, &keyLength) || keyLength >= FINGERPRINT_KEY_BUFFER_BYTES ||
      !reader.text(keyLength, key))
    return false;
  *report = StoredRootReport();
  if (!reader.number(4, &report->unlistedDirectories) || !reader.number(4, &report->longPaths) ||
      !reader.number(1, &unlisted) || !reader.number(1, &samples) ||
      unlisted > StoredRootReport::KEPT_PATHS || samples > StoredRootReport::KEPT_PATHS)
    return false;
  std::u16string path;
  for (uint32_t i = 0; i < unlisted + samples; ++i) {
    if (!reader.path(&path)) return false;
    (i < unlisted ? report->unlistedPaths : report->longPathSamples).push_back(path);
  }
  uint32_t crc = 0;
  return reader.number(4, &crc) && reader.atEnd();
}

// Reads one record; false at the end of the file and at the first record that is cut short,
// out of bounds or damaged.
bool readRecord(FILE* file, std::string* key, StoredRootReport* report) {
  uint8_t sizeBytes[4];
  if (std::fread(sizeBytes, sizeof sizeBytes, 1, file) != 1) return false;
  uint32_t size = loadLE32(sizeBytes);
  if (size < 4 || size > MAX_RECORD_BYTES) return false;
  std::vector<uint8_t> record(size);
  if (std::fread(record.data(), size, 1, file) != 1) return false;
  if (crc32Of(record.data(), size - 4) != loadLE32(record.data() + size - 4)) return false;
  return decodeRecord(record, key, report);
}

}  // namespace

void readRootReportFile(const char16_t* path, StoredRootReports* reports) {
  FILE* file = openSideFile(path);
  if (file == nullptr) return;
  std::string key;
  StoredRootReport report;
  while (readRecord(file, &key, &report)) (*reports)[key] = report;
  std::fclose(file);
}

void writeRootReportFile(const char16_t* path, const StoredRootReports& reports) {
  SideFileWriter writer(path);
  FILE* file = writer.file();
  if (file == nullptr) return;
  for (const auto& item : reports) {
    std::vector<uint8_t> record = encodeRecord(item.first, item.second);
    uint8_t size[4];
    storeLE32(size, uint32_t(record.size()));
    std::fwrite(size, sizeof size, 1, file);
    std::fwrite(record.data(), record.size(), 1, file);
  }
  writer.commit();
}
