// A bounded reader over the bytes of a stored file: the one way every codec of the store takes
// numbers and byte runs out of a file's bytes. A take that the bytes do not hold answers false and
// consumes nothing, so a cut or damaged file can never be read past its end.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/little_endian.h"

class ByteReader {
 public:
  ByteReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(bytes ? size : 0) {}

  size_t offset() const { return at_; }
  size_t left() const { return size_ - at_; }
  bool atEnd() const { return at_ == size_; }

  bool takeU16(uint16_t* value) {
    if (left() < 2) return false;
    *value = loadLE16(bytes_ + at_);
    at_ += 2;
    return true;
  }
  bool takeU32(uint32_t* value) {
    if (left() < 4) return false;
    *value = loadLE32(bytes_ + at_);
    at_ += 4;
    return true;
  }
  // Points *run at the next count bytes and passes over them.
  bool takeBytes(size_t count, const uint8_t** run) {
    if (left() < count) return false;
    *run = bytes_ + at_;
    at_ += count;
    return true;
  }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};
