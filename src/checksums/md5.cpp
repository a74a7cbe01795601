// MD5 message digest (RFC 1321) in three steps, and its narrow and wide text forms.
#include "checksums/md5.h"

#include <cstdio>
#include <cstring>

#include "base/little_endian.h"
#include "checksums/block_feeder.h"

namespace {

// Computes MD5 over data that may arrive in pieces. A caller initialises a context, adds bytes any
// number of times and finishes once; md5Of does all three for a single buffer. feedDigestBlocks
// gathers the bytes into 64-byte blocks for transform, which mixes each into the four state words,
// and the finish sends padding and length down the same path before the state is written out. The
// text functions work on finished digests and use no context.
inline uint32_t rotateLeft(uint32_t value, int bits) {
  // bits must lie in 1 to 31, since 0 would shift right by the full 32 bits, which is undefined;
  // the rounds pass 4 to 23.
  return (value << bits) | (value >> (32 - bits));
}

// The four auxiliary functions of the RFC, each folded into one step of a round.
inline uint32_t stepF(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t addend, int shift) {
  // Each bit of b selects the matching bit of c (where 1) or d (where 0). The sums wrap modulo
  // 2^32, as the algorithm requires.
  return b + rotateLeft(a + ((b & c) | (~b & d)) + addend, shift);
}
inline uint32_t stepG(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t addend, int shift) {
  return b + rotateLeft(a + ((b & d) | (c & ~d)) + addend, shift);
}
inline uint32_t stepH(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t addend, int shift) {
  return b + rotateLeft(a + (b ^ c ^ d) + addend, shift);
}
inline uint32_t stepI(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t addend, int shift) {
  return b + rotateLeft(a + (c ^ (b | ~d)) + addend, shift);
}

// Processes one 64-byte block; words are little-endian. The constants are the integer parts of
// 2^32 * |sin(i)| for i = 1..64, as the RFC tabulates them.
void transform(uint32_t state[4], const uint8_t* block) {
  uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = loadLE32(block + 4 * i);
  // Works on copies, because the values on entry are added back at the end. Rather than move the
  // four words after each step, the calls rotate their roles: a, d, c and b are assigned in turn.
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  a = stepF(a, b, c, d, m[0] + 0xd76aa478u, 7);
  d = stepF(d, a, b, c, m[1] + 0xe8c7b756u, 12);
  c = stepF(c, d, a, b, m[2] + 0x242070dbu, 17);
  b = stepF(b, c, d, a, m[3] + 0xc1bdceeeu, 22);
  a = stepF(a, b, c, d, m[4] + 0xf57c0fafu, 7);
  d = stepF(d, a, b, c, m[5] + 0x4787c62au, 12);
  c = stepF(c, d, a, b, m[6] + 0xa8304613u, 17);
  b = stepF(b, c, d, a, m[7] + 0xfd469501u, 22);
  a = stepF(a, b, c, d, m[8] + 0x698098d8u, 7);
  d = stepF(d, a, b, c, m[9] + 0x8b44f7afu, 12);
  c = stepF(c, d, a, b, m[10] + 0xffff5bb1u, 17);
  b = stepF(b, c, d, a, m[11] + 0x895cd7beu, 22);
  a = stepF(a, b, c, d, m[12] + 0x6b901122u, 7);
  d = stepF(d, a, b, c, m[13] + 0xfd987193u, 12);
  c = stepF(c, d, a, b, m[14] + 0xa679438eu, 17);
  b = stepF(b, c, d, a, m[15] + 0x49b40821u, 22);
  // The word order changes by round, which helps when checking a line: here the index starts at 1
  // and goes up by 5 modulo 16, in the stepH round it starts at 5 and goes up by 3, in the stepI
  // round at 0 and by 7.
  a = stepG(a, b, c, d, m[1] + 0xf61e2562u, 5);
  d = stepG(d, a, b, c, m[6] + 0xc040b340u, 9);
  c = stepG(c, d, a, b, m[11] + 0x265e5a51u, 14);
  b = stepG(b, c, d, a, m[0] + 0xe9b6c7aau, 20);
  a = stepG(a, b, c, d, m[5] + 0xd62f105du, 5);
  d = stepG(d, a, b, c, m[10] + 0x02441453u, 9);
  c = stepG(c, d, a, b, m[15] + 0xd8a1e681u, 14);
  b = stepG(b, c, d, a, m[4] + 0xe7d3fbc8u, 20);
  a = stepG(a, b, c, d, m[9] + 0x21e1cde6u, 5);
  d = stepG(d, a, b, c, m[14] + 0xc33707d6u, 9);
  c = stepG(c, d, a, b, m[3] + 0xf4d50d87u, 14);
  b = stepG(b, c, d, a, m[8] + 0x455a14edu, 20);
  a = stepG(a, b, c, d, m[13] + 0xa9e3e905u, 5);
  d = stepG(d, a, b, c, m[2] + 0xfcefa3f8u, 9);
  c = stepG(c, d, a, b, m[7] + 0x676f02d9u, 14);
  b = stepG(b, c, d, a, m[12] + 0x8d2a4c8au, 20);
  a = stepH(a, b, c, d, m[5] + 0xfffa3942u, 4);
  d = stepH(d, a, b, c, m[8] + 0x8771f681u, 11);
  c = stepH(c, d, a, b, m[11] + 0x6d9d6122u, 16);
  b = stepH(b, c, d, a, m[14] + 0xfde5380cu, 23);
  a = stepH(a, b, c, d, m[1] + 0xa4beea44u, 4);
  d = stepH(d, a, b, c, m[4] + 0x4bdecfa9u, 11);
  c = stepH(c, d, a, b, m[7] + 0xf6bb4b60u, 16);
  b = stepH(b, c, d, a, m[10] + 0xbebfbc70u, 23);
  a = stepH(a, b, c, d, m[13] + 0x289b7ec6u, 4);
  d = stepH(d, a, b, c, m[0] + 0xeaa127fau, 11);
  c = stepH(c, d, a, b, m[3] + 0xd4ef3085u, 16);
  b = stepH(b, c, d, a, m[6] + 0x04881d05u, 23);
  a = stepH(a, b, c, d, m[9] + 0xd9d4d039u, 4);
  d = stepH(d, a, b, c, m[12] + 0xe6db99e5u, 11);
  c = stepH(c, d, a, b, m[15] + 0x1fa27cf8u, 16);
  b = stepH(b, c, d, a, m[2] + 0xc4ac5665u, 23);
  a = stepI(a, b, c, d, m[0] + 0xf4292244u, 6);
  d = stepI(d, a, b, c, m[7] + 0x432aff97u, 10);
  c = stepI(c, d, a, b, m[14] + 0xab9423a7u, 15);
  b = stepI(b, c, d, a, m[5] + 0xfc93a039u, 21);
  a = stepI(a, b, c, d, m[12] + 0x655b59c3u, 6);
  d = stepI(d, a, b, c, m[3] + 0x8f0ccc92u, 10);
  c = stepI(c, d, a, b, m[10] + 0xffeff47du, 15);
  b = stepI(b, c, d, a, m[1] + 0x85845dd1u, 21);
  a = stepI(a, b, c, d, m[8] + 0x6fa87e4fu, 6);
  d = stepI(d, a, b, c, m[15] + 0xfe2ce6e0u, 10);
  c = stepI(c, d, a, b, m[6] + 0xa3014314u, 15);
  b = stepI(b, c, d, a, m[13] + 0x4e0811a1u, 21);
  a = stepI(a, b, c, d, m[4] + 0xf7537e82u, 6);
  d = stepI(d, a, b, c, m[11] + 0xbd3af235u, 10);
  c = stepI(c, d, a, b, m[2] + 0x2ad7d2bbu, 15);
  b = stepI(b, c, d, a, m[9] + 0xeb86d391u, 21);
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

void md5Init(Md5Context* context) {
  context->state[0] = 0x67452301u;
  context->state[1] = 0xefcdab89u;
  context->state[2] = 0x98badcfeu;
  context->state[3] = 0x10325476u;
  context->byteCount = 0;
}

void md5Add(Md5Context* context, const void* data, size_t size) {
  feedDigestBlocks(context->state, context->pending, &context->byteCount, data, size, transform);
}

void md5Finish(Md5Context* context, uint8_t digest[MD5_DIGEST_BYTES]) {
  // Must be taken before the md5Add below, which adds the padding to byteCount too.
  uint64_t bitCount = context->byteCount * 8;
  // Sized for the longest case: a count of 56 modulo 64 needs 64 padding bytes and 8 of length.
  uint8_t padding[72] = {0x80};
  // For 3 bytes of data this is 53, so that 3 + 53 + 8 fills one block, with a bitCount of 24.
  size_t padBytes = digestPaddingBytes(context->byteCount);
  storeLE(padding + padBytes, bitCount, 8);
  // Ends on a block boundary, so the last block has gone through transform before the state is
  // read.
  md5Add(context, padding, padBytes + 8);
  for (int i = 0; i < 4; ++i) storeLE32(digest + 4 * i, context->state[i]);
}

void md5Of(const void* data, size_t size, uint8_t digest[MD5_DIGEST_BYTES]) {
  Md5Context context;
  md5Init(&context);
  md5Add(&context, data, size);
  md5Finish(&context, digest);
}

void md5ToText(const uint8_t digest[MD5_DIGEST_BYTES], char text[MD5_TEXT_UNITS]) {
  std::snprintf(text, MD5_TEXT_UNITS, "%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x%02x",
                digest[0], digest[1], digest[2], digest[3], digest[4], digest[5], digest[6], digest[7],
                digest[8], digest[9], digest[10], digest[11], digest[12], digest[13], digest[14], digest[15]);
}

void md5ToWideText(const uint8_t digest[MD5_DIGEST_BYTES], char16_t text[MD5_TEXT_UNITS]) {
  char narrow[MD5_TEXT_UNITS];
  md5ToText(digest, narrow);
  // The loop covers the terminator as well, and the digits are ASCII, so widening each unit is
  // enough.
  for (size_t i = 0; i < MD5_TEXT_UNITS; ++i) text[i] = static_cast<char16_t>(narrow[i]);
}

void md5FromWideText(const char16_t* text, uint8_t bytes[MD5_DIGEST_BYTES]) {
  // Digits are added to the bytes, so these must start at 0. A text that ends early leaves the
  // rest 0: "12" gives 18 and fifteen zero bytes.
  std::memset(bytes, 0, 16);
  unsigned value = 16;
  for (size_t i = 0; text && i < 32 && text[i]; ++i) {
    char16_t unit = text[i];
    if (unit >= u'0' && unit <= u'9')
      value = unsigned(unit - u'0');
    else if (unit >= u'a' && unit <= u'f')
      value = unsigned(unit - u'a' + 10);
    else if (unit >= u'A' && unit <= u'F')
      value = unsigned(unit - u'A' + 10);
    // Text "7f" gives 7 * 16 + 15 = 127. A unit that is no digit reuses the last value, so "a-"
    // gives 160 + 10 = 170.
    bytes[i / 2] = uint8_t(bytes[i / 2] + (i % 2 == 0 ? value * 16 : value));
  }
}
