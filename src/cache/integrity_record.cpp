// Writing and checking the integrity record of a cache's tables.
#include "cache/integrity_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/little_endian.h"
#include "cache/side_files.h"
#include "platform/platform.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace {

constexpr char MAGIC[8] = {'F', 'S', 'C', 'S', 'U', 'M', 'S', '1'};
// A record of a few dozen file names is a few kilobytes; anything larger is not one.
constexpr size_t RECORD_MAX_BYTES = 64 * 1024;
// The bytes a file is read in while it is hashed.
constexpr size_t READ_CHUNK_BYTES = 1 << 20;

struct FileSum {
  bool present = false;
  uint64_t size = 0;
  uint64_t hash = 0;
};

std::u16string inFolder(const std::u16string& folder, const std::u16string& name) {
  return folder + (folder.empty() || folder.back() == u'\\' ? u"" : u"\\") + name;
}

// The sum of the file at path: false when it is there but cannot be read whole (a missing file
// is absent, not a failure).
bool sumOf(const std::u16string& path, FileSum* sum, std::vector<uint8_t>& buffer) {
  *sum = FileSum();
  Platform& platform = currentPlatform();
  FILE* file = platform.openPrivateRead(path.c_str());
  if (!file) return errno == ENOENT && !platform.entryExists(path.c_str());
  XXH3_state_t state;
  XXH3_INITSTATE(&state);
  XXH3_64bits_reset(&state);
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
    XXH3_64bits_update(&state, buffer.data(), n);
    sum->size += n;
  }
  bool read = std::ferror(file) == 0;
  std::fclose(file);
  sum->present = true;
  sum->hash = XXH3_64bits_digest(&state);
  return read;
}

// The sums of every file of names, false when one cannot be read.
bool sumsOf(const std::u16string& folder, const std::vector<std::u16string>& names,
            std::vector<FileSum>* sums) {
  std::vector<uint8_t> buffer(READ_CHUNK_BYTES);
  sums->assign(names.size(), FileSum());
  for (size_t i = 0; i < names.size(); ++i)
    if (!sumOf(inFolder(folder, names[i]), &(*sums)[i], buffer)) return false;
  return true;
}

std::vector<uint8_t> encode(const std::vector<std::u16string>& names, const std::vector<FileSum>& sums) {
  std::vector<uint8_t> bytes(MAGIC, MAGIC + sizeof MAGIC);
  appendLE(bytes, names.size(), 4);
  for (size_t i = 0; i < names.size(); ++i) {
    appendLE(bytes, names[i].size() * 2, 2);
    for (char16_t unit : names[i]) appendLE(bytes, unit, 2);
    appendLE(bytes, sums[i].present ? 1 : 0, 1);
    appendLE(bytes, sums[i].size, 8);
    appendLE(bytes, sums[i].hash, 8);
  }
  appendLE(bytes, XXH3_64bits(bytes.data(), bytes.size()), 8);
  return bytes;
}

// Reads the record into bytes; Missing, Damaged or Whole (read).
IntegrityVerdict readRecord(const std::u16string& path, std::vector<uint8_t>* bytes) {
  Platform& platform = currentPlatform();
  FILE* file = platform.openPrivateRead(path.c_str());
  if (!file)
    return platform.entryExists(path.c_str()) ? IntegrityVerdict::Damaged : IntegrityVerdict::Missing;
  bytes->resize(RECORD_MAX_BYTES + 1);
  size_t n = std::fread(bytes->data(), 1, bytes->size(), file);
  bool read = std::ferror(file) == 0;
  std::fclose(file);
  bytes->resize(n);
  return read && n <= RECORD_MAX_BYTES ? IntegrityVerdict::Whole : IntegrityVerdict::Damaged;
}

}  // namespace

bool writeIntegrityRecord(const std::u16string& folder, const std::vector<std::u16string>& names,
                          const std::u16string& recordPath) {
  std::vector<FileSum> sums;
  bool written = false;
  if (sumsOf(folder, names, &sums)) {
    std::vector<uint8_t> bytes = encode(names, sums);
    SideFileWriter writer(recordPath.c_str());
    written = writer.file() && std::fwrite(bytes.data(), 1, bytes.size(), writer.file()) == bytes.size();
    written = writer.commit() && written;
  }
  // A record that no longer speaks for the tables must not stay behind.
  if (!written) currentPlatform().removeFile(recordPath.c_str());
  return written;
}

IntegrityVerdict verifyIntegrityRecord(const std::u16string& folder, const std::vector<std::u16string>& names,
                                       const std::u16string& recordPath) {
  std::vector<uint8_t> stored;
  IntegrityVerdict read = readRecord(recordPath, &stored);
  if (read != IntegrityVerdict::Whole) return read;
  if (stored.size() < sizeof MAGIC + 12 || std::memcmp(stored.data(), MAGIC, sizeof MAGIC) != 0)
    return IntegrityVerdict::Damaged;
  uint64_t check = loadLE(stored.data() + stored.size() - 8, 8);
  if (check != XXH3_64bits(stored.data(), stored.size() - 8)) return IntegrityVerdict::Damaged;
  std::vector<FileSum> sums;
  if (!sumsOf(folder, names, &sums)) return IntegrityVerdict::Unreadable;
  // The record of the files as they are now: the stored one must be exactly it, so that a record
  // of other files and a changed file both differ.
  return stored == encode(names, sums) ? IntegrityVerdict::Whole : IntegrityVerdict::Mismatch;
}

const char* integrityVerdictText(IntegrityVerdict verdict) {
  switch (verdict) {
    case IntegrityVerdict::Whole:
      return "its tables are as its integrity record says";
    case IntegrityVerdict::Missing:
      return "its integrity record is missing";
    case IntegrityVerdict::Damaged:
      return "its integrity record is damaged";
    case IntegrityVerdict::Unreadable:
      return "a file of its tables cannot be read";
    case IntegrityVerdict::Mismatch:
      return "its tables differ from their integrity record";
  }
  return "its integrity record cannot be checked";
}
