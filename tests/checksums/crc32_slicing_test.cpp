// The eight-byte CRC-32 loop against a bit-by-bit reference, over every length and alignment
// that exercises its head, body and tail, and over arbitrary split points.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "checksums/crc32.h"

namespace {

// Checks crc32Of and the crc32Add and crc32Finish chain against referenceCrc32, which shifts one
// bit at a time and needs no table. Both tests take their input from pseudoRandomBytes, whose
// fixed seed makes a failure repeat with the same bytes.
uint32_t referenceCrc32(const uint8_t* data, size_t size) {
  uint32_t reg = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    reg ^= data[i];
    for (int bit = 0; bit < 8; ++bit) reg = (reg & 1) ? (reg >> 1) ^ 0xEDB88320u : reg >> 1;
  }
  return ~reg;
}

std::vector<uint8_t> pseudoRandomBytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = 0x12345678u;
  for (auto& b : bytes) {
    x = x * 1103515245u + 12345u;
    // The top byte is taken because the low bits of a generator modulo 2^32 repeat after very few
    // steps.
    b = uint8_t(x >> 24);
  }
  return bytes;
}

}  // namespace

TEST(Crc32Slicing, MatchesBitwiseReferenceAtEveryLengthAndOffset) {
  std::vector<uint8_t> bytes = pseudoRandomBytes(96);
  for (size_t offset = 0; offset < 8; ++offset) {
    // The bound keeps the read inside the buffer: at offset 7 the lengths run from 0 to 89.
    for (size_t length = 0; offset + length <= bytes.size(); ++length) {
      ASSERT_EQ(referenceCrc32(bytes.data() + offset, length), crc32Of(bytes.data() + offset, length))
          << "offset " << offset << " length " << length;
    }
  }
}

TEST(Crc32Slicing, SplitFeedsGiveTheWholeValue) {
  std::vector<uint8_t> bytes = pseudoRandomBytes(5000);
  uint32_t whole = referenceCrc32(bytes.data(), bytes.size());
  for (size_t split : {size_t(1), size_t(7), size_t(1024), size_t(4093), size_t(4999)}) {
    // The register passes to the second call unfinished; finishing comes once, after both parts.
    uint32_t reg = crc32Add(CRC32_PRESET, bytes.data(), split);
    reg = crc32Add(reg, bytes.data() + split, bytes.size() - split);
    EXPECT_EQ(whole, crc32Finish(reg)) << "split at " << split;
  }
}
