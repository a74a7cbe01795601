// The standard-output spool: memory first, then an anonymous temporary file.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "output_sink.h"
#include "platform/console.h"

namespace {

// errno of a failed stdio call; EIO when the library left none.
int failure() {
  // Meaningful only if the caller zeroed errno before the stdio call; otherwise an older error
  // could be reported.
  return errno != 0 ? errno : EIO;
}

}  // namespace

OutputSpool::~OutputSpool() {
  if (file_ != nullptr) std::fclose(file_);
}

void OutputSpool::hold(const char* data, size_t size) {
  held_ += size;
  while (size > 0) {
    // With 1048570 bytes in the last block, a 10-byte write puts 6 there and 4 in a new block.
    // Appends stay within the reserved capacity, so held bytes are not copied again.
    if (blocks_.empty() || blocks_.back().size() == BLOCK_BYTES) {
      blocks_.emplace_back();
      blocks_.back().reserve(BLOCK_BYTES);
    }
    std::string& block = blocks_.back();
    size_t part = std::min(size, BLOCK_BYTES - block.size());
    block.append(data, part);
    data += part;
    size -= part;
  }
}

void OutputSpool::write(const char* data, size_t size) {
  // The write that would pass the limit goes whole to the file, and so do later ones, which keeps
  // the order blocks first, then file. noFile_ limits tmpfile to one attempt.
  if (file_ == nullptr && !noFile_ && held_ + size > MEMORY_BYTES) {
    file_ = std::tmpfile();
    noFile_ = file_ == nullptr;
  }
  if (file_ == nullptr) {
    hold(data, size);
    return;
  }
  errno = 0;
  // After the first failure further data is dropped and the first errno kept for copyTo to return.
  if (error_ == 0 && std::fwrite(data, 1, size, file_) != size) error_ = failure();
}

bool OutputSpool::copyTo(FILE* out, int* error) {
  *error = 0;
  errno = 0;
  for (const std::string& block : blocks_) {
    if (writeStandardText(out, block.data(), block.size()) != block.size()) {
      *error = failure();
      return false;
    }
  }
  if (file_ != nullptr) {
    if (error_ != 0) {
      *error = error_;
      return false;
    }
    errno = 0;
    // The flush brings out write errors still hidden in the buffer, and the seek is required
    // between writing and reading the same stream.
    if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
      *error = failure();
      return false;
    }
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
      errno = 0;
      if (writeStandardText(out, buffer, n) != n) {
        *error = failure();
        return false;
      }
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file_)) {
      *error = failure();
      return false;
    }
  }
  errno = 0;
  if (std::fflush(out) != 0 || std::ferror(out)) {
    *error = failure();
    return false;
  }
  return true;
}
