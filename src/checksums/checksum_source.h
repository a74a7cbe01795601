// The byte source that the checksum read loop reads from: a file, or a test's own source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "checksums/checksums.h"

class ChecksumSource {
 public:
  virtual ~ChecksumSource() {}
  // Reads up to size bytes into buffer; the number read (0 at the end or on failure).
  virtual size_t read(void* buffer, size_t size) = 0;
  // True once a read has met the end of the data (as feof).
  virtual bool atEnd() = 0;
};

// The block size of the read loop: 4096 bytes, except 1024 when neither CRC-32 nor MD5 is
// requested and both Q32 and SHA-256 are.
size_t checksumBlockSize(uint32_t types);

// The read loop of computeChecksums over any source: sets valid, reads blocks of
// checksumBlockSize until a read returns 0 (Q32 alone reads one block), feeds MD5, SHA-256,
// CRC-32 and Q32 as requested, calls the CPU throttle after each, and finishes the requested
// values into record. A read shorter than asked for while atEnd() is false is a failure: reading
// stops, that block is not used, valid is cleared and CHECKSUMS_READ_ERROR returned; otherwise
// CHECKSUMS_OK.
int32_t computeChecksumsFromSource(ChecksumRecord& record, ChecksumSource& source);
