// The standard-output spool: memory first, then an anonymous temporary file.
#include <cerrno>
#include <cstring>

#include "output_sink.h"
#include "platform/console.h"

namespace {

// errno of a failed stdio call; EIO when the library left none.
int failure() {
  return errno != 0 ? errno : EIO;
}

}  // namespace

OutputSpool::~OutputSpool() {
  if (file_ != nullptr) std::fclose(file_);
}

void OutputSpool::write(const char* data, size_t size) {
  if (file_ == nullptr && !noFile_ && memory_.size() + size > MEMORY_BYTES) {
    file_ = std::tmpfile();
    noFile_ = file_ == nullptr;
  }
  if (file_ == nullptr) {
    memory_.append(data, size);
    return;
  }
  errno = 0;
  if (error_ == 0 && std::fwrite(data, 1, size, file_) != size) error_ = failure();
}

bool OutputSpool::copyTo(FILE* out, int* error) {
  *error = 0;
  errno = 0;
  if (!memory_.empty() && writeStandardText(out, memory_.data(), memory_.size()) != memory_.size()) {
    *error = failure();
    return false;
  }
  if (file_ != nullptr) {
    if (error_ != 0) {
      *error = error_;
      return false;
    }
    errno = 0;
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
