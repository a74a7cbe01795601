// Variable-length numbers: the byte forms and their decoding in each width.
#include <gtest/gtest.h>

#include <vector>

#include "record/stored_form.h"

namespace {

// A number and its one byte form: groups of seven bits, highest group first, with the low bit of a
// byte set when more follow. 300 is 2 * 128 + 44, so its bytes are (2 << 1) | 1 = 0x05 and 44 << 1
// = 0x58.
struct VarCase {
  uint64_t value;
  std::vector<uint8_t> bytes;
};

const VarCase VAR_CASES[] = {
    {0, {0x00}},
    {1, {0x02}},
    {127, {0xFE}},
    {128, {0x03, 0x00}},
    {300, {0x05, 0x58}},
    {0xFFFF, {0x07, 0xFF, 0xFE}},
    {0xFFFFFFFFull, {0x1F, 0xFF, 0xFF, 0xFF, 0xFE}},
    {0xFFFFFFFFFFFFFFFFull, {0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}},
};

TEST(VarUInt, EncodesExamples) {
  for (const VarCase& c : VAR_CASES) {
    uint8_t out[VARUINT_MAX_BYTES + 2] = {};
    size_t n = encodeVarUInt(c.value, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << c.value;
  }
}

TEST(VarUInt, DecodesEachWidthAndRefusesCutNumbers) {
  for (const VarCase& c : VAR_CASES) {
    // A start value that no case uses, so the case for 0 proves that the result is written.
    uint64_t v64 = 12345;
    EXPECT_EQ(decodeVarUInt64(c.bytes.data(), c.bytes.size(), &v64), c.bytes.size());
    EXPECT_EQ(v64, c.value);
    uint32_t v32 = 0;
    // The narrower decoders still consume the whole number and keep its low bits: 0xFFFFFFFF read
    // as 16 bits gives 0xFFFF and five bytes used.
    EXPECT_EQ(decodeVarUInt32(c.bytes.data(), c.bytes.size(), &v32), c.bytes.size());
    EXPECT_EQ(v32, uint32_t(c.value));
    uint16_t v16 = 0;
    EXPECT_EQ(decodeVarUInt16(c.bytes.data(), c.bytes.size(), &v16), c.bytes.size());
    EXPECT_EQ(v16, uint16_t(c.value));
    // Every proper prefix of a number is incomplete.
    for (size_t cut = 0; cut < c.bytes.size(); ++cut)
      EXPECT_EQ(decodeVarUInt64(c.bytes.data(), cut, &v64), 0u) << c.value << " cut " << cut;
  }
}

TEST(VarUInt, DecodingStopsAtTheFirstFinalByte) {
  const uint8_t bytes[] = {0x05, 0x58, 0x02};
  uint32_t v = 0;
  // The trailing 0x02 is a complete number of its own and must be left for the next read.
  EXPECT_EQ(decodeVarUInt32(bytes, sizeof(bytes), &v), 2u);
  EXPECT_EQ(v, 300u);
}

}  // namespace
