// File checksums: the read loop over a byte source, and the file-opening entry point.
#include "checksums/checksums.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "checksums/checksum_source.h"
#include "host/cputhreshold.h"
#include "platform/platform.h"

namespace {

// The largest block the loop reads; lives on the stack.
constexpr size_t MAX_BLOCK_BYTES = 4096;

class FileChecksumSource : public ChecksumSource {
 public:
  // The file is borrowed: whoever opened it closes it, after the last read.
  explicit FileChecksumSource(FILE* file) : file_(file) {}
  // With an item size of 1, fread's count is a number of bytes.
  size_t read(void* buffer, size_t size) override { return std::fread(buffer, 1, size, file_); }
  bool atEnd() override { return std::feof(file_) != 0; }

 private:
  FILE* file_;
};

// The running states of every checksum the record asks for.
struct ChecksumStates {
  uint32_t crcRegister = CRC32_PRESET;
  uint32_t q32Register = CRC32_PRESET;
  Md5Context md5;
  Sha256Context sha256;
};

// Feeds one block to every requested computation, the throttle having a turn after each.
void addBlock(uint32_t types, bool firstBlock, const uint8_t* block, size_t length, ChecksumStates& states) {
  if (types & CHECKSUM_MD5) {
    md5Add(&states.md5, block, length);
    CpuThreshold::doIteration();
  }
  if (types & CHECKSUM_SHA256) {
    sha256Add(&states.sha256, block, length);
    CpuThreshold::doIteration();
  }
  if (types & CHECKSUM_CRC32) {
    states.crcRegister = crc32Add(states.crcRegister, block, length);
    CpuThreshold::doIteration();
  }
  // The first block is enough, since both block sizes hold at least Q32_BYTES. A 300-byte file
  // gives 300 bytes here, a 5000-byte one 1024 of its first 4096.
  if (firstBlock && (types & CHECKSUM_Q32)) {
    states.q32Register = crc32Add(states.q32Register, block, length < Q32_BYTES ? length : Q32_BYTES);
    CpuThreshold::doIteration();
  }
}

void finishInto(uint32_t types, ChecksumStates& states, ChecksumRecord& record) {
  if (types & CHECKSUM_CRC32) record.crc32 = crc32Finish(states.crcRegister);
  if (types & CHECKSUM_Q32) record.q32 = crc32Finish(states.q32Register);
  if (types & CHECKSUM_MD5) md5Finish(&states.md5, record.md5);
  if (types & CHECKSUM_SHA256) sha256Finish(&states.sha256, record.sha256);
}

}  // namespace

// Q32 with SHA-256 (2 + 8 = 10) gives 1024; adding MD5 (14) gives 4096, and so does Q32 alone. The
// result must not exceed MAX_BLOCK_BYTES, the size of the caller's buffer.
size_t checksumBlockSize(uint32_t types) {
  bool crcOrMd5 = (types & (CHECKSUM_CRC32 | CHECKSUM_MD5)) != 0;
  bool q32AndSha = (types & (CHECKSUM_Q32 | CHECKSUM_SHA256)) == (CHECKSUM_Q32 | CHECKSUM_SHA256);
  return !crcOrMd5 && q32AndSha ? Q32_BYTES : MAX_BLOCK_BYTES;
}

int32_t computeChecksumsFromSource(ChecksumRecord& record, ChecksumSource& source) {
  record.valid = true;
  const uint32_t types = record.types & CHECKSUM_ALL;
  if (types == 0) return CHECKSUMS_OK;
  const size_t blockSize = checksumBlockSize(types);
  const bool q32Only = (types & (CHECKSUM_CRC32 | CHECKSUM_MD5 | CHECKSUM_SHA256)) == 0;

  ChecksumStates states;
  md5Init(&states.md5);
  sha256Init(&states.sha256);
  int32_t result = CHECKSUMS_OK;
  uint8_t block[MAX_BLOCK_BYTES];
  for (bool firstBlock = true;; firstBlock = false) {
    size_t length = source.read(block, blockSize);
    // This test precedes the one for length 0, because a read of 0 can also be a failure. For 5000
    // bytes the reads give 4096, then 904 with the end met, then 0, which ends the loop. An empty
    // file leaves at the first read and gets the checksums of no data.
    if (length < blockSize && !source.atEnd()) {
      record.valid = false;
      result = CHECKSUMS_READ_ERROR;
      break;
    }
    if (length == 0) break;
    addBlock(types, firstBlock, block, length, states);
    if (q32Only) break;
  }
  // Reached after a read error too, so callers must look at valid or the result before using the
  // values.
  finishInto(types, states, record);
  return result;
}

int32_t computeChecksums(ChecksumRecord& record, FsDirectory* directory, const char16_t* name,
                         const FsFileId& listed) {
  record.valid = true;
  if ((record.types & CHECKSUM_ALL) == 0) return CHECKSUMS_OK;
  // Cleared so that an open that fails without setting errno is not reported with an older error.
  errno = 0;
  FILE* file = directory != nullptr && name != nullptr
                   ? currentPlatform().openListedFile(directory, name, listed)
                   : nullptr;
  if (file == nullptr) {
    // With a null argument nothing was opened and errno says nothing, so 0 leads to
    // CHECKSUMS_OPEN_FAILED.
    int error = directory != nullptr && name != nullptr ? errno : 0;
    record.valid = false;
    if (error == ENOENT) return CHECKSUMS_NOT_FOUND;
    if (error == EACCES) return CHECKSUMS_ACCESS_DENIED;
    return CHECKSUMS_OPEN_FAILED;
  }
  FileChecksumSource source(file);
  int32_t result = computeChecksumsFromSource(record, source);
  // Reached after a read error as well, so the file is closed on both outcomes.
  std::fclose(file);
  return result;
}

int32_t computeChecksums(ChecksumRecord& record, const char16_t* path) {
  record.valid = true;
  if ((record.types & CHECKSUM_ALL) == 0) return CHECKSUMS_OK;
  std::u16string full = path != nullptr ? std::u16string(path) : std::u16string();
  size_t cut = full.find_last_of(u'\\');
  // A path without a backslash, or with nothing after the last one, such as C:\dir\, names no
  // file. A null path became an empty string above and ends here too, with its own code.
  if (cut == std::u16string::npos || cut + 1 >= full.size()) {
    record.valid = false;
    return path != nullptr ? CHECKSUMS_NOT_FOUND : CHECKSUMS_OPEN_FAILED;
  }
  // A drive root keeps its backslash, because C: alone means the drive's current directory:
  // C:\a.txt (cut 2) gives C:\, while C:\dir\a.txt (cut 6) gives C:\dir.
  std::u16string folder = full.substr(0, cut == 2 && full[1] == u':' ? cut + 1 : cut);
  Platform& platform = currentPlatform();
  FsDirectory* directory = nullptr;
  FsFindResult opened = platform.openRootDirectory(folder.c_str(), &directory);
  if (opened.status != FsFindStatus::Ok) {
    record.valid = false;
    if (opened.status == FsFindStatus::NotFound) return CHECKSUMS_NOT_FOUND;
    return opened.status == FsFindStatus::Refused ? CHECKSUMS_ACCESS_DENIED : CHECKSUMS_OPEN_FAILED;
  }
  int32_t result = computeChecksums(record, directory, full.c_str() + cut + 1, FsFileId());
  // Closed only after the call above, which opens the file relative to this directory; its result
  // is returned whether or not it succeeded.
  platform.closeDirectory(directory);
  return result;
}
