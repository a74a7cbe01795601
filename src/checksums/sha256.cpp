// SHA-256 message digest (FIPS 180-4), big-endian digest of 32 bytes.
#include "checksums/sha256.h"

#include <cstring>

#include "checksums/block_feeder.h"

namespace {

// The first 32 bits of the fractional parts of the cube roots of the first 64 primes.
const uint32_t ROUND_CONSTANTS[64] = {
    0x428a2f98u, 0x71374491u, 0xb5c0fbcfu, 0xe9b5dba5u, 0x3956c25bu, 0x59f111f1u, 0x923f82a4u, 0xab1c5ed5u,
    0xd807aa98u, 0x12835b01u, 0x243185beu, 0x550c7dc3u, 0x72be5d74u, 0x80deb1feu, 0x9bdc06a7u, 0xc19bf174u,
    0xe49b69c1u, 0xefbe4786u, 0x0fc19dc6u, 0x240ca1ccu, 0x2de92c6fu, 0x4a7484aau, 0x5cb0a9dcu, 0x76f988dau,
    0x983e5152u, 0xa831c66du, 0xb00327c8u, 0xbf597fc7u, 0xc6e00bf3u, 0xd5a79147u, 0x06ca6351u, 0x14292967u,
    0x27b70a85u, 0x2e1b2138u, 0x4d2c6dfcu, 0x53380d13u, 0x650a7354u, 0x766a0abbu, 0x81c2c92eu, 0x92722c85u,
    0xa2bfe8a1u, 0xa81a664bu, 0xc24b8b70u, 0xc76c51a3u, 0xd192e819u, 0xd6990624u, 0xf40e3585u, 0x106aa070u,
    0x19a4c116u, 0x1e376c08u, 0x2748774cu, 0x34b0bcb5u, 0x391c0cb3u, 0x4ed8aa4au, 0x5b9cca4fu, 0x682e6ff3u,
    0x748f82eeu, 0x78a5636fu, 0x84c87814u, 0x8cc70208u, 0x90befffau, 0xa4506cebu, 0xbef9a3f7u, 0xc67178f2u};

// Bits must lie between 1 and 31, since a count of 0 would shift left by the full 32 bits, which
// is undefined. The calls here pass constants from 2 to 25.
inline uint32_t rotateRight(uint32_t value, int bits) {
  return (value >> bits) | (value << (32 - bits));
}

// Each byte is widened to 32 unsigned bits before its shift; as a plain int, a first byte of 0x80
// or more would be shifted into the sign bit. The bytes 61 62 63 80 give 0x61626380.
inline uint32_t readBigEndian(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
         static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

// Processes one 64-byte block.
void transform(uint32_t state[8], const uint8_t* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i) w[i] = readBigEndian(block + 4 * i);
  // The remaining 48 words are derived in ascending order, because w[i] needs w[i - 2], which for
  // i of 18 and above is itself a derived word.
  for (int i = 16; i < 64; ++i) {
    uint32_t s0 = rotateRight(w[i - 15], 7) ^ rotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    uint32_t s1 = rotateRight(w[i - 2], 17) ^ rotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int i = 0; i < 64; ++i) {
    uint32_t sum1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
    uint32_t choose = (e & f) ^ (~e & g);
    uint32_t t1 = h + sum1 + choose + ROUND_CONSTANTS[i] + w[i];
    uint32_t sum0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
    uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    uint32_t t2 = sum0 + majority;
    // The variables move one place along, from h down to a, so each takes its neighbour's value
    // before that neighbour is overwritten. Only e and a receive new values, and t1 and t2 are
    // computed beforehand because they need the old h, e and a.
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // The block's result is added to the state it started from, modulo 2^32, so the next block
  // continues from all the blocks before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

}  // namespace

void sha256Init(Sha256Context* context) {
  // The first 32 bits of the fractional parts of the square roots of the first 8 primes.
  const uint32_t initial[8] = {0x6a09e667u, 0xbb67ae85u, 0x3c6ef372u, 0xa54ff53au,
                               0x510e527fu, 0x9b05688cu, 0x1f83d9abu, 0x5be0cd19u};
  std::memcpy(context->state, initial, sizeof(initial));
  context->byteCount = 0;
}

void sha256Add(Sha256Context* context, const void* data, size_t size) {
  feedDigestBlocks(context->state, context->pending, &context->byteCount, data, size, transform);
}

void sha256Finish(Sha256Context* context, uint8_t digest[SHA256_DIGEST_BYTES]) {
  // The length is taken before the padding goes through sha256Add, so that it counts message bytes
  // only.
  uint64_t bitCount = context->byteCount * 8;
  // The bytes after 0x80 are zero. The array holds the longest padding, 64 bytes, plus the 8
  // length bytes: a message of 56 bytes needs 64 to end on a block boundary (56 + 64 + 8 = 128),
  // one of 3 bytes needs 53.
  uint8_t padding[72] = {0x80};
  size_t padBytes = digestPaddingBytes(context->byteCount);
  // The length is stored with its highest byte first: 3 message bytes are 24 bits, so the last
  // byte is 0x18 and the seven before it are 0.
  for (int i = 0; i < 8; ++i) padding[padBytes + i] = static_cast<uint8_t>(bitCount >> (56 - 8 * i));
  sha256Add(context, padding, padBytes + 8);
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<uint8_t>(context->state[i / 4] >> (24 - 8 * (i % 4)));
}

void sha256Of(const void* data, size_t size, uint8_t digest[SHA256_DIGEST_BYTES]) {
  Sha256Context context;
  sha256Init(&context);
  sha256Add(&context, data, size);
  sha256Finish(&context, digest);
}
